/*
 * Shows an HTML page in a dialog where the user picks a PDF of a tax return, then converts it and
 * commits the reviewed values. OnPostForm sends each post to its handler; an import leaves its
 * data set in fields guarded by a mutex, and NotifyDialog has the dialog prepare the result and
 * write it to the data frame's file. The review comes back as a later post. A post may run on a
 * worker, which waits after each notice, so the dialog must answer with SignalReply, or call
 * Abandon before the browser ends.
 */
#include "imports/pdfdialog/CVellumgateBrowserDlg.h"

#include <QCoreApplication>
#include <QThread>
#include <optional>

#include "attachments/manager/AttachmentHost.h"
#include "attachments/manager/DocumentManager.h"
#include "foundation/constants/WindowMessages.h"
#include "foundation/log/ILogger.h"
#include "foundation/strings/JsString.h"
#include "foundation/strings/StrHelpers.h"
#include "html/browser/BrowserDlgServices.h"
#include "html/browser/BrowserMessage.h"
#include "html/browser/SharedPageIds.h"
#include "imports/pdfconvert/ImportFiles.h"
#include "imports/pdfdialog/PdfImportPage.h"
#include "imports/pdfdialog/PdfImportResources.h"
#include "imports/pdfimporter/PdfReturnImporter.h"
#include "imports/pdfmodel/PdfImportDataSet.h"
#include "interview/pages/qrml/QRMLPageHeader.h"
#include "modules/host/CTaxModule.h"
#include "modules/host/CTaxModuleManager.h"
#include "modules/interface/ICalcForm.h"
#include "modules/interface/IFormManager.h"
#include "modules/interface/ModuleConstants.h"
#include "platform/core/Prompt.h"
#include "practice/services/OnlineSession.h"
#include "platform/ui/MessageMapBuilder.h"
#include "view/controls/WaitCursor.h"

namespace {

// Without an application object the answer is false, and NotifyDialog then posts its message
// instead of sending it.
bool OnUserInterfaceThread()
{
    const QCoreApplication* app = QCoreApplication::instance();
    return app != nullptr && QThread::currentThread() == app->thread();
}

// Removes the field as well as reading it, because SubmitReview passes on whatever is left as
// review entries. The value is copied before the erase destroys it; a missing field gives an empty
// string.
std::string TakeField(HtmlBrowser::PostedFields& fields, const char* name)
{
    const auto found = fields.find(name);
    if (found == fields.end()) return {};
    std::string value = found->second;
    fields.erase(found);
    return value;
}

// Some copy of a federal form was typed into or imported (a linked child
// that is not listed does not count): an import would overwrite it.
bool HoldsEnteredData(CTaxModuleManager& host)
{
    CTaxModule* federal = host.GetFederalModule();
    IFormManager* forms = federal != nullptr ? federal->GetFormManager() : nullptr;
    // Without a federal module or its form manager there is nothing to overwrite, so the answer is
    // no.
    if (forms == nullptr) return false;
    using namespace CalcModule::CopyFlag;
    // Form ids run from 1 up to and including the count, while copy positions start at 0; the two
    // loops must not be made alike.
    for (std::int32_t form = 1, count = forms->GetFormCount(); form <= count; ++form) {
        const auto id = static_cast<std::uint16_t>(form);
        for (std::int32_t position = 0, copies = forms->GetCopyCount(id); position < copies; ++position) {
            ICalcForm* copy = forms->GetFormCopyAt(id, position);
            if (copy != nullptr && copy->HasFlag(UserModified | Imported | ImportCreated) && !copy->HasFlag(Unlisted))
                return true;
        }
    }
    return false;
}

}  // namespace

// ---- the browser ----

VellumgateBrowser::VellumgateBrowser(CTaxModuleManager& host, const ImportModel::ConvertLimits& limits)
    : host_(host), limits_(limits)
{
}

VellumgateBrowser::~VellumgateBrowser() = default;

// Both control fields are taken out before a handler sees the rest. A type that matches none runs
// no handler, but a close request still counts.
void VellumgateBrowser::OnPostForm(HtmlBrowser::PostedFields fields)
{
    const std::string type = TakeField(fields, "vg_type");
    const std::string close = TakeField(fields, "vg_close");
    // A worker's post has the page's spinner; the cursor belongs to the user-interface thread.
    std::optional<Controls::WaitCursor> waiting;
    if (OnUserInterfaceThread()) waiting.emplace();
    if (type == PdfImport::kPdfImportPost)
        ImportPdf(fields);
    else if (type == PdfImport::kDataImportPost)
        ImportFromReturn(fields);
    else if (type == PdfImport::kReviewPost)
        SubmitReview(fields);
    // Comes last, so the dialog gets the handler's own notices before it is told to close.
    if (close == "1") NotifyDialog(PdfImport::kNotifyClose, {});
}

void VellumgateBrowser::ImportPdf(const HtmlBrowser::PostedFields& fields)
{
    pdfImportHandled_ = true;
    const auto upload = fields.find("UPLOAD_DATA");
    if (upload == fields.end()) return;
    auto dataSet = std::make_unique<ImportModel::PdfImportDataSet>();
    // Stands until the file proves usable: a refused path, an unreadable file or one that is not a
    // PDF keeps this status and is still handed over, so the page gets a result to show.
    int status = PdfImport::kImportErrorBadFile;
    const std::string path = upload->second;
    std::string bytes;
    ImportModel::ReadFileResult read = ImportModel::ReadFileResult::CannotOpen;
    if (!PdfImport::IsChosenFile(path, ChosenFile()))
        // The page names a file; only the one the user picked is read.
        Tax::Log(2, ("VellumgateBrowser::ImportPdf refused a file the picker did not give: " + path).c_str());
    else
        read = ImportModel::ReadFileUpTo(path, limits_.maxFileBytes, bytes);
    const bool larger = read == ImportModel::ReadFileResult::TooLarge;
    // A file over the limit skips the PDF test and goes to the client without bytes. The success
    // set here is provisional; a failed upload replaces it below.
    if (larger || (read == ImportModel::ReadFileResult::Read && PdfImport::PdfReturnImporter::IsPdfData(bytes))) {
        status = PdfImport::kImportSuccessful;
        const auto software = fields.find("companyName");
        const std::string source = software != fields.end() ? std::string(software->second)
                                                            : std::string(PdfImport::kUnknownSoftware);
        OpenReturnReplyRecord record;
        // The client works on raw pointers to the data set and the record. Its scope ends before
        // the data set is moved on, and the record, declared first, outlives it.
        ImportModel::PdfConvertClient client(dataSet.get(), &record, limits_);
        // A file past the upload's limit is handed over by its path: the client tells the user.
        const bool uploaded = larger ? client.Upload(path, nullptr, 0, source)
                                     : client.Upload(path, bytes.data(), static_cast<long>(bytes.size()), source);
        if (!uploaded)
            status = client.IsWrongYear() ? PdfImport::kImportErrorWrongYear : PdfImport::kImportErrorGeneral;
    }
    const auto batch = fields.find("batchImport");
    // Batch has three states: -1 when the field is missing, 1 for "1" and 0 for anything else.
    // With -1 the importer's own setting is left alone.
    HandOver(std::move(dataSet), status, batch == fields.end() ? -1 : (batch->second == "1" ? 1 : 0));
}

void VellumgateBrowser::ImportFromReturn(const HtmlBrowser::PostedFields& fields)
{
    dataImportHandled_ = true;
    // The open return is read on the user-interface thread.
    const auto batch = fields.find("batchImport");
    // The null data set is the signal for TakePreparedResultForm to load one from the open return.
    HandOver(nullptr, PdfImport::kImportSuccessful, batch == fields.end() ? -1 : (batch->second == "1" ? 1 : 0));
}

// There is one pending place, so a second import handed over before the first is taken replaces
// it. The lock ends before the notice: the dialog's handler takes the same lock, and a worker
// holding it while waiting for the reply would block both.
void VellumgateBrowser::HandOver(std::unique_ptr<ImportModel::PdfImportDataSet> dataSet, int status, int batch)
{
    {
        const std::lock_guard lock(mutex_);
        pendingDataSet_ = std::move(dataSet);
        pendingStatus_ = status;
        pendingBatch_ = batch;
        pendingImport_ = true;
    }
    NotifyDialog(PdfImport::kNotifyPrepareImport, {});
}

// Takes the pending import out under the lock and prepares it after release, so the slow part
// holds nobody up. Clearing the flag means an import is prepared once; with nothing pending the
// result is empty text.
std::string VellumgateBrowser::TakePreparedResultForm()
{
    std::unique_ptr<ImportModel::PdfImportDataSet> dataSet;
    int status = 0;
    int batch = -1;
    {
        const std::lock_guard lock(mutex_);
        if (!pendingImport_) return {};
        pendingImport_ = false;
        dataSet = std::move(pendingDataSet_);
        status = pendingStatus_;
        batch = pendingBatch_;
    }
    if (!dataSet) {
        dataSet = std::make_unique<ImportModel::PdfImportDataSet>();
        dataSet->LoadFromReturn(&host_, ImportModel::PdfImportDataSet::kOriginReturn);
    }
    PdfImport::PdfReturnImporter importer(&host_, dataSet.get());
    if (batch >= 0) importer.SetBatch(batch);
    importer.Prepare(status);
    // The importer ends with this call and only its entries live on, as form text. SubmitReview
    // therefore builds a new importer from the posted fields and needs no data set.
    return PdfImport::ResultForm(importer.GetEntries());
}

void VellumgateBrowser::SubmitReview(const HtmlBrowser::PostedFields& fields)
{
    reviewSubmitted_ = true;
    PdfImport::PdfReturnImporter::Entries entries;
    for (const auto& [name, value] : fields) entries.emplace(name, value);
    PdfImport::PdfReturnImporter importer(&host_, nullptr);
    importer.Commit(entries);
    const auto skip = fields.find("skipReview");
    // Both bits travel in one message, so the dialog notes the skipped review before it ends.
    if (skip != fields.end() && skip->second == "1")
        NotifyDialog(PdfImport::kNotifySkipReview | PdfImport::kNotifyClose, {});
}

void VellumgateBrowser::NotifyDialog(unsigned bits, const std::string& text)
{
    const platform::ui::WindowHandle dialog = dialog_.load();
    if (dialog == platform::ui::WindowHandle::None) return;
    // The text goes on the heap because a posted message is read later, in another thread. The
    // receiver owns it once it has accepted the message; other notices carry null.
    auto* payload = (bits & PdfImport::kNotifyResultForm) != 0 ? new std::string(text) : nullptr;
    const auto lParam = reinterpret_cast<platform::ui::LPARAM>(payload);
    if (OnUserInterfaceThread()) {
        // OnVellumgateNotify returns 1 once it has taken the text, so a 0 means nobody did and it
        // is freed here. Waiting for a reply on this thread would block the handler that gives it.
        if (platform::ui::SendMessage(dialog, WindowMessage::VellumgateNotify, bits, lParam) == 0) delete payload;
        return;
    }
    {
        const std::lock_guard lock(mutex_);
        if (abandoned_) {
            delete payload;
            return;
        }
        // Must be cleared before the message is posted: a quick reply could otherwise be wiped
        // out, and the wait below would not end.
        replySet_ = false;
    }
    // A message that was not queued brings no reply, so the text is freed and the wait skipped.
    if (!platform::ui::PostMessage(dialog, WindowMessage::VellumgateNotify, bits, lParam)) {
        delete payload;
        return;
    }
    {
        std::unique_lock lock(mutex_);
        // The condition also covers a reply that came before the wait began, and a dialog that is
        // going away.
        replied_.wait(lock, [this] { return replySet_ || abandoned_; });
    }
    // A sign-in the upload brought up ends before the worker goes on.
    Tax::OnlineSession().WaitForSignIn();
}

// The flag is set under the lock so that a worker between testing it and falling asleep cannot
// miss the wake-up.
void VellumgateBrowser::SignalReply()
{
    {
        const std::lock_guard lock(mutex_);
        replySet_ = true;
    }
    replied_.notify_all();
}

// Clearing the handle stops later notices at once; the flag catches a worker that had already read
// the handle or is waiting. Nothing here sets the flag back, so this is for the end of the dialog
// only.
void VellumgateBrowser::Abandon()
{
    dialog_ = platform::ui::WindowHandle::None;
    {
        const std::lock_guard lock(mutex_);
        abandoned_ = true;
    }
    replied_.notify_all();
}

void VellumgateBrowser::SetChosenFile(const std::string& path)
{
    const std::lock_guard lock(mutex_);
    chosenFile_ = path;
}

// Returns a copy made under the lock, since the dialog may choose another file while a worker
// compares the path.
std::string VellumgateBrowser::ChosenFile() const
{
    const std::lock_guard lock(mutex_);
    return chosenFile_;
}

// ---- the dialog ----

CVellumgateBrowserDlg::CVellumgateBrowserDlg(CTaxModuleManager& host, QWidget* parent,
                                             ImportModel::ConvertLimits limits)
    : CTaxBrowserDlg(parent), host_(host), limits_(limits)
{
    setObjectName(QStringLiteral("CVellumgateBrowserDlg"));
    m_bPrintButton = false;
    m_bCloseButton = false;
    SetMinTrackSize(725, 800);
    Browser()->SetDialogHandle(Handle());
}

CVellumgateBrowserDlg::~CVellumgateBrowserDlg()
{
    // A worker still waiting for this dialog goes on (and sends nothing more)
    // before the browser ends, which waits for it.
    Browser()->Abandon();
}

VellumgateBrowser* CVellumgateBrowserDlg::Browser()
{
    // The cast holds because CreateBrowser makes this type; a change there must be followed here.
    return static_cast<VellumgateBrowser*>(GetBrowser());
}

bool CVellumgateBrowserDlg::WasReviewSubmitted()
{
    return Browser()->WasReviewSubmitted();
}

// Call it before the dialog opens: OnInitDialog and BuildPage read these values once, and an empty
// path means no batch.
void CVellumgateBrowserDlg::SetBatchImport(const std::string& path, const std::string& sourceSoftware, bool skipReview)
{
    batchFile_ = path;
    sourceSoftware_ = sourceSoftware;
    skipReview_ = skipReview;
}

CTaxBrowser* CVellumgateBrowserDlg::CreateBrowser()
{
    return new VellumgateBrowser(host_, limits_);
}

// The three part pages are finished first and then put into the main page in place of its include
// lines; the main page is prepared last, with the parts already inside.
std::string CVellumgateBrowserDlg::BuildPage()
{
    using namespace PdfImport;
    Html::HtmlPageFile select;
    select.LoadFromResource(kSelectTemplate);
    select.ReplaceNoCase("<%= cLastTaxYear %>", "2015");
    select.ReplaceNoCase("../../formvale.dll/Vellumgate", "vg_dataframe.htm[async]");
    select.ReplaceNoCase("<a class=\"novisit\" onclick=\"openHelpWindow('glossary:PDF'); return false;\" href=\"#\">",
                         "<a href=\"http://file.PDF_GLOSSARY\">");
    select.ReplaceNoCase("enctype=\"multipart/form-data\"", "");
    select.PrepareTemplate();
    if (!batchFile_.empty()) select.Append(BatchStartScript(batchFile_, sourceSoftware_, skipReview_));

    Html::HtmlPageFile review;
    review.LoadFromResource(kReviewTemplate);
    review.ReplaceNoCase("<%= cLastTaxYear %>", "2015");
    review.ReplaceNoCase("../../formvale.dll/Vellumgate", "");
    // The order matters: the online message gives up the plain id first, then the desktop one
    // takes it. Reversed, the desktop message could be renamed along with the online one.
    review.ReplaceNoCase("id=\"importErrorUnknown\"", "id=\"importErrorUnknown_online\"");
    review.ReplaceNoCase("id=\"importErrorUnknown_desktop\"", "id=\"importErrorUnknown\"");
    review.PrepareTemplate();

    Html::HtmlPageFile success;
    success.LoadFromResource(kSuccessTemplate);

    Html::HtmlPageFile main;
    main.LoadFromResource(kMainTemplate);
    main.InsertScriptResource(Html::SharedPageIds::kJQueryScript);
    main.InsertScriptResource(kPageScript);
    main.ReplaceNoCase("<%=cJSDir%>", "");
    main.ReplaceNoCase("<%= vg_over %>", HoldsEnteredData(host_) ? "1" : "0");
    main.ReplaceNoCase("<!--#include file=\"vg_select.asp\"-->", select.GetText());
    main.ReplaceNoCase("<!--#include file=\"vg_review.asp\"-->", review.GetText());
    main.ReplaceNoCase("<!--#include file=\"vg_success.asp\"-->", success.GetText());
    main.SetIframeSource("dataFrame", kDataFrameName);
    // The page header's inputs, as every interview page carries them: the
    // page's scripts read where they run and what the program allows.
    main.ReplaceNoCase("</body>", QRMLPageHeader(host_).Build() + "</body>");
    main.PrepareTemplate();
    return main.GetText();
}

bool CVellumgateBrowserDlg::OnInitDialog()
{
    CTaxBrowserDlg::OnInitDialog();
    setWindowTitle(QString::fromStdString(batchFile_));
    // Set before the page loads, because the batch script names this file and ImportPdf refuses a
    // path that was not chosen.
    Browser()->SetChosenFile(batchFile_);

    siteSheet_.LoadFromResource(PdfImport::kSiteStyleSheet);
    siteSheet_.PrepareTemplate();
    siteSheet_.WriteToTempFile("quorin.min.css");
    bootstrapSheet_.WriteSharedSheet(Html::SharedPageIds::kBootstrapStyles);

    const std::string page = BuildPage();
    // Writes an empty result first, so the page's frame finds a file when it loads.
    WriteDataFrame({});
    GetBrowser()->LoadHTML(page);
    return true;
}

void CVellumgateBrowserDlg::WriteDataFrame(const std::string& text)
{
    // The member is used again for each result; without clearing, the new document would follow
    // the old one.
    dataFrame_.Clear();
    dataFrame_.Append(PdfImport::DataFrameDocument(text));
    dataFrame_.WriteToTempFile(PdfImport::kDataFrameName);
}

void CVellumgateBrowserDlg::ReloadDataFrame()
{
    // A new query each time, so the frame loads the newest file.
    static int reloads = 0;
    // The address keeps the file's name before the query, as in "?t=1", so OnBeforeNavigate still
    // recognises it and lets the frame load.
    GetBrowser()->ExecScript("(function(){var f=document.getElementById('dataFrame');if(f)f.src=" +
                             Tax::JsStringLiteral(std::string(PdfImport::kDataFrameName) + "?t=" +
                                                  std::to_string(++reloads)) +
                             ";})();");
}

void CVellumgateBrowserDlg::OnCloseRequest()
{
    // The post lock is held while a post is handled: an upload is not cut short.
    if (!GetBrowser()->WaitForPostForm(0)) return;
    // When the engine has a message to show, the dialog ends directly instead of relying on the
    // page's script.
    if (!GetBrowser()->EngineMessage().isEmpty()) {
        EndDialog(0);
        return;
    }
    // This only asks the page; the dialog ends when a notice with the close bit arrives.
    GetBrowser()->ExecScript("Vellumgate.onClose();");
}

void CVellumgateBrowserDlg::ChooseFile()
{
    platform::FileDialogRequest request;
    request.open = true;
    request.title = "Select your 2015 tax return PDF";
    request.defaultExtension = "pdf";
    request.filter = "PDF Files (*.pdf)|*.pdf|All Files (*.*)|*.*||";
    const std::vector<std::string> chosen = platform::ChooseFiles(request);
    // A cancelled picker keeps the earlier choice.
    if (chosen.empty() || chosen.front().empty()) return;
    // The browser must know the file before the page does, or a post sent at once would be
    // refused.
    Browser()->SetChosenFile(chosen.front());
    GetBrowser()->ExecScript("Vellumgate.onFileChosen(" + Tax::JsStringLiteral(chosen.front()) + ");");
}

// A return of 1 means the address was dealt with here and is not loaded; 0 lets the load go on.
// Special words such as PDF_CHOOSE serve as commands from the page's links.
int CVellumgateBrowserDlg::OnBeforeNavigate(const std::string& address, int frame)
{
    if (address == "about:blank") return 1;
    if (StrEqualNoCase(address, "PDF_GLOSSARY") || StrEqualNoCase(address, "glossary:PDF")) {
        // The glossary at its entry for PDF, with the instructions' glossary
        // as the help context (not the book's first page).
        Html::DialogLinks::HelpLink link;
        link.kind = Html::DialogLinks::HelpLink::Kind::InstructionsLink;
        link.book = "FEDERAL INSTRUCTIONS";
        link.topic = "Tax Glossary";
        link.link = "glossary:PDF";
        Html::BrowserDlgServices().OpenHelpLink(link);
        return 1;
    }
    if (StrEqualNoCase(address, "PDF_CHOOSE")) {
        // After the page's call has returned: the picker is modal.
        GetBrowser()->RunAfterCall([this] { ChooseFile(); });
        return 1;
    }
    if (StrContainsNoCase(address, PdfImport::kDataFrameName)) {
        // The data frame loads its page; the review's post, handled already,
        // reloads the frame instead of leaving the page.
        if (frame != 0) return 0;
        ReloadDataFrame();
        return 1;
    }
    return CTaxBrowserDlg::OnBeforeNavigate(address, frame);
}

platform::ui::LRESULT CVellumgateBrowserDlg::OnVellumgateNotify(platform::ui::WPARAM bits, platform::ui::LPARAM text)
{
    // Takes ownership before anything else, so the text is freed whichever bits are set.
    const std::unique_ptr<std::string> form(reinterpret_cast<std::string*>(text));
    if ((bits & PdfImport::kNotifyPrepareImport) != 0) WriteDataFrame(Browser()->TakePreparedResultForm());
    if ((bits & PdfImport::kNotifyResultForm) != 0 && form) WriteDataFrame(*form);
    if ((bits & PdfImport::kNotifySkipReview) != 0) skipReview_ = true;
    if ((bits & PdfImport::kNotifyClose) != 0) EndDialog(0);
    // Comes after all the work, because the waiting worker goes on as soon as it is signalled and
    // relies on the result file being written.
    Browser()->SignalReply();
    return 1;
}

platform::ui::LRESULT CVellumgateBrowserDlg::OnAsyncPostDone(platform::ui::WPARAM pending, platform::ui::LPARAM)
{
    // The post's answer is in the data frame's file: the frame, not the page, loads it.
    TakePendingNavigation(pending);
    ReloadDataFrame();
    return 0;
}

const platform::ui::MessageMap& CVellumgateBrowserDlg::GetMessageMap() const
{
    // Built once and laid over the base dialog's map, so messages not listed here still reach the
    // base class.
    static const platform::ui::MessageMap map =
        platform::ui::MessageMapBuilder<CVellumgateBrowserDlg>(CTaxBrowserDlg::GetMessageMap())
            .ON_MESSAGE(WindowMessage::VellumgateNotify, &CVellumgateBrowserDlg::OnVellumgateNotify)
            .ON_MESSAGE(WindowMessage::PostFormDone, &CVellumgateBrowserDlg::OnAsyncPostDone)
            .Build();
    return map;
}

void OpenReturnReplyRecord::RecordTempFile(const std::string& fileName)
{
    // Passes the converter's temporary file names on to the open return's document manager.
    Attachments::OpenReturnManager().RecordTempFile(fileName);
}
