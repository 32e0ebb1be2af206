/*
 * Carries out the e-file buttons of the interview's pages. The handler set by Install passes each
 * button to OnPageButton, which checks or records fields of the federal module and moves the
 * interview on with Continue, or stays on the page. Submitting runs in a fixed order: status
 * fields are reset, MayFile decides, the return is saved, sent, and saved again if it went out.
 * ProgramSubmissionHost gives the sending code its view of the program: the items of the return,
 * the file name, the messages and the upload dialog. The fields of the federal module are the
 * state these steps share.
 */
#include "app/core/ProgramEfile.h"

#include <json/json.h>

#include <QApplication>
#include <chrono>
#include <ctime>
#include <thread>

#include "app/core/CTaxApp.h"
#include "app/core/StartupObjects.h"
#include "app/frame/CTaxView.h"
#include "efile/attachments/MefAttachments.h"
#include "efile/device/DeviceIdentifier.h"
#include "efile/transfer/EfileLog.h"
#include "foundation/crypto/CipherKeys.h"
#include "foundation/crypto/TextCipher.h"
#include "foundation/log/ILogger.h"
#include "interview/qrml/ReturnSubmission.h"
#include "modules/access/FormLocator.h"
#include "modules/access/ModuleFieldSetters.h"
#include "modules/host/CTaxModule.h"
#include "modules/host/CTaxModuleManager.h"
#include "online/http/ServerBuilder.h"
#include "online/http/mfcSendHttpRequest.h"
#include "online/updates/ui/CHTTPTransferDlg.h"
#include "platform/core/Prompt.h"
#include "platform/ui/Document.h"
#include "platform/ui/FrameWindow.h"

namespace ProgramEfile {

namespace {

constexpr const char* kCaption = "Quorin";

// Keeps the characters 0 to 9 alone: "123-45-6789" gives "123456789". Comparing the result with
// the input therefore tests for a text of digits only.
std::string Digits(const std::string& text)
{
    std::string digits;
    for (char c : text)
        if (c >= '0' && c <= '9')
            digits += c;
    return digits;
}

std::string WithoutDashes(std::string text)
{
    // Only dashes go; spaces and other characters stay, unlike in Digits.
    text.erase(std::remove(text.begin(), text.end(), '-'), text.end());
    return text;
}

CTaxModule* Federal()
{
    // May be null. SetInt and SetText then do nothing and NamedText gives an empty text, so
    // callers need no check of their own.
    return theModuleManager.GetFederalModule();
}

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

std::string NamedText(const char* name)
{
    CTaxModule* federal = Federal();
    return federal ? std::string(federal->GetNamedTextString(name)) : std::string();
}

std::string Today()
{
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    char text[16];
    // The date takes ten characters, as in 01/31/2017, which leaves room for the closing zero.
    // strftime returns the length without that zero, which is just what the string constructor
    // needs.
    return std::string(text, std::strftime(text, sizeof text, "%m/%d/%Y", &local));
}

// One JSON exchange with the returning-customer service; the answer body
// when it answered 200, else nothing.
std::optional<std::string> AskReturningCustomerService(const std::string& operation, const Json::Value& body)
{
    Json::StreamWriterBuilder writer;
    // An empty indentation makes the writer put the JSON on one line.
    writer["indentation"] = "";
    const std::string text = Json::writeString(writer, body);
    const ServerBuilder server(Service::QuorinApi);
    // The request is given a pointer into text, which is declared before it and so outlives it.
    mfcUtils::mfcSendHttpRequest request(server.isSecure(), server.getHost(), server.getPath() + operation,
                                         text.data(), static_cast<std::uint32_t>(text.size()),
                                         mfcUtils::HttpVerb::Post, "Content-Type: application/json; charset=UTF-8\r\n",
                                         server.getPort(), 120000, -1);
    // Any status but 200 counts as no answer, and callers then fall back to the code "0".
    if (request.getStatusCode() != 200)
        return std::nullopt;
    return request.getResponse();
}

// The steps every submit button takes first: the status fields reset, the
// device and the returning-customer code recorded.
void RecordPreSubmission(CTaxModuleManager& host)
{
    SetInt("EfilePass", 1);
    for (const char* name : {"EFileFTPOK", "EFileISAPIOK", "ReceivedEFStatus"})
        SetInt(name, 0);
    // Only a field that holds a real status is emptied: "3" becomes empty, while "0" or an empty
    // text is not written at all.
    for (const char* name : {"FedEFStatus", "StateEFStatus", "SpecialStateEFStatus"})
        if (!NamedText(name).empty() && NamedText(name) != "0")
            SetText(name, "");
    SetText("DeviceType", "0");
    for (const char* name : {"SentFedToIRS", "GotFedAckFromIRS", "TimeoutGettingFedAckFromIRS"})
        SetInt(name, 0);
    // The second question is asked only when the first did not settle the matter. It writes
    // TrustedCustomerCd itself and would otherwise overwrite the "1" of a returning user.
    if (!CheckReturningOnlineUser(host))
        QueryTrustedCustomerCode(host, "");
    // When no device identifier can be had, DeviceID keeps what it held.
    const std::string device = DeviceIdentifier::Get();
    if (!device.empty())
        SetText("DeviceID", device);
}

void SaveDocument(CTaxApp& app)
{
    if (platform::ui::Document* document = app.GetActiveDocument())
        document->DoSave(document->GetPathName());
}

void Submit(CTaxApp& app, CTaxView& view)
{
    // The fields are reset before MayFile runs, so that marks of an earlier attempt are gone
    // whatever it decides.
    RecordPreSubmission(theModuleManager);
    Efile::AddEFLogEntry("Clicked the 'Submit' Button.");
    ProgramSubmissionHost road(app, theModuleManager);
    // A refused return still moves the interview on, but nothing is saved or sent. MayFile has by
    // then set EfileFail, provided there is a federal module.
    if (!MayFile(theModuleManager, road.Items(), false)) {
        view.Continue();
        return;
    }
    SaveDocument(app);
    std::string reply;
    // Qt keeps override cursors on a stack, so this call needs its matching restore; a return
    // placed between the two would leave the wait cursor on.
    QApplication::setOverrideCursor(Qt::WaitCursor);
    const bool sent = Misc::SubmitEFile(&theModuleManager, &theDataManager, road, reply);
    QApplication::restoreOverrideCursor();
    // A return that was not sent stays as it was, on disk too: only a sent
    // one is saved again, and only then does the interview move on.
    if (!sent)
        return;
    SaveDocument(app);
    view.Continue();
}

// "definition|special index|IRS name" in the script: one PDF from a file
// dialog is kept for the definition of the federal return, replacing one of
// the same name.
void AddAttachment(CTaxApp& app, CTaxView& view, const std::string& script)
{
    platform::FileDialogRequest request;
    request.title = "Attach E-File Document";
    request.filter = "E-File Attachment|*.pdf;|";
    const std::vector<std::string> chosen = platform::ChooseFiles(request);
    // An empty choice means the dialog was cancelled; the page stays as it is, without a message.
    if (chosen.empty())
        return;
    std::vector<Tax::xstring> parts;
    Tax::xstring(script).Split("|", parts);
    // The script has to give all three parts, as in "A|B|C"; with fewer nothing is attached.
    if (parts.size() < 3)
        return;
    ProgramSubmissionHost road(app, theModuleManager);
    MefAttachments::MefDesktopAttachmentsMgr manager(&theModuleManager, &theDataManager,
                                                     MefAttachments::ModuleSource::SubmissionItems, road.Items(),
                                                     [&app] { SaveDocument(app); });
    CTaxModule* federal = Federal();
    const std::string module = federal ? std::string(federal->GetName()) : std::string("FEDERAL");
    std::string key;
    // Only the first chosen file is taken. On success the interview moves on; any other code is
    // shown as text and the page stays.
    const int code = manager.AddFromFile(module, parts[0], parts[1], parts[2], chosen.front(), key, true);
    if (code == MefAttachments::Success)
        view.Continue();
    else
        platform::MessageBox(MefAttachments::ErrorText(code), kCaption, platform::MB_OK);
}

bool ValidEfin(const std::string& efin)
{
    // "123456" passes. "12-456" has six characters too, but Digits leaves five of them, so the
    // comparison fails.
    return efin.size() == 6 && Digits(efin) == efin;
}

bool ValidPtin(const std::string& ptin)
{
    // The length is tested first, so the first character is read only when there are nine.
    // "P01234567" passes; a small "p" or a letter among the last eight fails.
    return ptin.size() == 9 && (ptin[0] == 'P' || ptin[0] == 'S') && Digits(ptin.substr(1)) == ptin.substr(1);
}

}  // namespace

// ----- the program's answers to the road -----

ProgramSubmissionHost::ProgramSubmissionHost(CTaxApp& app, CTaxModuleManager& host) : app_(app), host_(host) {}

void ProgramSubmissionHost::PrepareRecord()
{
    // The return's own record is read afresh for every question.
}

Efile::SubmissionItems ProgramSubmissionHost::Items()
{
    // The list is built anew from the return's submission record on each call, so it follows what
    // is included at that moment.
    Efile::SubmissionItems items;
    Quorin::ReturnSubmission& record = Quorin::ReturnSubmission::For(&host_);
    const int count = record.GetModuleCount();
    for (int i = 0; i < count; ++i) {
        Quorin::ISubmissionModule* module = record.GetModuleAt(i);
        // Missing modules are skipped, so a position in the list need not match the index in the
        // record.
        if (!module)
            continue;
        Efile::SubmissionItem item;
        // SetItemStatus tells the federal item by kind 1 and finds a state by its name, so both
        // have to be set as they are here.
        item.kind = module->IsFederal() ? 1 : 2;
        item.name = module->IsFederal() ? std::string("FED") : module->GetModuleName();
        item.returnType = 2;
        item.flags = module->IsIncluded() ? 1u : 0u;
        items.push_back(item);
    }
    return items;
}

std::string ProgramSubmissionHost::EFileName()
{
    return EFileNameFor(host_, Items());
}

void ProgramSubmissionHost::SetItemStatus(const Efile::SubmissionItem& item, int status)
{
    // The federal status goes to the federal module's FedEFStatus, a state's to EFStatus in the
    // state's own module. A state whose module is not found is passed over without a message.
    if (item.kind == 1)
        ModuleAccess::SetFieldValue(host_.GetFederalModule(), "FedEFStatus", status, 0);
    else if (CTaxModule* state = host_.FindModule(item.name.c_str()))
        ModuleAccess::SetFieldValue(state, "EFStatus", status, 0);
}

void ProgramSubmissionHost::AppendSubmissionHistory() {}

bool ProgramSubmissionHost::IsTransferServiceOffline()
{
    return false;
}

bool ProgramSubmissionHost::SaveReturn()
{
    platform::ui::Document* document = app_.GetActiveDocument();
    // A return that has no path yet cannot be saved this way and gives false; no file name is
    // asked for.
    return document != nullptr && !document->GetPathName().empty() && document->DoSave(document->GetPathName());
}

std::string ProgramSubmissionHost::ReturnPath()
{
    platform::ui::Document* document = app_.GetActiveDocument();
    return document ? document->GetPathName() : std::string();
}

void ProgramSubmissionHost::StampSentStateItems() {}

void ProgramSubmissionHost::MarkClientEFiled(const std::string&) {}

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
    // The settings have to be in the dialog before DoModal, which returns once the dialog is
    // closed; only then is the result read.
    CHTTPTransferDlg dialog(app_.GetMainWnd());
    dialog.m_localFile = localPath;
    dialog.m_object = remotePath;
    dialog.m_server = settings.host;
    dialog.m_port = settings.port;
    dialog.m_userName = settings.userName;
    dialog.m_password = settings.password;
    dialog.m_secure = settings.secure;
    dialog.DoModal();
    return dialog.m_result;
}

void ProgramSubmissionHost::Pause(int milliseconds)
{
    std::this_thread::sleep_for(std::chrono::milliseconds(milliseconds));
}

// ----- helpers -----

std::string EFileNameFor(CTaxModuleManager& host, const Efile::SubmissionItems& items)
{
    const Tax::QuorinProductInfo* product = host.GetProductInfo();
    const int type = product ? product->getReturnType() : 0;
    CTaxModule* federal = host.GetFederalModule();
    // Dashes are taken out first, so a number typed with or without them gives the same text to
    // encrypt.
    const std::string digits = federal ? Digits(federal->GetNamedTextString("TaxpayerSSN")) : std::string();
    // Never the number itself: its cipher text names the file.
    Tax::xstring cipher;
    // After a failed encryption the cipher is emptied, so no partial text gets into the name.
    if (!digits.empty() && !Tax::EncryptTextUpper(Tax::CipherKeys::KeyA(), digits, cipher))
        cipher.clear();
    std::string names;
    // Names are joined without a separator: the federal item and a state module named XX, both
    // selected, end the name in "_6_FEDXX.efr". Items that are not selected are left out.
    for (const Efile::SubmissionItem& item : items)
        if (item.IsSelected())
            names += item.name;
    return Efile::TransferReturnTypeText(type) + "_" + cipher + "_6_" + names + ".efr";
}

bool MayFile(CTaxModuleManager& host, const Efile::SubmissionItems& items, bool extensionQuestion)
{
    CTaxModule* federal = host.GetFederalModule();
    if (!federal)
        return false;
    bool ok = true;
    // An alerted return may go only with the bypass set: EFAlerted 1 with EFByPass 0 is refused, 1
    // with 1 passes, and with EFAlerted at 0 the bypass is not looked at.
    if (federal->GetNamedInt("EFAlerted") != 0)
        ok = federal->GetNamedInt("EFByPass") != 0;
    // An extension needs the federal module selected; otherwise a state module alone is enough.
    if (extensionQuestion)
        ok = ok && Efile::HasSelectedFederalModule(items);
    else
        ok = ok && (Efile::HasSelectedFederalModule(items) || Efile::HasSelectedStateModule(items));
    // A refusal is left in the return as EfileFail; a pass does not touch that field.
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
    // "0" is written first, so a failed request or any answer but the exact text true leaves the
    // customer marked as not returning.
    ModuleAccess::SetFieldText(federal, "TrustedCustomerCd", "0", 0);
    if (answer && *answer == "true") {
        ModuleAccess::SetFieldText(federal, "TrustedCustomerCd", "1", 0);
        return true;
    }
    return false;
}

void QueryTrustedCustomerCode(CTaxModuleManager& host, const std::string& prepId)
{
    CTaxModule* federal = host.GetFederalModule();
    // Without a federal module there is neither a number to ask about nor a field for the answer.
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
    // Whatever text the service answers is stored as the code; an empty or missing answer leaves
    // the "0" just written.
    if (answer && !answer->empty())
        ModuleAccess::SetFieldText(federal, "TrustedCustomerCd", answer->c_str(), 0);
}

void OnPageButton(CTaxApp& app, CTaxView& view, const std::string& button, const std::string& script)
{
    if (button == "IDC_CREATEEFFILE" || button == "IDC_CREATETRANSEFFILE") {
        Submit(app, view);
    } else if (button == "IDC_ENTEREFIN") {
        const std::string efin = NamedText("EFIN");
        // A wrong EFIN is reported and emptied, and the interview goes on without one. An empty
        // EFIN counts as wrong as well.
        if (!ValidEfin(efin)) {
            platform::MessageBox("You have entered an invalid EFIN.", kCaption, platform::MB_OK);
            SetText("EFIN", "");
        }
        view.Continue();
    } else if (button == "IDC_ENTERPTIN") {
        const std::string ptin = NamedText("PrepPTIN");
        // An empty PTIN is accepted. A wrong one keeps the user on the page, with the entry left
        // in place to be corrected.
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
        // All three buttons empty both PIN fields and set the date to today before the interview
        // moves on.
        SetText("eftpsspin", "");
        SetText("efspsspin", "");
        SetText("efdate", Today());
        view.Continue();
    } else if (button == "IDC_ADDEFATTACHMENT") {
        AddAttachment(app, view, script);
    } else if (button == "IDC_EFQUALIFY") {
        view.Continue();
    } else if (button == "IDC_CANCELEFILE" || button == "IDC_CHECKEFSTATES") {
        view.Continue();
    } else {
        // An unknown button is only logged; the interview stays where it is.
        Tax::Log(2, ("ProgramEfile::OnPageButton no answer for " + button).c_str());
    }
}

void Install(CTaxApp& app)
{
    // The handler keeps a reference to app, so the application has to live as long as pages can
    // call it.
    CTaxView::SetPageButtonHandler([&app](CTaxView& view, const std::string& button, const std::string& script) {
        OnPageButton(app, view, button, script);
    });
}

}  // namespace ProgramEfile
