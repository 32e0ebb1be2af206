/*
 * Supplies the return records of a local practice: the answers ignore their arguments and keep no
 * state, and the accessors at the end hand out the installed implementation.
 */
#include "practice/services/ReturnRecords.h"

#include "practice/services/InstalledRole.h"

namespace Tax {

bool LocalReturnRecords::UpdateClientInfo(const std::string&, const std::string&, int) { return true; }
bool LocalReturnRecords::ExportK1Data(const std::string&, const std::string&) { return true; }
void LocalReturnRecords::AddActivityLogEntry(const std::string&) {}
void LocalReturnRecords::AddDesktopLog(const std::string&, const std::string&, const std::string&) {}
NewClientRecord LocalReturnRecords::FillClientRecFromReturn(const std::string&) { return {}; }
// An empty list means valid, so the empty record from FillClientRecFromReturn passes.
std::vector<std::string> LocalReturnRecords::ValidateClientRec(const NewClientRecord&) { return {}; }

namespace {
using Installed = Internal::InstalledRole<IReturnRecords, LocalReturnRecords>;
}  // namespace

IReturnRecords& ReturnRecords() { return Installed::Get(); }
IReturnRecords* SetReturnRecords(IReturnRecords* records) { return Installed::Set(records); }

}  // namespace Tax
