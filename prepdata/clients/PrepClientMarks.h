// The practice's marks of an electronically filed return: its record in the
// client list, and which "Sent" fields of a state return a submission type
// sets.
#pragma once

#include <cstdint>
#include <string>

namespace Tax {
class ClientRec;
}

namespace PrepMarks {

// What the filing tells the client's record.
struct FiledReturn {
    // A federal or a state return was selected for filing.
    bool federal = false;
    bool state = false;
    // The federal refund (positive) or balance due at the filing, in cents.
    std::int64_t refundOwe = 0;
    // Today as "%m/%d/%Y".
    std::string today;
};

// Sets the federal and state marks the filing carries (a mark already set
// stays set), the refund filed and the day of the submission.
void MarkRecordEFiled(Tax::ClientRec& record, const FiledReturn& filed);
// The same on the client of that key (the open return's path) in the
// practice's list; false when it is not listed or could not be written.
bool SetPrepClientEFiled(const std::string& key, const FiledReturn& filed);

// The field a state submission of that type sets to 1 (its date in the same
// name + "Date"): extensions (1, 5, 7, 11, 18) "SentExtensionState",
// amended returns (2, 12) "SentAmendedState", types 3, 4 and 8
// "SentSpecialState1", type 6 "SentSpecialState2"; null for any other.
const char* SentStateField(int submissionType);

}  // namespace PrepMarks
