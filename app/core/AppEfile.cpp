// The filing commands of the Return menu and the e-file record of the
// computer the return is worked on.
#include "app/core/AppEfile.h"

#include <algorithm>
#include <cstdio>
#include <string>

#include "app/core/StartupObjects.h"
#include "document/taxdoc/InterfaceStats.h"
#include "efile/device/DeviceIdentifier.h"
#include "efile/transfer/EfileTransfer.h"
#include "efileui/batch/CSendEFilesDlg.h"
#include "efileui/batch/CStartupDlg.h"
#include "efileui/center/CEFileCenterDlg.h"
#include "foundation/misc/DesktopFiles.h"
#include "help/context/HelpContext.h"
#include "practice/services/PreparerData.h"
#include "foundation/constants/CommandIds.h"
#include "html/browser/CTaxBrowserDlg.h"
#include "modules/access/ModuleFieldSetters.h"
#include "modules/features/DisabledFeatures.h"
#include "modules/host/CTaxModule.h"
#include "modules/host/CTaxModuleManager.h"
#include "modules/product/QuorinProductInfo.h"
#include "online/http/InternetCheck.h"
#include "online/http/ServerBuilder.h"
#include "online/http/WebLinks.h"
#include "online/http/mfcSendHttpRequest.h"
#include "platform/core/Prompt.h"
#include "platform/ui/Document.h"
#include "platform/ui/FrameWindow.h"
#include "platform/ui/MessageMapBuilder.h"
#include "platform/ui/StandardIds.h"
#include "store/desktopdata/DesktopDataManager.h"

namespace {

// Starts the filing commands of a return and keeps its e-file bookkeeping fields. Several commands
// first ask whether their feature is switched off; this check tells the user itself, so a caller
// that gets true simply returns. The commands then go to an interview question, open a web link,
// run a dialog or, for the status check, post a JSON request and show the page that comes back.
// The e-file center returns a command number and calls the same handlers as the menu. Bookkeeping
// writes go through a guard that puts back an unmodified state.
bool FeatureSwitchedOff(const char* feature)
{
    if (!theModuleManager.GetDisabledFeatures()->isFeatureDisabled(feature))
        return false;
    platform::MessageBox("Feature Not Available", "Quorin", platform::MB_OK);
    return true;
}

bool EfileSwitchedOff()
{
    return FeatureSwitchedOff("EFILE");
}

// The batch's road in the program: the e-file services, the upload dialog
// over the main window, the open return's usage record.
class ProgramBatchRoad final : public EfileBatch::IBatchRoad {
public:
    // The parent is borrowed for the dialogs and not owned; it has to outlive the road.
    explicit ProgramBatchRoad(QWidget* parent) : parent_(parent) {}
    bool HasFederalReturn() override { return theModuleManager.GetFederalModule() != nullptr; }
    bool IsTransferServiceOffline() override { return !Misc::IsISAPIOnline(); }
    bool Transfer(const std::string& path, int returnType) override
    {
        // Held in a local variable so that it lasts for the whole transfer and goes when the
        // method returns, whatever the outcome.
        EfileBatch::StartupWait wait(parent_);
        return EfileBatch::TransferEFile(path, returnType, &wait);
    }
    bool Upload(const std::string& path, const std::string& remotePath,
                const Misc::EFUploadSettings& settings) override
    {
        return EfileBatch::RunUploadDialog(parent_, path, remotePath, settings);
    }
    void CountSent() override { InterfaceStats::Increment(&theDataManager, InterfaceStats::EFileSubmissions); }

private:
    QWidget* parent_;
};

// A JSON string's content: the status lookup reads JSON, so quotes,
// backslashes and control characters are escaped.
std::string JsonText(const std::string& text)
{
    std::string out;
    for (char c : text) {
        // JSON's two special printable characters get a backslash in front: a"b becomes a\"b.
        if (c == '"' || c == '\\') {
            out += '\\';
            // The cast matters where char is signed: a UTF-8 byte such as 0xC3 would be negative,
            // pass as less than 0x20 and be escaped wrongly. As it is, bytes from 0x80 up are
            // copied unchanged.
            out += c;
        } else if (static_cast<unsigned char>(c) < 0x20) {
            char escaped[8];
            std::snprintf(escaped, sizeof escaped, "\\u%04x", static_cast<unsigned>(c));
            out += escaped;
        } else {
            out += c;
        }
    }
    return out;
}

std::string NotFoundPage()
{
    const std::string site = "https://" + OnlineDesktop::GetWebSiteHost(true);
    return "<div class=\"well\">\r\n"
    "<p><strong>An electronically filed return was not found. Please verify that you have allowed a MINIMUM of 2 "
    "hours after submitting before checking your electronic filing status (potentially longer in peak "
    "times).</strong></p>\r\n"
    "<p>If you continue to experience difficulties, please contact Technical Support by clicking the link provided "
    "below.</p>\r\n"
           "<p><a href=\"" + site + "/tsupport/FAQDisplay.asp?Question=376\">Click here for additional "
    "information on submitting an e-file</a></p>\r\n"
           "<p><a href=\"" + site + "/secure_ef/efile-center.asp\">Click here to enter your Social Security "
    "Number, Zip Code, and Last Name to query for your Electronic Filing Status again.</a></p>\r\n"
           "</div>\r\n";
}

}  // namespace

std::string AppEfile::EfileStatusRequestBody(const std::string& ssn, const std::string& zip,
                                                 const std::string& lastName, int returnType)
{
    // The hyphens alone are taken out, so 000-12-3456 is sent as 000123456; other characters stay
    // and are escaped below.
    std::string digits;
    for (char c : ssn)
        if (c != '-')
            digits += c;
    // The three texts go through JsonText because a quote in a name would otherwise end the string
    // early. The return type is written as a bare number, which needs no escaping.
    return "{\"Ssn\": \"" + JsonText(digits) + "\", \"ZipCode\": \"" + JsonText(zip) + "\", \"LastName\": \"" +
           JsonText(lastName) + "\", \"ProductType\": " + std::to_string(returnType) +
           ", \"Year\": 2016, \"Source\": \"Desktop\"}";
}

void AppEfile::OnFileElectronically()
{
    // The two fields are set only when there is a federal module; the interview question is opened
    // either way.
    if (CTaxModule* federal = theModuleManager.GetFederalModule()) {
        ModuleAccess::SetFieldValue(federal, "EFAlerted", 1, 0);
        ModuleAccess::SetFieldValue(federal, "PiggyBackN", 1, 0);
    }
    roles_.Views().GotoInterviewQuestion("IV_USInterview", "Step6Prep", 1);
}

namespace {

// The e-file bookkeeping a return takes on its own leaves its modified
// state as it was: an untouched return is not offered for saving.
class UnchangedReturn {
public:
    explicit UnchangedReturn(TaxApp::IAppReturn& openReturn) : return_(openReturn)
    {
        // Read in the constructor, so the guard has to be made before the first write it is meant
        // to cover. With no document the state counts as unmodified.
        const platform::ui::Document* document = openReturn.GetActiveDocument();
        wasModified_ = document && document->IsModified();
    }
    ~UnchangedReturn()
    {
        // Only an unmodified state is put back: a return with changes of its own stays modified
        // and is still offered for saving.
        if (!wasModified_) return_.SetModified(false);
    }
    // A copy would have a destructor of its own and could reset the state a second time, after
    // later changes.
    UnchangedReturn(const UnchangedReturn&) = delete;
    UnchangedReturn& operator=(const UnchangedReturn&) = delete;

private:
    TaxApp::IAppReturn& return_;
    bool wasModified_ = false;
};

}  // namespace

void AppEfile::OnFileStateElectronically()
{
    // Asked first, so a view that may not be left stops the command before any notice or setting
    // change.
    if (!roles_.Program().MainWindow().MayLeaveActiveView(0, 1))
        return;
    // No state in the return (states may be installed, none attached): the
    // no-state notice, whatever the client's state, with its Install State
    // and release-dates offers.
    if (theModuleManager.GetActiveModuleCount() <= 1) {
        roles_.States().DisplayNoStateDlg(0, 1);
        return;
    }
    // Filing saves the return itself from here on: no automatic save for
    // the rest of the run.
    settings_.autoSave = 0;
    roles_.Views().GotoInterviewQuestion("IV_USInterview", "Step6Prep", 1);
}

void AppEfile::OnEfileCenter()
{
    EfileCenter::CEFileCenterDlg dialog(
        return_.Is1040Return(), [this] { roles_.Help().ShowProgramHelpAt(HelpContext::kEfileCenterTopic); },
        app_.GetMainWnd());
    // The handlers run after the dialog has ended, so what they open does not lie on top of a
    // running e-file center. A result with no case, such as a plain close, does nothing.
    switch (dialog.DoModal()) {
    case ProgramCommand::FileElectronically:
        OnFileElectronically();
        break;
    case ProgramCommand::SubmitClientEfiles:
        OnSubmitClientEfiles();
        break;
    case ProgramCommand::ClientEfileStatusesOnline:
        OnClientEfileStatusesOnline();
        break;
    case ProgramCommand::IrsRefundStatusOnline:
        OnIrsRefundStatusOnline();
        break;
    case ProgramCommand::Preparers:
        // The preparers' e-file information is the master information's
        // Preparers page: the same command as the Preparer menu's.
        app_.OnCmdMsg(ProgramCommand::Preparers, platform::ui::CmdCode::Command, nullptr);
        break;
    case ProgramCommand::ProfessionalReports:
        // The preparers' e-file statuses are the client manager's
        // professional reports.
        roles_.Views().ShowClientManager(false, TaxApp::ClientManagerTab::Reports);
        break;
    default:
        break;
    }
}

void AppEfile::OnSubmitClientEfiles()
{
    // The order decides what the user sees: a switched-off feature is reported before the right is
    // checked, and the client manager is shown only when both have passed.
    if (EfileSwitchedOff() || !Tax::PreparerData().CheckPrepUserRight(7, true) ||
        !roles_.Views().ShowClientManager())
        return;
    // Declared before the dialog, which gets it by reference, so that it is destroyed after the
    // dialog.
    ProgramBatchRoad road(app_.GetMainWnd());
    EfileBatch::CSendEFilesDlg dialog(MiscDesktop::GetSendFolder(true), road, app_.GetMainWnd());
    dialog.DoModal();
}

void AppEfile::OnClientEfileStatusesOnline()
{
    if (!EfileSwitchedOff())
        OpenWebLink(11, "");
}

void AppEfile::OnIrsRefundStatusOnline()
{
    // Asks for its own feature name, so the refund status can be off while the e-file commands
    // work, and the other way round.
    if (!FeatureSwitchedOff("FEDREFUNDSTATUS"))
        OpenWebLink(31, "");
}

void AppEfile::OnClientEfileStatuses()
{
    // Does nothing without an open document, unlike the e-file center's entry for the same tab,
    // which makes no such test.
    if (return_.GetActiveDocument() != nullptr) roles_.Views().ShowClientManager(false, TaxApp::ClientManagerTab::Reports);
}

void AppEfile::OnStateEfileLink()
{
    // No state in the return: the no-state notice with its offers.
    if (theModuleManager.GetActiveModuleCount() <= 1) {
        roles_.States().DisplayNoStateDlg(0, 1);
        return;
    }
    OpenWebLink(4, "");
}

void AppEfile::OnFilePaper()
{
    roles_.Views().GotoInterviewQuestion("IV_USINTERVIEW", "Paper", 1);
}

void AppEfile::OnCheckEfileStatusOnline()
{
    if (EfileSwitchedOff())
        return;
    const Tax::QuorinProductInfo* product = theModuleManager.GetProductInfo();
    // The link for a missing product or a return type without a case: type 4 opens link 48, while
    // type 1 keeps 4.
    int link = 4;
    if (product != nullptr) {
        switch (product->getReturnType()) {
        case 6: link = 70; break;
        case 5: link = 57; break;
        case 4: link = 48; break;
        case 3: link = 41; break;
        case 2: link = 37; break;
        default: break;
        }
    }
    OpenWebLink(link, "");
}

void AppEfile::OnCheckEfileStatus()
{
    if (EfileSwitchedOff())
        return;
    CTaxModule* federal = theModuleManager.GetFederalModule();
    const Tax::QuorinProductInfo* product = theModuleManager.GetProductInfo();
    // The body needs fields of the federal module and the product's type, so without either of
    // them no request is made.
    if (federal == nullptr || product == nullptr)
        return;
    const int type = product->getReturnType();
    // Type 4 has no taxpayer's last name to send; the partnership's name takes its place in the
    // LastName value.
    const std::string body = EfileStatusRequestBody(
        federal->GetNamedTextString("TaxpayerSSN"), federal->GetNamedTextString("ClientZipCode"),
        federal->GetNamedTextString(type == 4 ? "PartnershipName" : "TaxpayerLName"), type);
    // The taxpayer number goes in the body over TLS, never in the address.
    const ServerBuilder server(Service::ServerEfStatusPath);
    // The request gets a pointer into body and its size, so body has to stay alive and unchanged
    // while the request is in use.
    mfcUtils::mfcSendHttpRequest request(server.isSecure(), server.getHost(), server.getPath(), body.data(),
                                         static_cast<std::uint32_t>(body.size()), mfcUtils::HttpVerb::Post, "",
                                         server.getPort(), 60000, -1);
    std::string page;
    // A 200 shows the server's own page and a 404 the built-in one. Status 0 brings the message
    // and ends the command; other codes end it without a word.
    switch (request.getStatusCode()) {
    case 200: page = request.getResponse(); break;
    case 404: page = NotFoundPage(); break;
    case 0:
        platform::MessageBox("Unable to check efile status at this time, please select \"Check E-file Return Status "
                             "Online.\"",
                             "Quorin", platform::MB_OK);
        return;
    default: return;
    }
    CTaxBrowserDlg dialog(app_.GetMainWnd());
    dialog.m_strHtml = page;
    dialog.m_strTitle = "Check E-file Return Status";
    dialog.DoModal();
}

// --- the e-file record of the computer ---

void AppEfile::SetCreateReturnDeviceID()
{
    // Fills the field once: a return that already holds an identifier keeps it, even when it is
    // opened on another computer.
    CTaxModule* federal = theModuleManager.GetFederalModule();
    if (!federal) return;
    std::string stored = federal->GetNamedTextString("CreateReturnDeviceID").c_str();
    // Fields of blanks count as empty, so "   " is filled. The stripped text serves only for this
    // test and is not written back.
    stored.erase(std::remove(stored.begin(), stored.end(), ' '), stored.end());
    if (!stored.empty()) return;
    // Compute runs on a temporary object and Get is then called on the class, so the computing has
    // to come first for Get to return its result.
    DeviceIdentifier().Compute();
    const std::string identifier = DeviceIdentifier::Get();
    SetBookkeepingText(federal, "CreateReturnDeviceID", identifier);
}

void AppEfile::ClearCreateReturnDeviceType()
{
    // The field gets the text "0" and not an empty string; without a federal module nothing is
    // written.
    if (CTaxModule* federal = theModuleManager.GetFederalModule())
        SetBookkeepingText(federal, "CreateReturnDeviceType", "0");
}

void AppEfile::SetBookkeepingText(CTaxModule* module, const char* field, const std::string& text)
{
    // Needs a name: an unnamed guard would be destroyed at the end of this line, before the write.
    // The module is not tested here, so callers pass one that is not null.
    const UnchangedReturn unchanged(return_);
    ModuleAccess::SetFieldText(module, field, text.c_str(), 1);
}

// Records the identifier on each call, where SetCreateReturnDeviceID leaves a filled field alone.
void AppEfile::SetReturnDeviceInfo()
{
    DeviceIdentifier().Compute();
    const std::string identifier = DeviceIdentifier::Get();
    TaxApp::IDeviceRecord& record = roles_.Program().DeviceRecord();
    // Stands before the recording and is destroyed after it, so what the record writes does not
    // make an untouched return look modified.
    const UnchangedReturn unchanged(return_);
    record.RecordDeviceInfo(identifier, record.NetworkInfo());
}

const platform::ui::MessageMap& AppEfile::GetMessageMap() const
{
    // One map serves all objects of the class and is built on the first call. The menu command and
    // the button for electronic filing share a handler, so a change there affects both.
    static const platform::ui::MessageMap map =
        platform::ui::MessageMapBuilder<AppEfile>(platform::ui::CmdTarget::GetMessageMap())
            .ON_COMMAND(ProgramCommand::FileElectronically, &AppEfile::OnFileElectronically)
            .ON_COMMAND(ProgramCommand::FileElectronicallyButton, &AppEfile::OnFileElectronically)
            .ON_COMMAND(ProgramCommand::FilePaper, &AppEfile::OnFilePaper)
            .ON_COMMAND(ProgramCommand::CheckEfileStatusOnline, &AppEfile::OnCheckEfileStatusOnline)
            .ON_COMMAND(ProgramCommand::CheckEfileStatus, &AppEfile::OnCheckEfileStatus)
            .ON_COMMAND(ProgramCommand::FileStateElectronically, &AppEfile::OnFileStateElectronically)
            .ON_COMMAND(ProgramCommand::EfileCenterButton, &AppEfile::OnEfileCenter)
            .ON_COMMAND(ProgramCommand::ClientEfileStatusesButton, &AppEfile::OnClientEfileStatuses)
            .ON_COMMAND(ProgramCommand::StateEfileLink, &AppEfile::OnStateEfileLink)
            .ON_COMMAND(ProgramCommand::SubmitClientEfiles, &AppEfile::OnSubmitClientEfiles)
            .ON_COMMAND(ProgramCommand::ClientEfileStatusesOnline, &AppEfile::OnClientEfileStatusesOnline)
            .ON_COMMAND(ProgramCommand::IrsRefundStatusOnline, &AppEfile::OnIrsRefundStatusOnline)
            .Build();
    return map;
}
