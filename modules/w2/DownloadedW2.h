#pragma once

#include <cstdint>
#include <functional>
#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

class ICalcField;
class ICalcForm;
class IFormManager;
class RefundSnapshot;

// One W-2 as a download brings it (an OFX TAXW2_V200 aggregate) and how it
// is written into USDW2 copies of the federal module. Shared by both W-2
// downloads; each keeps its own reading rules.
struct W2CodeRow {
    std::string code;    // 15
    std::string amount;  // 10
};

struct W2OtherRow {
    std::string description;  // 25
    std::string amount;       // 10
};

struct W2StateRow {
    std::string stateCode;  // 15
    std::string stateId;    // 32
    std::string wages;      // 10
    std::string tax;        // 10
};

struct W2LocalRow {
    std::string locality;  // 15
    std::string wages;     // 10
    std::string tax;       // 10
};

// Every member a text as received, cut to its length; amounts stay texts
// until they are written.
struct DownloadedW2 {
    std::string verificationCode;  // 19
    // The employer.
    std::string ein;                               // 19
    std::string name1, name2;                      // 35 each
    std::string address1, address2;                // 35 each
    std::string city;                              // 22
    std::string state;                             // 20
    std::string postalCode;                        // 12
    // The employee; only the SSN is written.
    std::string ssn;                               // 9, without hyphens
    std::string firstName, middleName, lastName;   // 35 each
    std::string employeeAddress1, employeeAddress2;
    std::string employeeCity, employeeState, employeePostalCode;
    // Boxes 1 to 11 (10 each).
    std::string wages, federalTax, ssWages, ssTax, medicareWages, medicareTax;
    std::string ssTips, allocatedTips, advanceEic, dependentCare, nonqualifiedPlans;
    // Box 13: "1" or "0".
    std::string statutory, retirementPlan, thirdPartySickPay;
    std::vector<W2CodeRow> codes;
    std::vector<W2OtherRow> others;
    std::vector<W2StateRow> states;
    std::vector<W2LocalRow> locals;

    // The USDW2 copies the record fills: 8 codes, 4 box-14 rows, 8 state
    // and 8 local rows a copy; at least 1.
    int CopiesNeeded() const;
    // Writes part (1..CopiesNeeded) into one USDW2 copy: the employer on
    // every part, the amounts and flags on part 1, the part's rows.
    void WriteCopy(IFormManager& forms, ICalcForm& copy, int part) const;
    void Clear() { *this = DownloadedW2(); }
};

// The W-2 aggregates of a download's answer, in order; one that is not
// closed is dropped. Tags are matched without regard to case and the answer
// is read once, front to back.
std::vector<DownloadedW2> ReadW2Aggregates(std::string_view answer);

// Visits each tag of an answer front to back: the tag with its brackets,
// upper-cased, and the text after it up to the next '<', blanks trimmed.
void ScanW2Tags(std::string_view answer, const std::function<void(const std::string&, std::string_view)>& visit);

// Where a single-value tag of an aggregate is read: the employer's and the
// employee's elements only inside their sections, boxes 1-11 and the box-13
// flags ("Y" in any case gives "1", anything else "0") anywhere.
enum class W2Section { Employer, Employee, Anywhere };
// Stores the tag's value into the record, cut to its length; false when the
// tag is not one of the section's.
bool StoreW2Value(DownloadedW2& record, W2Section section, const std::string& tag, std::string_view value);

// The EIN as USDW2 holds it: the digits as "NN-NNNNNNN" when there are
// exactly nine, else empty.
std::string FormatW2Ein(std::string_view received);

// Writes the record into the copy numbered copyNumber (part 1; 0 asks for
// a new copy) and new copies (the further parts). The number of the part-1
// copy; 0 when a needed copy cannot be had (the parts written stay).
std::uint16_t WriteDownloadedW2(const DownloadedW2& record, IFormManager& forms, std::uint16_t copyNumber);

// Stores the text into the named field of the copy by the field's kind;
// "Name(n)" addresses row n. A field the form lacks is skipped. Every field
// written is marked entered (0x24000000).
void SetImportedField(IFormManager& forms, ICalcForm& copy, const std::string& name, const std::string& text);

// The W-2s need more USDW2 copies than the form allows beside those there
// (every part counted as a new copy).
bool W2sExceedCopyLimit(IFormManager& forms, const std::vector<DownloadedW2>& list);

// Writes the W-2s in order: the first into the copy startCopy, every further
// one into copies of its own; each W-2 written is a refund-history change
// "W-2 Import - <copy>" when refund is given. The number of W-2s written.
int WriteDownloadedW2s(const std::vector<DownloadedW2>& list, IFormManager& forms, std::uint16_t startCopy,
                       RefundSnapshot* refund);

// The named field (row 0) of a copy; null without the copy or the field.
ICalcField* W2CopyField(IFormManager& forms, ICalcForm* copy, const char* name);
// The same on the USDW2 copy numbered copyNumber.
ICalcField* W2StartCopyField(IFormManager& forms, std::uint16_t copyNumber, const char* name);

// Empties the text fields of the USDW2 copy (the credentials a download was
// started with), each marked entered.
void EmptyW2Fields(IFormManager& forms, std::uint16_t copyNumber, std::initializer_list<const char*> names);

// Counts one failed W-2 download on USWEFWkSht2 (W2DownloadFailedAttemptCnt).
void CountFailedW2Download(IFormManager& forms);
