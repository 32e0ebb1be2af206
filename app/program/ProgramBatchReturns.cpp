/*
 * Carries out the single steps of a batch import and of a client list rebuild on the application's
 * active document and the global module manager. In an import, NewReturn makes an empty return of
 * the wanted type, ImportPriorYear fills it, and SaveNewClient attaches the states and hands over
 * to SaveClient. In a rebuild, OpenReturn loads a file into the same document, the transfer
 * methods change it, SaveReturn writes it back and FillClientRec reads the client's record from
 * it. The only state kept between calls is the pair of statuses, which SetStatuses has to store
 * before SaveClient compares them with the client list.
 */
#include "app/program/ProgramBatchReturns.h"

#include <memory>

#include "app/core/CTaxApp.h"
#include "app/program/ProgramImports.h"
#include "app/core/StartupObjects.h"
#include "attachments/manager/DocumentManager.h"
#include "clientmgr/roles/StoreReturnRecords.h"
#include "document/taxdoc/CTaxDoc.h"
#include "document/taxdoc/ReturnFiles.h"
#include "foundation/log/ILogger.h"
#include "foundation/misc/Misc.h"
#include "foundation/misc/MiscDesktop.h"
#include "foundation/services/AppServices.h"
#include "imports/prioryear/PriorYearReturnImport.h"
#include "modules/access/ModuleDesktop.h"
#include "modules/access/ModuleFieldSetters.h"
#include "modules/host/CTaxModule.h"
#include "modules/host/CTaxModuleManager.h"
#include "modules/masterforms/MasterForms.h"
#include "platform/core/Prompt.h"
#include "platform/ui/Document.h"
#include "platform/ui/FrameWindow.h"
#include "practice/clients/ClientKeys.h"
#include "practice/records/PreferenceRecords.h"
#include "practice/records/PreparerRecords.h"
#include "practice/services/OnlineSession.h"
#include "practice/services/ReturnRecords.h"
#include "prepdata/clients/ClientListData.h"
#include "prepdata/clients/ClientListDataLocal.h"
#include "prepdata/helpers/PreparerHelpers.h"
#include "prepdata/master/MasterDataFactory.h"
#include "prepdata/master/MasterDataMan.h"
#include "prepdata/masterforms/MasterFormStoreAdapter.h"
#include "prepdata/masterforms/MasterFormsFactory.h"
#include "prepdata/masterforms/PrepMasterForms.h"
#include "prepdata/online/PrepReturnData.h"

namespace ProgramClientManager {

namespace {

// Null when no document is active or the active one is not a CTaxDoc, so each caller tests the
// result before using it.
CTaxDoc* Document(CTaxApp& app)
{
    return dynamic_cast<CTaxDoc*>(app.GetActiveDocument());
}

// The application's one open return, as the record's fill reads it.
class DocumentReturn final : public Tax::IOpenReturn {
public:
    explicit DocumentReturn(CTaxApp& app) : app_(app) {}
    std::string PathName() override
    {
        // The document is looked up on each call, not kept, so the answer follows whatever is
        // active then. An empty path means no return document.
        CTaxDoc* document = Document(app_);
        return document != nullptr ? document->GetPathName() : std::string();
    }
    CTaxModuleManager* ModuleHost() override { return &theModuleManager; }
    std::vector<Tax::ClientAttachmentRec> AttachmentList() override { return theDocumentManager.ClientAttachmentList(); }

private:
    CTaxApp& app_;
};

// The business returns also copy the K-1 letter.
bool HasK1Letter(int returnType)
{
    return returnType == CTaxApp::k1065 || returnType == CTaxApp::k1120S || returnType == CTaxApp::k1041;
}

}  // namespace

// The save runs first, because the name it gives the document is the key the client is then looked
// up by.
bool StoreAsOnlineClient(CTaxApp& app, const char* caller)
{
    platform::ui::FrameWindow* frame = app.GetMainWnd();
    if (frame == nullptr) return false;
    // The path is read right after this call, so the Save As has to be finished when SendMessage
    // returns.
    frame->SendMessage(platform::ui::WM_COMMAND, platform::ui::ID_FILE_SAVE_AS);
    const platform::ui::Document* document = app.GetActiveDocument();
    // A new return whose Save As was cancelled is still untitled, and no client was made.
    if (document == nullptr || IsUntitledFileName(document->GetPathName())) return false;
    const std::unique_ptr<Tax::ClientListData> list = Tax::CreateClientListData(caller);
    Tax::ClientRec record;
    // The list decides whether the client exists: a named document the list cannot find still
    // counts as a failure.
    if (list == nullptr || !list->accessSingleClient(Tax::ClientListKey(document->GetPathName()), record)) return false;
    // By now the client is listed, so a failed check-in is only logged and the answer stays true.
    if (const std::unique_ptr<Tax::PrepReturnData> returns = Tax::CreatePrepReturnData(caller, true))
        if (!returns->checkIn(record, true))
            Tax::Log(2, (std::string(caller) + " the new client's return could not be checked in").c_str());
    return true;
}

bool BatchReturns::IsTypeInstalled(int returnType)
{
    // The federal module stands for the whole type: without it a return of that type cannot be
    // worked on here.
    return ModuleDesktop::IsCalcModuleInstalled("FED", returnType);
}

int BatchReturns::ImportedStatus()
{
    // The status is found by its text, not by a fixed number, so this text has to match the name
    // in the status list.
    return PrepHelpers::findReturnStatusByText("Imported");
}

int BatchReturns::NotPaidStatus()
{
    return PrepHelpers::findPayStatusByText("Not Paid");
}

std::vector<Tax::PreparerRec> BatchReturns::Preparers()
{
    std::vector<Tax::PreparerRec> preparers;
    // The list stays empty when the master data cannot be opened, so an empty answer does not tell
    // a failure from a practice without preparers.
    if (std::unique_ptr<Tax::MasterDataMan> master = Tax::CreateMasterDataMan(1, "CClientManager::ImportBatchReturns", false))
        master->GetPreparerList(preparers);
    return preparers;
}

bool BatchReturns::IsOnline()
{
    return Tax::AppServices().IsPrepOnline();
}

bool BatchReturns::FileExists(const std::string& path)
{
    return MiscDesktop::FileExists(path);
}

ClientMgr::IBatchImportReturns::Replace BatchReturns::AskReplace(const std::string& target)
{
    std::string question = ClientMgr::BatchImportRun::kExistsQuestion;
    // Puts the path in place of the two characters "%s". The question text must contain them:
    // otherwise find gives npos and replace throws std::out_of_range.
    question.replace(question.find("%s"), 2, target);
    // The second button, No, is the default, so pressing Enter without reading does not replace an
    // existing file.
    switch (platform::MessageBox(question, app_.GetAppName(),
                                 platform::MB_YESNOCANCEL | platform::MB_ICONQUESTION | platform::MB_DEFBUTTON2)) {
    case platform::IDYES: return Replace::Yes;
    case platform::IDNO: return Replace::No;
    // Any answer other than Yes or No counts as Cancel.
    default: return Replace::Cancel;
    }
}

bool BatchReturns::SwitchTo(int returnType)
{
    // SwitchProduct runs only when the type differs, so a batch of returns of one type does not
    // switch for each of them.
    return app_.CurrentReturnType() == returnType || app_.SwitchProduct(returnType);
}

bool BatchReturns::NewReturn(int returnType)
{
    CTaxDoc* document = Document(app_);
    // The order matters: the product is switched before the new return is made, and a failed
    // switch leaves OnNewDocument uncalled. The document is fetched before the switch and used
    // after it, so the switch must keep the same document object.
    return document != nullptr && SwitchTo(returnType) && document->OnNewDocument();
}

bool BatchReturns::ImportPriorYear(const std::string& source)
{
    ProgramImportContext context(app_, nullptr, {});
    // Only the result 1 counts as imported; any other code is reported as false.
    return PriorReturn::ImportFile(context, source, false) == 1;
}

std::string BatchReturns::PreparerNameInReturn()
{
    return PrepHelpers::GetPrepNameFromReturn(theModuleManager, false);
}

void BatchReturns::TransferPrepData(int preparerId)
{
    // The second argument marks the return as a new one.
    app_.Prep().TransferPrepData(preparerId, true);
}

void BatchReturns::SetStatuses(int returnStatus, int payStatus)
{
    // Kept besides being written to the return, because SaveClient checks the saved client's
    // record against them.
    returnStatus_ = returnStatus;
    payStatus_ = payStatus;
    CTaxModule* federal = theModuleManager.GetFederalModule();
    ModuleAccess::SetModuleFieldValue(federal, "ClientStatus", returnStatus, 1, true);
    ModuleAccess::SetModuleFieldValue(federal, "ClientPayStatus", payStatus, 1, true);
}

// The batch import attaches the preparer's states before the save.
bool BatchReturns::SaveNewClient(const std::string& target)
{
    // Tested here as well as in SaveClient, so that no states are attached when there is no return
    // to save.
    if (Document(app_) == nullptr) return false;
    app_.States().AutoAttachStates();
    return SaveClient(target);
}

// Saved and then looked up: the client counts as imported only once the
// list holds it. Online the service names the new client (the target is a
// local file name only).
bool BatchReturns::SaveClient(const std::string& target)
{
    CTaxDoc* document = Document(app_);
    if (document == nullptr) return false;
    // A re-sign-in due now is shown before the save, not under it.
    Tax::OnlineSession().WaitForSignIn();
    // Online the work ends here: neither the target nor the status comparison below is used.
    if (IsOnline()) return StoreAsOnlineClient(app_, "CClientManager::ImportBatchReturns");
    if (!document->OnSaveDocument(target)) return false;
    // The document takes the new name here only after the save succeeded.
    document->SetPathName(target, false);
    Tax::ClientListDataLocal store;
    Tax::ClientRec record;
    if (!store.accessSingleClient(target, record)) return false;
    // A module without the status fields leaves them to the list alone.
    if (record.getReturnStatusID() == returnStatus_ && record.getPayStatusID() == payStatus_) return true;
    record.setReturnStatusID(returnStatus_);
    record.setPayStatusID(payStatus_);
    return store.updateClient(record);
}

void BatchReturns::LogActivity(const std::string& entry)
{
    Tax::ReturnRecords().AddActivityLogEntry(entry);
}

void BatchReturns::LeaveReturn()
{
    app_.NewReturn();
}

void BatchReturns::Tell(const std::string& text)
{
    platform::MessageBox(text, app_.GetAppName(), platform::MB_OK | platform::MB_ICONWARNING);
}

// Quietly: the client manager stays the view; the open's own checks (the
// type installed, a password, a damaged file) still speak.
bool BatchReturns::OpenReturn(const std::string& path)
{
    CTaxDoc* document = Document(app_);
    return document != nullptr && ReturnFiles::OpenDocumentFile(*document, path);
}

std::string BatchReturns::TaxpayerNumber()
{
    CTaxModule* federal = theModuleManager.GetFederalModule();
    // An empty text can mean a missing federal module as well as a blank number.
    return federal != nullptr ? std::string(federal->GetNamedTextString("TaxpayerSSN").c_str()) : std::string();
}

// True means that at least one form changed the return. False is not always an error: it also
// covers a practice store that could not be made and forms that had nothing to transfer.
bool BatchReturns::TransferMasterForms(int returnType)
{
    const std::unique_ptr<Tax::MasterFormsMan> practice =
        Tax::CreateMasterFormsMan(1, "CClientManager::RebuildClientManager", false);
    if (!practice) return false;
    Tax::MasterFormStoreAdapter store(*practice);
    MasterForms forms(theModuleManager);
    bool changed = false;
    for (const char* form : {"USWPREPMASTERCBF", "USWPREPMASTERINV", "USWPREPMASTERLET", "USWPREPMASTERK1LET"}) {
        // A type named in HasK1Letter goes through all four forms, any other type through the
        // first three.
        if (std::string(form) == "USWPREPMASTERK1LET" && !HasK1Letter(returnType)) continue;
        // A form the practice has not stored is passed over, and only a transfer result of 1
        // counts as a change.
        if (forms.Exists(store, form) && forms.Transfer(store, form) == 1) changed = true;
        // Each state's own charge-by-form schedule follows the federal one,
        // whether or not the practice keeps that.
        if (std::string(form) == "USWPREPMASTERCBF" && PrepMasterForms::TransferStateMasterCBF(theModuleManager, store))
            changed = true;
    }
    return changed;
}

bool TransferPrepInvoiceNumber(CTaxModuleManager& host)
{
    // Asked for with 2, as the master form updates that write are, because the preferences are
    // saved back below; the calls that only read pass 1.
    const std::unique_ptr<Tax::MasterDataMan> master =
        Tax::CreateMasterDataMan(2, "CTaxModuleManager::TransferPrepInvoiceNumber", false);
    Tax::MasterPrefsRec prefs;
    if (!master || !master->GetMasterPrefs(prefs)) return false;
    InvoiceNumbering numbering{prefs.AssignInvoiceNumber != 0, prefs.NextInvoice, prefs.InvoiceIncBy};
    // When the return takes no number, leaving here keeps the stored preferences as they were.
    if (!MasterForms(host).AssignInvoiceNumber(numbering)) return false;
    // AssignInvoiceNumber works on the local numbering, so its next number has to be copied back
    // before the save.
    prefs.NextInvoice = numbering.next;
    return master->SaveMasterPrefs(prefs);
}

void BatchReturns::TransferInvoiceNumber()
{
    // The result is dropped: a return that takes no number does not count as a failure here.
    TransferPrepInvoiceNumber(theModuleManager);
}

bool BatchReturns::SaveReturn()
{
    CTaxDoc* document = Document(app_);
    return document != nullptr && document->OnSaveDocument(document->GetPathName());
}

Tax::ClientRec BatchReturns::FillClientRec()
{
    // The adapter lives only for this call, and the record is filled from the return as it is open
    // now, so changes must be made before.
    DocumentReturn open(app_);
    return Tax::FillOpenReturnRecord(open);
}

// The client keeps the open return's attachment list where the return
// store keeps it (the master data of a local practice).
bool BatchReturns::TransferAttachments(const std::string& path)
{
    const std::unique_ptr<Tax::PrepReturnData> store =
        Tax::CreatePrepReturnData("CClientManager::RebuildClientManager", false);
    // The list comes from the document manager, not from the file at the path, so the return of
    // that path has to be the open one.
    if (store != nullptr && store->setAttachmentCache(Tax::ClientListKey(path), theDocumentManager.ClientAttachmentList()))
        return true;
    Tax::Log(2, ("CClientManager::RebuildClientManager the attachment list of " + path + " was not stored").c_str());
    return false;
}

// Nothing to do: there is one document, and the next OpenReturn loads into it.
void BatchReturns::CloseReturn() {}

}  // namespace ProgramClientManager
