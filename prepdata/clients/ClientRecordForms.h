// The client record as the shell's roles carry it (NewClientRecord: the
// record's members as named texts, with its key and check-out apart) and
// back, so a record crosses the role seam without losing a member.
#pragma once

#include "practice/records/ClientRec.h"
#include "practice/services/PracticeRecords.h"

namespace Tax {

// Every member of the record's JSON form as a text (numbers and flags in
// their JSON spelling); fileName, clientId and the check-out from the record.
NewClientRecord NewClientRecordOf(const ClientRec& record);
// The record the texts describe over the defaults; a member of the wrong
// kind keeps its default.
ClientRec ClientRecOf(const NewClientRecord& record);

}  // namespace Tax
