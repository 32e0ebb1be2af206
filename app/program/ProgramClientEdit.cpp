/*
 * Gives the client editor and the bulk update their access to the open return's named fields and
 * to the practice's lists. Fields are found by name in the federal module, and values are written
 * through the imported-value writer with a mark that tells typed values from others. Each list
 * read opens the master data for itself and answers nullopt when it cannot be read, which differs
 * from an empty list. Writing a field does not by itself mark the return modified: the editor does
 * that through SetModified, while the bulk update does it with each accepted text. A bulk update
 * needs OpenClient first, then its changes, then SaveReturn.
 */
#include "app/program/ProgramClientEdit.h"

#include "app/core/CTaxApp.h"
#include "clientmgr/master/MasterPrefsServices.h"
#include "foundation/constants/ReturnTypeTexts.h"
#include "forms/validation/FieldValidation.h"
#include "foundation/misc/Misc.h"
#include "modules/host/CTaxModule.h"
#include "modules/host/CTaxModuleManager.h"
#include "modules/interface/ICalcField.h"
#include "modules/interface/IFormManager.h"
#include "modules/interface/ImportedValue.h"
#include "platform/ui/Document.h"
#include "practice/records/PreparerRecords.h"
#include "practice/records/StatusRecords.h"
#include "prepdata/helpers/PreparerHelpers.h"
#include "prepdata/master/MasterDataFactory.h"
#include "prepdata/master/MasterDataMan.h"

namespace ProgramClientEdit {

namespace {

// Null when the federal module, its form manager or the field itself is missing, for instance
// because the open return's type has no field of that name. Callers must test the result.
ICalcField* NamedField(CTaxModuleManager& host, const std::string& name)
{
    CTaxModule* federal = host.GetFederalModule();
    IFormManager* forms = federal != nullptr ? federal->GetFormManager() : nullptr;
    return forms != nullptr ? forms->GetNamedFieldAt(name.c_str(), 1) : nullptr;
}

// A value the user typed into the editor carries the user-entry marks.
CalcModule::ImportMark Mark(bool typed)
{
    return typed ? CalcModule::ImportMark::Typed : CalcModule::ImportMark::None;
}

std::string TextOf(ICalcField& field)
{
    // Room for 255 characters and the closing zero. The buffer starts zeroed, so a GetText that
    // writes nothing gives an empty text.
    char buffer[256] = {};
    field.GetText(buffer, sizeof buffer);
    return buffer;
}

// Writes, marks as typed and commits a field; false when the field is not
// there or refused the text.
bool WriteText(CTaxModuleManager& host, const std::string& name, const std::string& text, bool typed)
{
    ICalcField* field = NamedField(host, name);
    if (field == nullptr) return false;
    // A result of 0 means the field refused the value.
    return CalcModule::WriteImportedValue(*field, CalcModule::ImportedValue::Text(text), {.mark = Mark(typed)}) != 0;
}

std::unique_ptr<Tax::MasterDataMan> Master(const std::string& caller)
{
    std::unique_ptr<Tax::MasterDataMan> master = Tax::CreateMasterDataMan(1, caller, false);
    // Master data that was made but could not be opened is also turned into null, so callers have
    // one test for both failures.
    return master && master->IsOpen() ? std::move(master) : nullptr;
}

}  // namespace

// Nullopt means the list could not be read; an empty list means the practice has no preparers. The
// master data is closed again when the function returns.
std::optional<std::vector<ClientEdit::ListEntry>> ReadPreparers(const std::string& caller)
{
    std::vector<Tax::PreparerRec> list;
    const auto master = Master(caller);
    if (!master || !master->GetPreparerList(list)) return std::nullopt;
    std::vector<ClientEdit::ListEntry> entries;
    // Each entry pairs the id that is stored with the name that is shown, in the order the master
    // data gives.
    for (const Tax::PreparerRec& preparer : list) entries.push_back({preparer.PreparerID, preparer.FullName});
    return entries;
}

// Tells failure from an empty list in the same way as ReadPreparers.
std::optional<std::vector<ClientEdit::ListEntry>> ReadReturnStatuses(const std::string& caller)
{
    std::vector<Tax::ReturnStatusRec> list;
    const auto master = Master(caller);
    if (!master || !master->GetReturnStatusList(list)) return std::nullopt;
    std::vector<ClientEdit::ListEntry> entries;
    for (const Tax::ReturnStatusRec& status : list) entries.push_back({status.ReturnStatusID, status.Name});
    return entries;
}

// Follows the same rule: nullopt only for master data that could not be opened or read.
std::optional<std::vector<ClientEdit::ListEntry>> ReadPayStatuses(const std::string& caller)
{
    std::vector<Tax::PayStatusRec> list;
    const auto master = Master(caller);
    if (!master || !master->GetPayStatusList(list)) return std::nullopt;
    std::vector<ClientEdit::ListEntry> entries;
    for (const Tax::PayStatusRec& status : list) entries.push_back({status.PayStatusID, status.Name});
    return entries;
}

// --- the editor ---

int EditServices::ReturnType()
{
    return app_.CurrentReturnType();
}

std::string EditServices::ProductType()
{
    // The name can be null for a type without one, and building a std::string from a null pointer
    // is undefined, so that case becomes an empty text.
    const char* name = Tax::ReturnTypeName(app_.CurrentReturnType());
    return name != nullptr ? name : "";
}

bool EditServices::IsPrepOnline()
{
    return app_.IsPrepOnline();
}

std::optional<int> EditServices::FieldKind(const std::string& name)
{
    ICalcField* field = NamedField(host_, name);
    // Nullopt is how a caller learns that the return has no such field; FieldText and FieldAmount
    // cannot tell a missing field from a blank or zero one.
    return field != nullptr ? std::optional<int>(field->GetKind()) : std::nullopt;
}

std::string EditServices::FieldText(const std::string& name)
{
    ICalcField* field = NamedField(host_, name);
    return field != nullptr ? TextOf(*field) : std::string();
}

std::int64_t EditServices::FieldAmount(const std::string& name)
{
    ICalcField* field = NamedField(host_, name);
    return field != nullptr ? field->GetAmount() : 0;
}

// The same reading of a list field the preparer editor's choices use.
ClientEdit::FieldChoices EditServices::FieldList(const std::string& name)
{
    // The list is a local copy, so its labels and values can be moved out instead of copied.
    MasterPrefs::ChoiceList list = MasterPrefs::ProgramMasterPrefsServices(host_).NamedChoices(name);
    return {std::move(list.labels), std::move(list.values)};
}

// The interview's check of a typed text, with the field's own limits and
// length; the field keeps its value.
std::optional<std::string> EditServices::CheckFieldEntry(const std::string& name, const std::string& text)
{
    ICalcField* field = NamedField(host_, name);
    // A missing field has no limits to break, so it gives no message, just like an accepted text.
    // A returned text always means the entry was refused.
    if (field == nullptr) return std::nullopt;
    // The check runs with the empty entry services, so it does not reach the interview's own.
    Forms::NullEntryServices none;
    const Forms::EntryResult result = Forms::ValidateFieldInput(field->GetKind(), text, nullptr, field, 0, none);
    if (!result.accepted) return result.message;
    return std::nullopt;
}

void EditServices::SetFieldText(const std::string& name, const std::string& text, bool typed)
{
    // A missing field or a refused text is not reported here; the bulk update's method of the same
    // name passes the result on.
    WriteText(host_, name, text, typed);
}

void EditServices::SetFieldAmount(const std::string& name, std::int64_t cents, bool typed)
{
    ICalcField* field = NamedField(host_, name);
    if (field == nullptr) return;
    // The value goes in as whole cents, so 12.50 is passed as 1250. As with texts, a refusal is
    // not reported.
    CalcModule::WriteImportedValue(*field, CalcModule::ImportedValue::Amount(cents), {.mark = Mark(typed)});
}

void EditServices::SetModified()
{
    app_.SetModified(true);
}

std::optional<int> EditServices::CurrentPrepKey()
{
    // The key stays 0 when the master data cannot be opened. Unlike the lists, this method answers
    // with a value even then, so callers have to treat 0 as no known preparer.
    int key = 0;
    const auto master = Master("ClientEdit::loadDefaultData");
    if (master) master->GetCurrentPrepKey(key);
    return key;
}

std::optional<std::vector<ClientEdit::ListEntry>> EditServices::Preparers()
{
    return ReadPreparers("ClientEdit::loadDefaultData");
}

std::optional<std::vector<ClientEdit::ListEntry>> EditServices::ReturnStatuses()
{
    return ReadReturnStatuses("ClientEdit::loadDefaultData");
}

std::optional<std::vector<ClientEdit::ListEntry>> EditServices::PayStatuses()
{
    return ReadPayStatuses("ClientEdit::loadDefaultData");
}

// Found as the client record finds it on save: preparers are named last
// name first ("Lee, Pat"), so the return's names are read that way.
int EditServices::ReturnPrepKey()
{
    return PrepHelpers::GetReturnPrepKey(PrepHelpers::GetPrepNameFromReturn(host_, false));
}

void EditServices::TransferPrepData(int prepKey, bool newReturn)
{
    app_.Prep().TransferPrepData(prepKey, newReturn);
}

// The appointments come with the appointment manager; until then none.
std::optional<std::vector<ClientEdit::Appointment>> EditServices::Appointments()
{
    // An empty list, not nullopt, because nullopt would tell the editor that reading had failed.
    return std::vector<ClientEdit::Appointment>{};
}

// --- the bulk update ---

std::optional<std::vector<ClientEdit::ListEntry>> BulkServices::Preparers()
{
    // The same read as the editor's, under the bulk update's own caller name.
    return ReadPreparers("UpdateMultiClient::GetClients");
}

std::optional<std::vector<ClientEdit::ListEntry>> BulkServices::ReturnStatuses()
{
    return ReadReturnStatuses("UpdateMultiClient::GetClients");
}

std::optional<std::vector<ClientEdit::ListEntry>> BulkServices::PayStatuses()
{
    return ReadPayStatuses("UpdateMultiClient::GetClients");
}

bool BulkServices::OpenClient(const std::string& key)
{
    // An opened return without a federal module counts as not opened, since the named fields are
    // looked up there and no write could succeed.
    return app_.Prep().PrepOpenDocument(key) && host_.GetFederalModule() != nullptr;
}

bool BulkServices::SetFieldText(const std::string& name, const std::string& text)
{
    // The new value is written as typed by the user. The return is marked modified only after the
    // field took it, so a refused text leaves that mark alone.
    if (!WriteText(host_, name, text, true)) return false;
    app_.SetModified(true);
    return true;
}

bool BulkServices::TransferPrepData(int prepKey)
{
    // The client's return already exists, so the transfer is told that it is not a new one.
    return app_.Prep().TransferPrepData(prepKey, false);
}

bool BulkServices::SaveReturn()
{
    // The tests run from left to right: the document must exist before its path is read, and an
    // empty or untitled path ends with false before anything is saved. Otherwise the return is
    // written back to its own path.
    platform::ui::Document* document = app_.GetActiveDocument();
    // An untitled return "saves" without writing anything: no update.
    return document != nullptr && !document->GetPathName().empty() && !IsUntitledFileName(document->GetPathName()) &&
           document->OnSaveDocument(document->GetPathName());
}

void BulkServices::NewReturn()
{
    app_.NewReturn();
}

void BulkServices::SetBatchOperation(bool on)
{
    // Nothing in this class turns the mode off again, so whoever switches it on has to switch it
    // off, also after a failed client.
    app_.SetBatchOperation(on);
}

}  // namespace ProgramClientEdit
