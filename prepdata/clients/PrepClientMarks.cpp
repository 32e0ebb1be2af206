/*
 * Marks a client's record as electronically filed and maps state submission types to field names.
 * SetPrepClientEFiled runs MarkRecordEFiled inside the store's own update instead of reading and
 * saving separately.
 */
#include "prepdata/clients/PrepClientMarks.h"

#include "practice/records/ClientRec.h"
#include "prepdata/clients/ClientListData.h"

namespace PrepMarks {

void MarkRecordEFiled(Tax::ClientRec& record, const FiledReturn& filed)
{
    if (filed.federal) record.setFedEfiled(true);
    if (filed.state) record.setStateEfiled(true);
    // Refund and date are overwritten at every call, even when neither return was selected.
    record.setRefundEFiled(filed.refundOwe);
    record.setDateLastClickedSubmit(filed.today);
}

bool SetPrepClientEFiled(const std::string& key, const FiledReturn& filed)
{
    const auto store = Tax::CreateClientListData("SetPrepClientEFiled");
    return store->updateClientIf(key, [&](Tax::ClientRec& record, bool found) {
        // Without a listed client there is no record to mark, so none is changed.
        if (!found) return false;
        MarkRecordEFiled(record, filed);
        return true;
    });
}

const char* SentStateField(int submissionType)
{
    switch (submissionType) {
    case 1:
    case 5:
    case 7:
    case 11:
    case 18: return "SentExtensionState";
    case 2:
    case 12: return "SentAmendedState";
    case 3:
    case 4:
    case 8: return "SentSpecialState1";
    case 6: return "SentSpecialState2";
    default: return nullptr;
    }
}

}  // namespace PrepMarks
