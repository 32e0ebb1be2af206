/*
 * Answers the interview's e-file buttons and carries a return from the click to a sent or waiting
 * e-file. OnPageButton picks the answer; Submit and SubmitLater record the pre-submission fields,
 * let MayFile decide, save the document and work through a ProgramSubmissionHost, which lends the
 * sending code the submission record, the dialogs and the save. Outcomes are kept in named fields
 * of the federal module, reached through the global module manager, so the order of writes and
 * saves decides what ends up on disk. Install connects the submission environment, the attachment
 * query and the review alerts to the rest of the program.
 */
#include "app/program/ProgramEfile.h"

#include <json/json.h>

#include <QApplication>
#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <optional>
#include <ctime>
#include <thread>

#include "app/core/CTaxApp.h"
#include "app/program/ProgramCorrection.h"
#include "app/program/ProgramEfileStatus.h"
#include "app/core/ProgramPracticeMigration.h"
#include "app/program/ProgramPartners.h"
#include "app/core/StartupObjects.h"
#include "app/frame/CTaxView.h"
#include "app/pagerequests/PageButtons.h"
#include "efile/attachments/MefAttachments.h"
#include "efile/device/DeviceIdentifier.h"
#include "efile/fraud/FraudRecord.h"
#include "efile/submit/StateTests.h"
#include "efile/submit/TempEfile.h"
#include "efile/transfer/EfileLog.h"
#include "efile/validation/EFValidationClient.h"
#include "efileui/batch/CSendEFilesDlg.h"
#include "efileui/batch/CStartupDlg.h"
#include "foundation/crypto/CipherKeys.h"
#include "foundation/log/ILogger.h"
#include "foundation/misc/DesktopFiles.h"
#include "foundation/misc/Misc.h"
#include "foundation/misc/MiscTextFields.h"
#include "foundation/strings/StrHelpers.h"
#include "efile/manager/EfileSteps.h"
#include "efile/misc/ProgramVersions.h"
#include "efile/returnhelpers/ReturnHelpers.h"
#include "efile/manager/QuorinTransactionManager.h"
#include "partners/AuditEnrollmentClient.h"
#include "partners/DedazoviruVeveClient.h"
#include "html/browser/PageFileText.h"
#include "interview/qrml/HTMLTextFilter.h"
#include "interview/qrml/MarkupServices.h"
#include "interview/qrml/ReturnSubmission.h"
#include "prepdata/clients/PrepClientMarks.h"
#include "interview/scripts/DesktopInterviewManager.h"
#include "interview/scripts/AuditManager.h"
#include "interview/scripts/InterviewManager.h"
#include "interview/scripts/Question.h"
#include "modules/access/FormLocator.h"
#include "modules/access/ModuleAccess.h"
#include "modules/access/ModuleFieldSetters.h"
#include "modules/host/CTaxModule.h"
#include "modules/host/CTaxModuleManager.h"
#include "modules/interface/ICalcField.h"
#include "modules/interface/ICalcForm.h"
#include "modules/product/QuorinProductInfo.h"
#include "online/http/QuorinApiClient.h"
#include "online/http/ServerBuilder.h"
#include "online/http/UrlBuilder.h"
#include "online/http/WebLinks.h"
#include "online/http/mfcSendHttpRequest.h"
#include "platform/core/FileOps.h"
#include "platform/core/Prompt.h"
#include "platform/ui/Document.h"
#include "platform/ui/FrameWindow.h"

namespace ProgramEfile {

namespace {

constexpr const char* kCaption = "Quorin";
// Submit and HandSubmissionToPage share this limit, so the status fields and the page agree on
// what counts as a confirmation: a reply of 7 characters is neither stored nor shown, one of 8 is
// both.
constexpr std::size_t kSubmissionTextMinimum = 8;

std::string WithoutDashes(std::string text)
{
    text.erase(std::remove(text.begin(), text.end(), '-'), text.end());
    return text;
}

CTaxModule* Federal()
{
    return theModuleManager.GetFederalModule();
}

// Without a federal module the write is dropped silently, so callers need no check of their own;
// SetText behaves the same way.
void SetInt(const char* name, int value)
{
    if (CTaxModule* federal = Federal())
        ModuleAccess::SetFieldValue(federal, name, value, 0);
}

void SetText(const char* name, const std::string& text)
{
    if (CTaxModule* federal = Federal())
        ModuleAccess::SetFieldText(federal, name, text.c_str(), 0);
}

// A missing federal module and an empty field both come back as empty text, so the callers' empty
// tests cover the two cases together.
std::string NamedText(const char* name)
{
    CTaxModule* federal = Federal();
    return federal ? std::string(federal->GetNamedTextString(name)) : std::string();
}

std::string Now(const char* format)
{
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    char text[32];
    // strftime returns the number of characters written, or 0 when the text does not fit, so an
    // overlong format gives an empty string. The longest format used here needs 10 + 1 + 8 + 1 + 2
    // = 22 characters with a two-letter AM/PM mark, within the 32 available.
    return std::string(text, std::strftime(text, sizeof text, format, &local));
}

std::string Today()
{
    return Now("%m/%d/%Y");
}

// One JSON exchange with the returning-customer service; the answer body
// when it answered 200, else nothing.
std::optional<std::string> AskReturningCustomerService(const std::string& operation, const Json::Value& body)
{
    Json::StreamWriterBuilder writer;
    // An empty indentation makes jsoncpp write the whole body on one line.
    writer["indentation"] = "";
    const std::string text = Json::writeString(writer, body);
    const ServerBuilder server(Service::QuorinApi);
    mfcUtils::mfcSendHttpRequest request(server.isSecure(), server.getHost(), server.getPath() + operation,
                                         text.data(), static_cast<std::uint32_t>(text.size()),
                                         mfcUtils::HttpVerb::Post, "Content-Type: application/json; charset=UTF-8\r\n",
                                         server.getPort(), 120000, -1);
    // Any other status gives nothing, and both callers then leave the customer code at "0", so a
    // service that cannot answer does not stop a submission.
    if (request.getStatusCode() != 200)
        return std::nullopt;
    return request.getResponse();
}

// The interview stands on a question of the extension forms.
bool IsExtensionQuestion()
{
    const stQuestion* question = theInterviewManager.GetCurrentQuestion();
    if (question == nullptr)
        return false;
    const std::string form = AsciiUpper(question->m_strForm);
    // rfind with position 0 can only match at the start, which makes this a prefix test: "usf4868"
    // and a longer name beginning with USF7004 both count, while a name holding either further in
    // does not.
    return form.rfind("USF4868", 0) == 0 || form.rfind("USF7004", 0) == 0;
}

}  // namespace

// Both pointers are tested before the && reaches the call that dereferences them, so with no
// current question or no product the answer is simply false.
bool IsInExtensionInterview(CTaxApp& app)
{
    const stQuestion* question = theInterviewManager.GetCurrentQuestion();
    const Tax::QuorinProductInfo* product = theModuleManager.GetProductInfo();
    return question != nullptr && product != nullptr &&
           Misc::IsInExtensionInterview(app.Views().IsInterviewViewActive(), question->m_strScript,
                                        product->getReturnType());
}

namespace {

// The steps every submit button takes first: the status fields reset, the
// device, the first bank account typed and (for a submission now) the
// preparation time and the returning-customer code recorded.
void RecordPreSubmission(CTaxModuleManager& host, bool withSubmission)
{
    SetInt("EfilePass", 1);
    for (const char* name : {"EFileFTPOK", "EFileISAPIOK", "ReceivedEFStatus"})
        SetInt(name, 0);
    for (const char* name : {"FedEFStatus", "StateEFStatus", "SpecialStateEFStatus"})
        if (!NamedText(name).empty() && NamedText(name) != "0")
            SetText(name, "");
    if (withSubmission)
        SetText("DeviceType", "0");
    for (const char* name : {"SentFedToIRS", "GotFedAckFromIRS", "TimeoutGettingFedAckFromIRS"})
        SetInt(name, 0);
    if (withSubmission) {
        // Clears the confirmation of an earlier attempt. Submit fills both fields again only after
        // a send with a long enough reply, so a failed attempt does not keep showing the old ID.
        for (const char* name : {"EFSubmissionID", "EFSubmittedAt"})
            if (!NamedText(name).empty())
                SetText(name, "");
        std::string minutes;
        // The span runs from the CreateIPTimestamp field to now; GetIPTimestamp gives 0 as the
        // start when that field is empty or unreadable.
        Misc::GetPreparationMinutesText(minutes, GetIPTimestamp(host), std::time(nullptr));
        SetText("TotalPreparationSubmissionTs", minutes);
        // The order matters: CheckReturningOnlineUser writes "1" or "0" to TrustedCustomerCd, and
        // only after "0" is the second service asked, whose answer may replace it. Asking both
        // unconditionally would overwrite the "1" of a returning customer.
        if (!CheckReturningOnlineUser(host)) {
            // A host without a submission record still gets the question, with an empty preparer
            // ID.
            const Quorin::QuorinTransactionManager* record = Quorin::QuorinTransactionManager::ForHost(&host);
            QueryTrustedCustomerCode(host, record != nullptr ? record->GetPrepId() : std::string());
        }
    }
    // When no identifier can be had, the DeviceID already in the return is kept instead of being
    // blanked.
    const std::string device = DeviceIdentifier::Get();
    if (!device.empty())
        SetText("DeviceID", device);
    Misc::RecordFirstBankAccountInput(&host, "USWBankAcct", "RTN", "AcctNum", std::time(nullptr));
    Misc::RecordFirstBankAccountInput(&host, "USWRALAPP", "Text24", "Text25", std::time(nullptr));
}

// The interview's attachment questions, answered over the open return's
// submission record and store.
bool AskMefAttachments(const std::string& query, CTaxModuleManager* host)
{
    Quorin::QuorinTransactionManager* record = Quorin::QuorinTransactionManager::ForHost(host);
    // The record is tested first, so without one the condition counts as false and is never
    // evaluated.
    return record != nullptr &&
           MefAttachments::MefDesktopAttachmentsMgr::EvaluateCondition(query, host, host->GetDataManager(), record);
}

void SaveDocument(CTaxApp& app)
{
    if (platform::ui::Document* document = app.GetActiveDocument())
        document->DoSave(document->GetPathName());
}

// Prepares the e-file for the preparer's later batch submission: the scrubbed
// copy goes into the send folder.
void SubmitLater(CTaxApp& app, CTaxView& view)
{
    RecordPreSubmission(theModuleManager, false);
    if (theModuleManager.GetDisabledFeatures()->isFeatureDisabled("EFILE")) {
        platform::MessageBox("Feature Not Available", kCaption, platform::MB_OK);
        return;
    }
    CTaxModule* federal = Federal();
    if (federal == nullptr)
        return;
    Efile::AddEFLogEntry("Clicked the 'Submit Later' button.");
    ProgramSubmissionHost road(app, theModuleManager);
    // The record has to be rebuilt before MayFile, which reads the selected federal and state
    // returns from it.
    road.PrepareRecord();
    if (!MayFile(theModuleManager, road.Record(), false)) {
        // MayFile has set EfileFail by now, and moving on lets the interview act on it; no message
        // is shown here.
        view.Continue();
        return;
    }
    SaveDocument(app);
    bool copied = false;
    Efile::TempEfileRequest request;
    request.host = &theModuleManager;
    request.store = &theDataManager;
    request.record = &road.Record();
    request.folder = Misc::GetEFileFolder();
    request.fileName = road.EFileName();
    std::string path;
    // Only the value 1 means the file was written; path then names the temporary copy, which this
    // function must remove.
    if (Misc::CreateTempEFile(request, path) == 1) {
        if (theModuleManager.GetDisabledFeatures()->isFeatureEnabled("EFILE"))
            road.StampSentStateItems();
        Misc::KeepOriginalValues(&theModuleManager, road.Record(), road.Record().HasSelectedFederalModule());
        // The preparer's batch reads this one folder.
        const std::string send = MiscDesktop::GetSendFolder(true);
        // The && stops at the first failure, so no copy is tried when the private folder cannot be
        // made. Folder and file name are joined as they stand, so the folder text has to end with
        // its separator.
        copied = platform::MakePrivateFolders(send) &&
                 MiscDesktop::CopyFileChecked(path, send + request.fileName, false, true, platform::kPrivateFileMode);
        ::unlink(path.c_str());
        if (copied) {
            // The return and the practice's list know it waits to be sent.
            Misc::RecordReturnEFiled(&theModuleManager);
            road.MarkClientEFiled(road.ReturnPath());
            platform::MessageBox(kSubmitLaterDone, kCaption, platform::MB_OK | platform::MB_ICONINFORMATION);
        } else {
            Efile::AddEFLogEntry("ERROR: Unable to copy electronic return file to the 'Send' directory.");
            platform::MessageBox("Unable to copy electronic return file to the 'Send' directory.", kCaption,
                                 platform::MB_OK | platform::MB_ICONWARNING);
        }
    } else {
        Efile::AddEFLogEntry("ERROR: Unable to create electronic return file.");
        platform::MessageBox(Efile::kCreateFailureMessage, kCaption, platform::MB_OK | platform::MB_ICONWARNING);
    }
    // Recorded before the save below, so the outcome, 1 for a copied file and 0 for either
    // failure, is on disk in every case that gets this far.
    SetInt("EFileFTPOK", copied ? 1 : 0);
    SetInt("EFileISAPIOK", 0);
    SaveDocument(app);
    if (copied)
        view.Continue();
}

// The alternate upload site in the user's browser, told where the e-file
// is kept (its name carries no taxpayer number).
void OpenAlternateUpload(CTaxApp& app)
{
    std::string url = GetWebLinkPath(62, "tax_redirect.asp?link=ASPUPLOAD_16");
    // Without a single digit in the taxpayer number the site opens with no path at all, and the
    // submission record is not touched.
    if (!Misc::KeepDigits(NamedText("TaxpayerSSN")).empty()) {
        ProgramSubmissionHost road(app, theModuleManager);
        // Only the folder is upper-cased; the file name is appended exactly as the record gives
        // it.
        url += "&path=" + AsciiUpper(Misc::GetEFileFolder()) + road.EFileName();
    }
    UrlBuilder(4, url, true, false);
    Efile::AddEFLogEntry("Launched browser to alternate upload site.");
}

// The page learns the service's submission text; a shorter text is no
// submission the service confirmed.
void HandSubmissionToPage(CTaxView& view, const std::string& submissionText)
{
    if (submissionText.size() < kSubmissionTextMinimum)
        return;
    // The page may lack the function, so the script tests for it before the call. JsStringLiteral
    // turns the reply into a quoted literal, which keeps quotes or line breaks in it from ending
    // the string early.
    view.PageHost().ExecScript("if(window.onEFileSubmitted){onEFileSubmitted(" +
                               HtmlBrowser::JsStringLiteral(submissionText) + ");}");
}

// The whole send runs inside this call, from the field resets to the interview's next step. The
// three ways out differ: a refusal by MayFile continues the interview, a failed send stays on the
// page, and a sent return is saved and then continues.
void Submit(CTaxApp& app, CTaxView& view)
{
    RecordPreSubmission(theModuleManager, true);
    Efile::AddEFLogEntry("Clicked the 'Submit' Button.");
    ProgramSubmissionHost road(app, theModuleManager);
    // Either sign is enough: standing on a question of an extension form, or being in the
    // extension interview as a whole. MayFile then demands a selected federal return, since a
    // state return alone does not satisfy it.
    const bool extension = IsExtensionQuestion() || IsInExtensionInterview(app);
    if (extension)
        SetInt("EFileExtension", 1);
    if (!MayFile(theModuleManager, road.Record(), extension)) {
        view.Continue();
        return;
    }
    SaveDocument(app);
    std::string reply;
    // Qt keeps override cursors on a stack, so each set needs its own restore; nothing may return
    // between these two lines or the wait cursor would stay.
    QApplication::setOverrideCursor(Qt::WaitCursor);
    const bool sent = Misc::SubmitEFile(&theModuleManager, &theDataManager, road, reply);
    QApplication::restoreOverrideCursor();
    // A return that was not sent stays as it was, on disk too: only a sent
    // one is saved again, and only then does the interview move on.
    if (!sent)
        return;
    // The service's confirmation, kept for the status page.
    if (reply.size() >= kSubmissionTextMinimum) {
        // A short reply does not undo the send: these two fields stay empty, but the statuses are
        // still refreshed, the return is saved and the interview moves on.
        SetText("EFSubmissionID", reply);
        SetText("EFSubmittedAt", Now("%m/%d/%Y %I:%M:%S %p"));
    }
    ProgramEfileStatus::RefreshStatuses(theModuleManager);
    SaveDocument(app);
    // Has to come before Continue, while the page that holds onEFileSubmitted is still the one
    // shown.
    HandSubmissionToPage(view, reply);
    view.Continue();
}

// "definition|special index|IRS name" in the script: one PDF from a file
// dialog is kept for the definition of the federal return, replacing one of
// the same name.
void AddAttachment(CTaxApp& app, CTaxView& view, const std::string& script)
{
    // Definition, special index and form name: without all three the
    // button has nothing to attach, so no file is asked for.
    const std::vector<std::string> parts = StrSplitNonEmpty(script, '|');
    if (parts.size() < 3)
        return;
    platform::FileDialogRequest request;
    request.title = "Attach E-File Document";
    request.filter = "E-File Attachment|*.pdf;|";
    const std::vector<std::string> chosen = platform::ChooseFiles(request);
    // A cancelled dialog comes back as an empty list, which also makes the chosen.front() below
    // valid.
    if (chosen.empty())
        return;
    ProgramSubmissionHost road(app, theModuleManager);
    // The callback holds app by reference and the manager holds the record's address; both outlive
    // it, since the manager ends with this function.
    MefAttachments::MefDesktopAttachmentsMgr manager(&theModuleManager, &theDataManager,
                                                     MefAttachments::ModuleSource::SubmissionItems, &road.Record(),
                                                     [&app] { SaveDocument(app); });
    // The module of the question on screen (a state's own statement goes
    // with that state), the federal one when it names no loaded module.
    std::string module = InterviewManager::GetModuleNameOfScript(view.GetShownQuestion());
    if (module.empty() || theModuleManager.FindModule(module.c_str()) == nullptr) {
        CTaxModule* federal = Federal();
        module = federal ? std::string(federal->GetName()) : std::string("FEDERAL");
    }
    std::string key;
    const int code = manager.AddFromFile(module, parts[0], parts[1], parts[2], chosen.front(), key, true);
    // Only success moves the interview on; with any other code the user reads the reason and can
    // try another file on the same page.
    if (code == MefAttachments::Success)
        view.Continue();
    else
        platform::MessageBox(MefAttachments::ErrorText(code), kCaption, platform::MB_OK);
}

// Both tests are needed: "12345" fails on length, while "12-345" has six characters but loses its
// dash in KeepDigits and no longer matches. Empty text is invalid too.
bool ValidEfin(const std::string& efin)
{
    return efin.size() == 6 && Misc::KeepDigits(efin) == efin;
}

// The letter must be a capital and eight digits must follow: "P01234567" passes, "p01234567" and
// "P0123456" do not. The length is tested first, so ptin[0] and substr(1) are within the text.
bool ValidPtin(const std::string& ptin)
{
    return ptin.size() == 9 && (ptin[0] == 'P' || ptin[0] == 'S') &&
           Misc::KeepDigits(ptin.substr(1)) == ptin.substr(1);
}

}  // namespace

void NotAvailableYet(const std::string& what)
{
    platform::MessageBox(PageRequests::NotAvailableMessage(what), kCaption, platform::MB_OK | platform::MB_ICONINFORMATION);
}

// ----- the program's answers to the submission record -----

std::string ProgramSubmissionEnvironment::ProgramVersion()
{
    return std::to_string(Misc::ProgramVersion());
}

std::string ProgramSubmissionEnvironment::WebPageAddress(const std::string& page)
{
    return Quorin::MarkupServices().WebPageAddress(page, true);
}

std::string ProgramSubmissionEnvironment::FilterFilingInstructions(const std::string& text, CTaxModuleManager* host,
                                                                   CTaxModule* module, int /*filterMode*/)
{
    HTMLTextFilter filter;
    filter.m_pModuleManager = host;
    // A null module is allowed: the filter then works with the module manager alone.
    filter.m_pFormManager = module != nullptr ? module->GetFormManager() : nullptr;
    std::string filtered;
    filter.Filter(filtered, text);
    return filtered;
}

std::string ProgramSubmissionEnvironment::ProgramFolder()
{
    std::string folder;
    return Misc::GetProgramDirectory(folder);
}

// One shared object, made at first use and living until the program ends. Install hands out its
// address, and PrepareRecord sets the public address on this same object, which is how the record
// being built gets to see it.
ProgramSubmissionEnvironment& SubmissionEnvironment()
{
    static ProgramSubmissionEnvironment environment;
    return environment;
}

// ----- the program's answers to the road -----

ProgramSubmissionHost::ProgramSubmissionHost(CTaxApp& app, CTaxModuleManager& host) : app_(app), host_(host) {}

void ProgramSubmissionHost::PrepareRecord()
{
    // Built afresh from the return, with the data that travels with this
    // submission (the address it goes out from asked once, for the record
    // and the fraud data), and kept in the return before it is saved for the
    // copy.
    Record();
    const QuorinApi::ClientIpInfo ip = OnlineDesktop::GetClientIpInfo();
    SubmissionEnvironment().SetPublicAddress(ip.IpAddress);
    record_->Initialize(&host_);
    // The address is cleared once the record is built, so it serves this one build and is not left
    // in the shared environment.
    SubmissionEnvironment().SetPublicAddress({});
    record_->StoreEFSubmissionSnapshot();
    PrepareSubmissionAddOns(host_, *record_, Misc::IpInfo{ip.IpAddress, ip.IpPort});
    // The saves stand last so that what the add-ons changed in the record is kept as well.
    record_->Save();
    record_->SaveStateModuleList();
}

// Looks the record up anew on each call and remembers it in record_, through which SetItemStatus
// saves. The host must have a submission record, as the result is dereferenced at once.
Quorin::TransactionManager& ProgramSubmissionHost::Record()
{
    record_ = Quorin::QuorinTransactionManager::ForHost(&host_);
    return *record_;
}

std::string ProgramSubmissionHost::EFileName()
{
    Record();
    return record_->GetEFileName();
}

// The federal status goes to FedEFStatus in the federal module, a state's to EFStatus in its own
// module. For a state whose module is not loaded no field is written, but the record is still
// saved.
void ProgramSubmissionHost::SetItemStatus(const Quorin::TransactionModule& item, int status)
{
    if (item.IsFederal())
        ModuleAccess::SetFieldValue(host_.GetFederalModule(), "FedEFStatus", status, 0);
    else if (CTaxModule* state = host_.FindModule(item.GetName().c_str()))
        ModuleAccess::SetFieldValue(state, "EFStatus", status, 0);
    // record_ stays null until Record() has been called on this object, directly or through a
    // method such as EFileName.
    if (record_ != nullptr)
        record_->Save();
}

void ProgramSubmissionHost::AppendSubmissionHistory()
{
    Record();
    Misc::UpdateSubmissionHistory(&host_, *record_, std::time(nullptr));
}

bool ProgramSubmissionHost::IsTransferServiceOffline()
{
    return !Misc::IsISAPIOnline();
}

// Unlike the free SaveDocument, this reports its result: false with no document or one that has no
// path yet, otherwise whatever DoSave says.
bool ProgramSubmissionHost::SaveReturn()
{
    platform::ui::Document* document = app_.GetActiveDocument();
    return document != nullptr && !document->GetPathName().empty() && document->DoSave(document->GetPathName());
}

std::string ProgramSubmissionHost::ReturnPath()
{
    platform::ui::Document* document = app_.GetActiveDocument();
    return document ? document->GetPathName() : std::string();
}

// The kinds of state returns that went out, by each state item's
// submission type, with today's date (none from the extension interview);
// the submission history follows in every case.
void ProgramSubmissionHost::StampSentStateItems()
{
    Misc::StampSentStateReturns(Record(), IsInExtensionInterview(app_), Today());
    AppendSubmissionHistory();
}

// The practice's list shows the return filed (the preparer edition's).
void ProgramSubmissionHost::MarkClientEFiled(const std::string& returnPath)
{
    const Tax::QuorinProductInfo* product = host_.GetProductInfo();
    CTaxModule* federal = host_.GetFederalModule();
    // All of these must hold before the list is touched; the path is needed because it is how the
    // list entry is named to SetPrepClientEFiled.
    if (product == nullptr || !product->isPreparer() || federal == nullptr || returnPath.empty()) return;
    PrepMarks::FiledReturn filed;
    filed.federal = Record().HasSelectedFederalModule();
    filed.state = Record().HasSelectedStateModule();
    filed.refundOwe = federal->GetNamedAmount("RefundOwe");
    filed.today = Today();
    // A failure here is only logged, as the e-file itself is already in place by the time
    // SubmitLater calls this.
    if (!PrepMarks::SetPrepClientEFiled(returnPath, filed))
        Tax::Log(2, "ProgramSubmissionHost::MarkClientEFiled the client list could not be marked");
}

// Made on the first request and reused afterwards. This object owns it, so the returned pointer
// must not be deleted or kept longer than the host.
Efile::IWaitIndicator* ProgramSubmissionHost::TransferWait()
{
    if (!wait_)
        wait_ = std::make_unique<EfileBatch::StartupWait>(app_.GetMainWnd());
    return wait_.get();
}

bool ProgramSubmissionHost::AskRetry(const std::string& question)
{
    return platform::MessageBox(question, kCaption, platform::MB_YESNO | platform::MB_ICONQUESTION) == platform::IDYES;
}

void ProgramSubmissionHost::ShowMessage(const std::string& text)
{
    platform::MessageBox(text, kCaption, platform::MB_OK | platform::MB_ICONEXCLAMATION);
}

int ProgramSubmissionHost::RunUpload(const std::string& localPath, const std::string& remotePath,
                                     const Misc::EFUploadSettings& settings)
{
    return EfileBatch::RunUploadDialog(app_.GetMainWnd(), localPath, remotePath, settings) ? 1 : 0;
}

// Blocks the calling thread for the full time, so on the interface thread no events are handled
// meanwhile.
void ProgramSubmissionHost::Pause(int milliseconds)
{
    std::this_thread::sleep_for(std::chrono::milliseconds(milliseconds));
}

// ----- helpers -----

bool MayFile(CTaxModuleManager& host, const Quorin::TransactionManager& record, bool extensionQuestion)
{
    CTaxModule* federal = host.GetFederalModule();
    if (!federal)
        return false;
    bool ok = true;
    if (federal->GetNamedInt("EFAlerted") != 0)
        ok = federal->GetNamedInt("EFByPass") != 0;
    if (extensionQuestion)
        ok = ok && record.HasSelectedFederalModule();
    else
        ok = ok && (record.HasSelectedFederalModule() || record.HasSelectedStateModule());
    // The refusal is left in the return for the interview to read; an allowed filing does not
    // touch the flag. Without a federal module there is nowhere to set it, hence the early return
    // above.
    if (!ok)
        ModuleAccess::SetFieldValue(federal, "EfileFail", 1, 0);
    return ok;
}

bool CheckReturningOnlineUser(CTaxModuleManager& host)
{
    CTaxModule* federal = host.GetFederalModule();
    if (!federal)
        return false;
    Json::Value body;
    body["TaxYear"] = 2016;
    body["Tin"] = WithoutDashes(federal->GetNamedTextString("TaxpayerSSN"));
    const std::optional<std::string> answer = AskReturningCustomerService("/Quorin/IsReturningOnlineUser", body);
    // Written after the request whatever it brought, so an old code never survives a failed
    // question; the "1" follows only on a clear yes.
    ModuleAccess::SetFieldText(federal, "TrustedCustomerCd", "0", 0);
    // The body must be exactly the four letters true; "True" or a quoted "true" counts as no.
    if (answer && *answer == "true") {
        ModuleAccess::SetFieldText(federal, "TrustedCustomerCd", "1", 0);
        return true;
    }
    return false;
}

// Second question, for customers CheckReturningOnlineUser did not recognise. The answer is stored
// just as received, and an empty or failed one leaves the "0" written before it.
void QueryTrustedCustomerCode(CTaxModuleManager& host, const std::string& prepId)
{
    CTaxModule* federal = host.GetFederalModule();
    if (!federal)
        return;
    const Tax::QuorinProductInfo* product = host.GetProductInfo();
    Json::Value body;
    body["PrepId"] = prepId;
    body["ProductType"] = product ? product->getReturnType() : 0;
    body["TaxYear"] = 2015;
    body["Tin"] = WithoutDashes(federal->GetNamedTextString("TaxpayerSSN"));
    const std::optional<std::string> answer = AskReturningCustomerService("/Quorin/TrustedCustomerCode", body);
    ModuleAccess::SetFieldText(federal, "TrustedCustomerCd", "0", 0);
    if (answer && !answer->empty())
        ModuleAccess::SetFieldText(federal, "TrustedCustomerCd", answer->c_str(), 0);
}

// Each button name leads to one branch, and a branch that wants the interview to move on has to
// call Continue itself. The script text matters only to the attachment button. An unknown name is
// logged and the page stays.
void OnPageButton(CTaxApp& app, CTaxView& view, const std::string& button, const std::string& script)
{
    if (button == "IDC_CREATEEFFILE" || button == "IDC_CREATETRANSEFFILE") {
        Submit(app, view);
    } else if (button == "IDC_ENTEREFIN") {
        const std::string efin = NamedText("EFIN");
        if (!ValidEfin(efin)) {
            platform::MessageBox("You have entered an invalid EFIN.", kCaption, platform::MB_OK);
            // A wrong EFIN is emptied and the interview still goes on, in contrast to the PTIN
            // below, where the text is kept and the user stays on the page.
            SetText("EFIN", "");
        }
        view.Continue();
    } else if (button == "IDC_ENTERPTIN") {
        const std::string ptin = NamedText("PrepPTIN");
        // An empty PTIN passes without a message; only text that was entered has to have the right
        // form.
        if (!ptin.empty() && !ValidPtin(ptin)) {
            platform::MessageBox(
                "The Preparer's Tax Identification Number (PTIN) must be an 8-digit number, preceded by a \"P\" or an "
                "\"S\". It should be formatted as:\r\n\r\n\"P########\" OR \"S########\"\r\n\r\nPlease double-check "
                "the PTIN that has been entered.",
                kCaption, platform::MB_OK | platform::MB_ICONWARNING);
            return;
        }
        view.Continue();
    } else if (button == "IDC_SSPIAGREE" || button == "IDC_SSPINYES" || button == "IDC_SSPINNO") {
        // All three signature buttons do the same: both PIN fields are emptied so that they must
        // be typed again, and the signing date becomes today.
        SetText("eftpsspin", "");
        SetText("efspsspin", "");
        SetText("efdate", Today());
        view.Continue();
    } else if (button == "IDC_ADDEFATTACHMENT") {
        AddAttachment(app, view, script);
    } else if (button == "IDC_TRANSEFFILELATER") {
        SubmitLater(app, view);
    } else if (button == "IDC_ASPUPLOAD") {
        OpenAlternateUpload(app);
    } else if (button == "IDC_CORRECTIONCENTER") {
        ProgramCorrection::OnCorrectionButton(app);
    } else if (button == "IDC_PREPEFILEWIZARD") {
        ProgramPracticeMigration::OnEFileWizardButton(app);
    } else if (button == "IDC_TESTFOREFMAX") {
        // The save comes before EFMax is emptied, so the file written here does not yet hold the
        // emptied field.
        SaveDocument(app);
        FormLocator(&theModuleManager, "USWEFQual", 1).SetText("EFMax", 0, "");
        view.Continue();
    } else if (button == "IDC_EFQUALIFY") {
        if (CTaxModule* federal = Federal())
            SetInt("Overridden", ModuleAccess::HasOverriddenFields(*federal) != 0 ? 1 : 0);
        view.Continue();
    } else if (button == "IDC_CANCELEFILE" || button == "IDC_CHECKEFSTATES") {
        view.Continue();
    } else {
        Tax::Log(2, ("ProgramEfile::OnPageButton no answer for " + button).c_str());
    }
}

std::time_t GetIPTimestamp(CTaxModuleManager& host)
{
    const std::string text = FormLocator(&host, "USWEFWKSHT", 1).GetText("CreateIPTimestamp", 0).c_str();
    // Starts out zeroed because strptime fills only the parts its format names.
    std::tm local{};
    if (text.empty() || ::strptime(text.c_str(), "%Y-%m-%dT%H:%M:%S", &local) == nullptr)
        return 0;
    // The stored text is taken as local time without a daylight-saving mark; -1 makes mktime work
    // that out for the date itself. A zero here would put summer times an hour off.
    local.tm_isdst = -1;
    return std::mktime(&local);
}

// For callers that have no address at hand: it asks for one. PrepareRecord uses the other
// overload, so that the record and the fraud data share a single lookup.
void PrepareSubmissionAddOns(CTaxModuleManager& host, Quorin::TransactionManager& record)
{
    const QuorinApi::ClientIpInfo ip = OnlineDesktop::GetClientIpInfo();
    PrepareSubmissionAddOns(host, record, Misc::IpInfo{ip.IpAddress, ip.IpPort});
}

void PrepareSubmissionAddOns(CTaxModuleManager& host, Quorin::TransactionManager& record,
                             const Misc::IpInfo& address)
{
    // The audit-assistance package's members; a refusal keeps the item's
    // enrolment and the submission goes on.
    if (!Quorin::DedazoviruVeveClient().EnrollMembers(host, record, Quorin::AuditEnrollmentClient::FirmId()))
        Efile::AddEFLogEntry("The audit-assistance package enrolment did not succeed; the return is filed without it.");
    ProgramPartners::EnrollAuditAssistance(host, record);
    Misc::RecordSubmitAddress(&host, address, std::time(nullptr));
}

// ----- the rules behind earlier rejections, in the review alerts -----

namespace {

// The field an alert question asks for: its page's first
// form-field="FORM.FIELD", on the form's first copy of the federal module.
bool AlertField(const stQuestion& question, ReviewAlertTarget& target)
{
    const std::string marker = "form-field=\"";
    const std::size_t at = question.m_strText.find(marker);
    if (at == std::string::npos)
        return false;
    const std::size_t start = at + marker.size();
    const std::size_t end = question.m_strText.find('"', start);
    // Without a closing quote the length becomes 0, the reference is empty and the missing dot
    // below ends the search. A reference "A.B" gives form "A" and field "B"; only the first dot
    // splits.
    const std::string reference = question.m_strText.substr(start, end == std::string::npos ? 0 : end - start);
    const std::size_t dot = reference.find('.');
    if (dot == std::string::npos)
        return false;
    target.formName = reference.substr(0, dot);
    target.fieldName = reference.substr(dot + 1);
    FormLocator copy(&theModuleManager, target.formName.c_str(), 1, true);
    ICalcField* field = copy.GetField(target.fieldName.c_str(), 0);
    if (field == nullptr)
        return false;
    target.kind = ReviewAlertKind::EfileRejection;
    target.field.moduleIndex = 1;
    // GetForm is used only after GetField has found the field, which shows that the form copy is
    // there.
    target.field.formId = copy.GetForm()->GetFormId();
    target.field.copyNumber = copy.GetForm()->GetCopyNumber();
    target.field.fieldId = field->GetFieldId();
    target.moduleName = "FEDERAL";
    target.row = field->GetRow();
    // The alert page's title names the rule.
    const std::size_t title = question.m_strText.find("<qr-title>");
    const std::size_t titleEnd = question.m_strText.find("</qr-title>");
    // The 10 is the length of the opening title tag: with the tag at 40 and its closing tag at 65,
    // the label is the 65 - 40 - 10 = 15 characters from 50 on. A missing or reversed pair leaves
    // the label empty.
    target.label = title != std::string::npos && titleEnd != std::string::npos && titleEnd > title
                       ? question.m_strText.substr(title + 10, titleEnd - title - 10)
                       : std::string();
    return true;
}

// The program's review alerts: the generator's own, then one alert for
// every rule behind an earlier rejection that the return still breaks, as
// the validation service answers (nothing when it cannot be asked).
class ProgramReviewAlerts final : public AuditManager {
public:
    void Initialize(CTaxModuleManager* host, const std::array<int, 6>& switches) override
    {
        // The base class goes first, so each early return below simply leaves its alerts as the
        // full list.
        AuditManager::Initialize(host, switches);
        // Only a return that went out can have been rejected; the service
        // knows the taxpayer by number.
        CTaxModule* federal = host != nullptr ? host->GetFederalModule() : nullptr;
        // Either EFiledFinal or FedEFStatus being non-zero is enough to ask the service; with both
        // 0, or no taxpayer number, no request is made.
        if (federal == nullptr || federal->GetNamedTextString("TaxpayerSSN").IsEmpty() ||
            (federal->GetNamedInt("EFiledFinal") == 0 && federal->GetNamedInt("FedEFStatus") == 0))
            return;
        Quorin::EFValidationClient client(host);
        // The rules make a round trip: fetched here, filled with the return's present values, then
        // sent back, and only those that still fail come out as question names.
        Json::Value rules = client.GetEfRejections();
        // The type is tested before isMember, which jsoncpp allows only on an object or a null
        // value.
        if (!rules.isObject() || !rules.isMember("Rules"))
            return;
        Quorin::FillRejectionRuleValues(rules, federal);
        for (const std::string& name : Quorin::FailingRuleQuestions(client.ValidateEfRejectionFields(rules)))
            AddRejectionAlert(name);
    }

private:
    // The alert question the service names ("AD_USEFAlerts_IND524"), read as
    // it stands: the service, not the alert's own conditions, decides it.
    void AddRejectionAlert(const std::string& fullName)
    {
        // The last underscore splits the name: "AD_USEFAlerts_IND524" gives script "AD_USEFAlerts"
        // and question "IND524". With no underscore both parts are empty, and the name test below
        // logs it and gives up.
        const std::size_t split = fullName.rfind('_');
        const std::string script = split != std::string::npos ? fullName.substr(0, split) : std::string();
        const std::string name = split != std::string::npos ? fullName.substr(split + 1) : std::string();
        // Characters 3 and 4 of the script name the module, so "AD_CA..." looks for "CA". The size
        // test stands before substr(3, 2), which would throw on a script shorter than three
        // characters.
        CTaxModule* module = StrStartsWithNoCase(script, "AD_US") || script.size() < 5
                                 ? theModuleManager.GetFederalModule()
                                 : theModuleManager.FindModule(script.substr(3, 2).c_str());
        stQuestion question;
        if (name.empty() || !theInterviewManager.ReadCompiledQuestion(module, script, name, question)) {
            Tax::Log(2, ("The review alerts have no question " + fullName + " for a rejection rule").c_str());
            return;
        }
        question.m_strScript = script;
        question.m_strName = name;
        ReviewAlertTarget target;
        // A question without a usable field is logged but still becomes an alert, so the user
        // learns of the rule even when there is no field to go to.
        if (!AlertField(question, target))
            Tax::Log(2, ("The rejection rule's alert " + fullName + " names no field of the return").c_str());
        AddAlert(std::move(question), std::move(target));
    }
};

}  // namespace

// The environment and the attachment query are passed by address, and both last as long as the
// program. The factory builds a new ProgramReviewAlerts on each call and gives its ownership to
// the caller.
void Install()
{
    Quorin::SetSubmissionEnvironment(&SubmissionEnvironment());
    Quorin::SetMefAttachmentQuery(&AskMefAttachments);
    theInterviewManager.SetAuditManagerFactory([] { return std::make_unique<ProgramReviewAlerts>(); });
}

}  // namespace ProgramEfile
