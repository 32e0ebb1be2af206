/*
 * Shows and saves the line items and note behind one form field in an HTML dialog.
 * OpenLineItemDetails writes the current details as a frame page, then runs the dialog on an outer
 * page whose script copies the table out of that hidden frame. The page's buttons post to
 * CDetailsBrowser::OnPostForm, which saves, cancels or asks for help, while its attachment panels
 * get their HTML and edits through AttachmentCall. The dialog keeps the field's address, and the
 * browser looks the field up from it for each save. OpenLineItemDetails marks the form copy
 * changed only on the result kSaved.
 */
#include "forms/details/CDetailsDlg.h"

#include <sstream>

#include "attachments/manager/AttachmentHost.h"
#include "attachments/manager/DocumentManager.h"
#include "attachments/pages/PageFragments.h"
#include "attachments/pages/PageProtocol.h"
#include "attachments/pages/PageResourceIds.h"
#include "attachments/review/ImageImport.h"
#include "html/browser/BrowserServices.h"
#include "html/browser/ResourceReferences.h"
#include "html/browser/SharedPageIds.h"
#include "modules/host/CTaxModule.h"
#include "modules/host/CTaxModuleManager.h"
#include "modules/interface/IFormManager.h"

#include "forms/donationcheck/DonationValueCheck.h"
#include "forms/edit/EntryServices.h"
#include "forms/overrides/COverrideDlg.h"
#include "foundation/constants/CommandIds.h"
#include "foundation/log/ILogger.h"
#include "foundation/misc/AmountMath.h"
#include "foundation/services/AppServices.h"
#include "foundation/strings/StrHelpers.h"
#include "html/browser/PageFile.h"
#include "modules/interface/ICalcField.h"
#include "modules/interface/ICalcForm.h"
#include "modules/interface/ModuleConstants.h"
#include "platform/core/Prompt.h"

namespace {

namespace FieldFlag = CalcModule::FieldFlag;
namespace FieldKind = CalcModule::FieldKind;

// The template's iframe asks for this same name in its src, so the two must change together.
constexpr const char* kFrameName = "frmDetails.htm";

// The page's own script: the frame's table and note are taken into the
// form, the running total follows the amounts, rows are added up to the
// most a field keeps, and the buttons post the form with their action.
constexpr const char* kPageTemplate = R"PAGE(<!DOCTYPE html>
<html><head><meta charset="utf-8"><title>Details</title>
<style>
body { font-family: sans-serif; font-size: 13px; margin: 8px; }
table.details_table { border-collapse: collapse; }
table.details_table th { text-align: left; padding: 2px 4px; }
table.details_table td { padding: 1px 2px; }
/* The amounts stay in view beside the descriptions in the dialog's width. */
table.details_table input[name^="txtDescr_"] { width: 30em; max-width: 60vw; }
.details-field-amount { text-align: right; }
#totalLine { margin: 6px 0; font-weight: bold; }
#buttons { margin-top: 8px; }
#attachments ul { list-style: none; padding-left: 0; }
#attachments img { max-width: 60px; max-height: 60px; vertical-align: middle; }
</style>
<script type="text/javascript" src="%JQUERY%"></script>
<script type="text/javascript" src="%PANESCRIPT%"></script>
<script>
var bDesktop = true;
var nKind = %KIND%;
function amountOf(text) {
  var t = String(text).replace(/[$,\s]/g, '');
  if (t === '' || t === '-' || t === '.') return 0;
  var negative = t.charAt(0) === '-';
  if (negative) t = t.substring(1);
  var parts = t.split('.');
  var whole = parseInt(parts[0] || '0', 10) || 0;
  var cents = nKind == 2 ? 0 : parseInt(((parts[1] || '') + '00').substring(0, 2), 10) || 0;
  var value = whole * 100 + cents;
  return negative ? -value : value;
}
function formatTotal(cents) {
  if (nKind == 2) return String(Math.trunc(cents / 100));
  var negative = cents < 0; if (negative) cents = -cents;
  var whole = Math.floor(cents / 100), rest = cents % 100;
  var text = String(whole).replace(/\B(?=(\d{3})+(?!\d))/g, ',') + '.' + (rest < 10 ? '0' : '') + rest;
  return (negative ? '-' : '') + text;
}
function calcTotal() {
  var sum = 0;
  var inputs = document.querySelectorAll('input.details-field-amount');
  for (var i = 0; i < inputs.length; ++i) sum += amountOf(inputs[i].value);
  document.getElementById('total').textContent = formatTotal(sum);
}
function rowCount() { return document.querySelectorAll('#tableArea tr[id^=body]').length; }
function addRow() {
  var n = rowCount();
  if (n >= %MAXLINES%) return;
  var last = document.getElementById('body' + n);
  if (!last) return;
  var row = last.cloneNode(true);
  row.id = 'body' + (n + 1);
  var inputs = row.querySelectorAll('input');
  for (var i = 0; i < inputs.length; ++i) {
    inputs[i].name = inputs[i].name.replace(/_\d+$/, '_' + (n + 1));
    if (inputs[i].id) inputs[i].id = inputs[i].name;
    inputs[i].value = '';
  }
  last.parentNode.appendChild(row);
  document.getElementById('nRows').value = n + 1;
}
function onFieldFocus(e) {
  var row = e.target.closest ? e.target.closest('tr') : null;
  if (row && row.id === 'body' + rowCount()) addRow();
}
function loadFrame() {
  var frame = document.getElementById('detailsFrame');
  var doc = frame.contentDocument;
  if (doc) {
    var table = doc.getElementById('detailsDiv');
    if (table) document.getElementById('tableArea').innerHTML = table.outerHTML;
    var rows = doc.getElementById('nRows');
    if (rows) document.getElementById('nRows').value = rows.value;
    var note = doc.getElementById('details-comments');
    if (note) document.getElementById('txtNote').value = note.value;
  }
  var area = document.getElementById('tableArea');
  area.addEventListener('input', calcTotal);
  area.addEventListener('focusin', onFieldFocus);
  calcTotal();
  reloadAttachments();
  var first = document.querySelector('#tableArea input[type=text]');
  if (first) first.focus(); else document.getElementById('txtNote').focus();
  document.body.setAttribute('data-ready', '1');
}
function postDetails(action) {
  var count = window.external && window.external.CTB_DoAttachmentFunction
      ? window.external.CTB_DoAttachmentFunction('assocCount', '') : '0';
  document.getElementById('cmdAction').value = action + '&assocCount=' + (count || '0');
  var form = document.getElementById('frmDetails');
  form.action = 'DetailsFrame.htm' + action;
  form.submit();
}
// The attachments of the field and of the return: the My Images panel, the
// field's own list and the details of the one chosen, each asked of the
// program afresh.
function panelCall(name, argument) {
  if (!window.external || !window.external.CTB_DoAttachmentFunction) return '';
  return window.external.CTB_DoAttachmentFunction(name, argument) || '';
}
function reloadAttachments() {
  document.getElementById('topLeftImageList').innerHTML = panelCall('reloadTopLeft', '');
  document.getElementById('navArea').innerHTML = panelCall('reloadRightNav', '');
}
function showImageList(listId, index) {
  jQuery('#image-tags').hide();
  jQuery('ul.image-list', '#navArea').hide();
  jQuery('input[id^="src-' + index + '-"]').each(function () {
    if (this.value.indexOf('res://') !== 0) panelCall('WriteAttachmentToTmp', this.name);
    var image = document.getElementById('img-' + index + '-' + this.name);
    if (image) image.src = this.value;
  });
  jQuery('#' + listId).show();
}
function showImageTags(listId) { jQuery('#' + listId).hide(); jQuery('#image-tags').show(); }
function showImage(key) {
  panelCall('ShowImage', key);
  reloadAttachments();
  document.getElementById('imageDetails').innerHTML = panelCall('loadDetails', key);
}
function addAssociation(key) { panelCall('DoImport', key); reloadAttachments(); }
function showImportImages() { panelCall('DoImport', ''); reloadAttachments(); }
function showWhatAreImages() { panelCall('ShowWhatAreImages', ''); }
function suppressValidation() { document.getElementById('suppressValidation').value = 'true'; }
</script></head>
<body onload="loadFrame()">
<form id="frmDetails" name="frmDetails" method="post" action="DetailsFrame.htm/save" onsubmit="return true;">
<input type="hidden" name="cmdAction" id="cmdAction" value="">
<input type="hidden" name="nRows" id="nRows" value="20">
<input type="hidden" name="InitTotal" id="InitTotal" value="%INITTOTAL%">
<input type="hidden" name="hidCurFieldType" value="%KIND%">
<input type="hidden" name="suppressValidation" id="suppressValidation" value="false">
<div id="fieldName">%FIELD%</div>
<div id="tableArea"></div>
<div id="totalLine">Total: <span id="total"></span></div>
<div><label for="txtNote">Note</label><br>
<textarea id="txtNote" name="txtNote" rows="4" cols="76" maxlength="2048"></textarea></div>
<div id="buttons">
<button type="button" id="btnSave" onclick="postDetails('/save')">Save and Close</button>
<button type="button" id="btnCancel" onclick="postDetails('/closeDetails')">Cancel</button>
<button type="button" id="btnHelp" onclick="postDetails('/Help')">Help</button>
</div>
</form>
<div id="attachments">
<div id="topLeftImageList"></div>
<div id="navArea"></div>
<div id="imageView-details-list"><div id="imageDetails"></div></div>
</div>
<iframe id="detailsFrame" src="frmDetails.htm" style="display:none"></iframe>
</body></html>
)PAGE";

// The details dialog's questions to the user.
class DialogPrompts : public Forms::IDetailsPrompts {
public:
    // The parent is borrowed, not owned. OnPostForm makes this object on its stack with the dialog
    // as parent, so the parent outlives it.
    explicit DialogPrompts(QWidget* parent) : parent_(parent) {}
    void ShowOverrideWarning() override
    {
        CMiniOverrideDlg warning(parent_);
        warning.DoModal();
    }
    void ShowMessage(const std::string& text) override
    {
        platform::MessageBox(text, "Quorin", platform::MB_OK | platform::MB_ICONEXCLAMATION);
    }

private:
    QWidget* parent_;
};

}  // namespace

// Both references must outlive the browser; CreateBrowser passes the dialog itself and the host
// the dialog was given.
CDetailsBrowser::CDetailsBrowser(CDetailsBrowserDlg& dialog, CTaxModuleManager& host) : dialog_(dialog), host_(host)
{
}

void CDetailsBrowser::OnPostForm(HtmlBrowser::PostedFields fields)
{
    // The page puts the button's action in cmdAction with the attachment count behind it, as in
    // "/save&assocCount=2". Cancel and Help leave early below, and any other action is handled as
    // a save.
    const Forms::DetailsPost post = Forms::ReadDetailsPost(fields);
    if (post.action == "/closeDetails") {
        // The value 2 stands for the page's Cancel; OnBeforeNavigate looks for it when the form's
        // closeDetails address comes by.
        dialog_.EndDialog(2);
        return;
    }
    if (post.action == "/Help") {
        // The program help, as F1 over the dialog: its topic is the dialog's.
        Tax::AppServices().PostCommand(ProgramCommand::ProgramHelp);
        return;
    }
    // Built for this one post from the address the dialog keeps. If the field is not found, the
    // post ends without a save and the dialog stays open.
    Forms::FieldDetails details(host_, dialog_.FieldRef());
    if (details.Field() == nullptr)
        return;
    // Details saved over the donation assistant's value overwrite it: the
    // user says so first, or the page stays as typed.
    if (Forms::DonationValueCheck(host_, *details.Field()) &&
        platform::MessageBox(Forms::kDonationOverwriteQuestion, "Quorin",
                             platform::MB_YESNO | platform::MB_ICONQUESTION) != platform::IDYES)
        return;
    // Details tied to attachments stay when every line and the note go.
    const bool deleteWhenEmpty = post.attachmentCount <= 0;
    // One object fills two of SaveFromPost's parameters, and like the prompts below it lives only
    // for this call.
    Forms::ProgramEntryServices services(&host_);
    DialogPrompts prompts(&dialog_);
    // A save that returns false leaves the dialog open with the rows as typed. The acknowledgement
    // is a member of the browser, so it carries over from a refused save to the next one in the
    // same dialog.
    if (details.SaveFromPost(post, deleteWhenEmpty, overrideAcknowledged_, prompts, services, services))
        dialog_.EndDialog(CDetailsBrowserDlg::kSaved);
}

std::string CDetailsBrowser::CTB_DoAttachmentFunction(const std::string& function, const std::string& argument)
{
    if (function == "CheckOverride") {
        Forms::FieldDetails details(host_, dialog_.FieldRef());
        ICalcField* field = details.Field();
        if (field == nullptr)
            return {};
        const int kind = field->GetKind();
        // Asks whether a save would overwrite a calculated value: the field must be an amount or
        // integer with Calculated set and neither DefaultCalc nor Overridden. Such a field answers
        // "True" until the warning has been acknowledged, and the empty string from then on.
        const bool needs = field->HasFlag(FieldFlag::Calculated) != 0 &&
                           field->HasFlag(FieldFlag::DefaultCalc | FieldFlag::Overridden) == 0 &&
                           (kind == FieldKind::Amount || kind == FieldKind::Integer);
        return needs && !overrideAcknowledged_ ? "True" : "";
    }
    return AttachmentCall(function, argument);
}

std::string CDetailsBrowser::AttachmentCall(const std::string& function, const std::string& argument)
{
    // Fetched for each call and not kept in a member, so an answer comes from the manager that is
    // current at that moment.
    Attachments::DocumentManager& manager = Attachments::OpenReturnManager();
    const FormRec& field = dialog_.FieldRef();
    // The page asks for this just before it posts and sends it back as assocCount. With "0"
    // OnPostForm lets emptied details be deleted; with "2" they are kept.
    if (function == "assocCount")
        return std::to_string(Forms::FieldAttachmentCount(manager, field));
    // During an import the link is made through the manager handed to the callback, not the one
    // fetched above. The answer is empty because the script redraws both panels itself afterwards.
    if (function == "DoImport") {
        // With a key, an attachment already kept is linked; without, the
        // import is the help pane's, each new file linked to the field.
        if (!argument.empty())
            Forms::LinkAttachmentToField(host_, manager, argument, field);
        else
            Attachments::ImportIntoOpenReturn([&](Attachments::DocumentManager& into, const std::string& key) {
                Forms::LinkAttachmentToField(host_, into, key, field);
            });
        return {};
    }
    if (function == "ShowImage") {
        // Choosing an image also links it to the field. An existing link is left alone, so
        // choosing the same image again adds nothing.
        Forms::LinkAttachmentToField(host_, manager, argument, field);
        return AttachmentCall("reloadTopLeft", {});
    }
    if (function == "loadDetails") {
        std::ostringstream out;
        Attachments::BuildDetailsPane(out, manager, argument);
        return out.str();
    }
    if (function == "WriteAttachmentToTmp") {
        manager.extractAttachment(argument);
        return {};
    }
    if (function == "reloadTopLeft") {
        std::ostringstream out;
        Attachments::BuildAssociatedList(out, manager, field);
        return out.str();
    }
    if (function == "reloadRightNav")
        return Attachments::BuildImagesPanel(manager, false);
    if (function == "ShowWhatAreImages") {
        HtmlBrowser::BrowserServices().HandleHelpLink("topic:program help/Image Attachments");
        return {};
    }
    // The edits of one attachment, open and delete: as in the document pane.
    return Attachments::AnswerPaneCall(manager, function, argument);
}

CDetailsBrowserDlg::CDetailsBrowserDlg(CTaxModuleManager& host, const FormRec& field, QWidget* parent)
    : CTaxBrowserDlg(parent), host_(host), field_(field)
{
    setObjectName(QStringLiteral("CDetailsBrowserDlg"));
    m_strTitle = "Details";
    // The page brings its own Save and Close, Cancel and Help buttons, so the base's print and
    // close buttons are turned off.
    m_bPrintButton = false;
    m_bCloseButton = false;
    SetMinTrackSize(740, 790);
}

CDetailsBrowserDlg::~CDetailsBrowserDlg() = default;

CTaxBrowser* CDetailsBrowserDlg::CreateBrowser() { return new CDetailsBrowser(*this, host_); }

// The unchecked cast relies on CreateBrowser making a CDetailsBrowser.
CDetailsBrowser* CDetailsBrowserDlg::Browser() { return static_cast<CDetailsBrowser*>(GetBrowser()); }

bool CDetailsBrowserDlg::OnInitDialog()
{
    // The browser gets the address of the dialog's own copy of the record, which does not depend
    // on the caller's. It is set before the base's initialization goes on.
    GetBrowser()->SetFieldRef(&field_);
    return CTaxBrowserDlg::OnInitDialog();
}

// The base's OnOK is deliberately not called: a save has to go through the page's post, which
// alone carries the typed rows.
void CDetailsBrowserDlg::OnOK() {}

void CDetailsBrowserDlg::OnCancel()
{
    if (platform::MessageBox("Are you sure you want to close this window? \r\nIn order to ensure your Details data is "
                             "saved properly, please use the \"Close\" button.\r\n\r\n Press OK to continue, or "
                             "Cancel to stay on the current page.",
                             "Details", platform::MB_OKCANCEL | platform::MB_ICONQUESTION) != platform::IDOK)
        return;
    // Sets the page's hidden suppressValidation field to "true" while the page is still up, before
    // the base's OnCancel closes the dialog.
    GetBrowser()->ExecScript("suppressValidation();");
    CTaxBrowserDlg::OnCancel();
}

int CDetailsBrowserDlg::OnBeforeNavigate(const std::string& address, int)
{
    // Returning 1 cancels a navigation and 0 lets it go on, so a blank page does not take the
    // place of the details page.
    if (address == "about:blank")
        return 1;
    if (address.find("closeDetails") != std::string::npos) {
        // Holds only when OnPostForm has already ended the dialog with 2 and the modal loop is
        // still running; kClosed then replaces the 2. Neither value is kSaved, so the caller marks
        // nothing as changed.
        if (IsRunningModal() && Result() == 2)
            EndDialog(kClosed);
        return 1;
    }
    // The form's targets are addresses such as "DetailsFrame.htm/save", which exist only to carry
    // the post to OnPostForm. Cancelling them keeps the page and its typed rows on screen after
    // Help or a refused save.
    if (address.find("Help") != std::string::npos || address.find("save") != std::string::npos)
        return 1;
    return 0;
}

namespace Forms {

int FieldAttachmentCount(const Attachments::ImageManager& manager, const FormRec& field)
{
    FormRec copy = field;
    // The search goes by form, so the field id is cleared, in a copy because the caller's record
    // is const. The exact field is matched in the loop below.
    copy.fieldId = 0;
    std::vector<Attachments::ImageAttachment> found;
    manager.FindAttachmentsForForm(copy, found);
    // Links are counted, not attachments. For copy 2, field 40, one attachment linked there and
    // another linked both there and to copy 1 give 2, since the link to copy 1 fails the copy
    // test.
    int count = 0;
    for (const Attachments::ImageAttachment& attachment : found)
        for (const Attachments::ImageAssociation& association : attachment.Associations())
            if (association.copyId == field.copyNumber && association.fieldIndex == field.fieldId)
                ++count;
    return count;
}

bool LinkAttachmentToField(CTaxModuleManager& host, Attachments::DocumentManager& manager, const std::string& key,
                           const FormRec& field)
{
    const Attachments::ImageAttachment* attachment = manager.FindAttachment(key);
    CTaxModule* module = host.GetModuleAt(field.moduleIndex);
    // A missing module leaves forms null, so the test below covers it as well and module can be
    // used without a check after that.
    IFormManager* forms = module != nullptr ? module->GetFormManager() : nullptr;
    if (attachment == nullptr || forms == nullptr)
        return false;
    // Zero-filled, so a lookup that writes nothing leaves empty text and not stray bytes.
    char formName[64] = {};
    char formTitle[256] = {};
    forms->GetFormName(formName, sizeof formName, field.formId);
    forms->GetFormTitle(formTitle, sizeof formTitle, field.formId);
    char fieldName[64] = {};
    forms->GetFieldName(fieldName, sizeof fieldName, field.formId, field.fieldId);
    // Linked once: the same field again changes nothing.
    for (const Attachments::ImageAssociation& association : attachment->Associations())
        if (association.moduleName == module->GetName() && association.formName == formName &&
            association.copyId == field.copyNumber && association.fieldIndex == field.fieldId)
            return true;
    // Copy 1 of a form titled "Income" becomes "Income (1)". This is only a label: the duplicate
    // test above goes by module name, form name, copy and field.
    const std::string description = std::string(formTitle) + " (" + std::to_string(field.copyNumber) + ")";
    manager.AddAssociationAndSave(key, description, module->GetName(), {}, fieldName, formName, field.copyNumber,
                                  field.fieldId);
    // Reached only when a link was added; one that was already there returns earlier and does not
    // mark the return modified.
    Attachments::AttachmentHost().SetModified();
    return true;
}

std::string DetailsPageHtml(const FieldDetails& details)
{
    ICalcField* field = details.Field();
    const int kind = field != nullptr ? field->GetKind() : 0;
    // Sums the saved lines for the page's InitTotal field, which stays empty for kinds other than
    // amount and integer. The total the user sees is worked out by the page's calcTotal from the
    // inputs.
    std::int64_t total = 0;
    for (const LineItemDetails::Record& line : details.ReadLines())
        total = Tax::AmountMath::Add(total, line.amount);
    // Works on a copy, as the markers are replaced in place. A marker left unfilled would reach
    // the browser as it stands, and a bare %KIND% in the script would keep it from parsing.
    std::string page = kPageTemplate;
    // Also decides how the script reads amounts, which it adds up in hundredths. "-1,234.5"
    // becomes -123450 and is shown as -1,234.50; with kind 2 the cents are dropped, giving
    // -123400, shown as -1234.
    StrReplaceAll(page, "%KIND%", std::to_string(kind));
    // The script adds an empty row when the last one gets the focus, and stops once this many rows
    // are there.
    StrReplaceAll(page, "%MAXLINES%", std::to_string(FieldDetails::kMaxLines));
    const bool counted = kind == FieldKind::Amount || kind == FieldKind::Integer;
    StrReplaceAll(page, "%INITTOTAL%", counted ? DetailsTotalText(total, kind) : std::string());
    StrReplaceAll(page, "%FIELD%", "");
    StrReplaceAll(page, "%JQUERY%", Html::NumberedResourceUrl(Html::SharedPageIds::kJQueryScript));
    StrReplaceAll(page, "%PANESCRIPT%", Html::NumberedResourceUrl(Attachments::kDocumentPaneScript));
    return page;
}

int OpenLineItemDetails(CTaxModuleManager& host, const FormRec& fieldRef, QWidget* parent)
{
    FieldDetails details(host, fieldRef);
    ICalcField* field = details.Field();
    // An unknown field ends here without a message, with the same 0 that a protected field returns
    // after its notice.
    if (field == nullptr)
        return 0;
    if (field->HasFlag(FieldFlag::Protected) != 0) {
        platform::MessageBox("You may not attach details to a protected field", "Quorin",
                             platform::MB_OK | platform::MB_ICONINFORMATION);
        return 0;
    }
    const int kind = field->GetKind();
    // The same two kinds that get a total in DetailsPageHtml. The page's script copes with a frame
    // that has no table: it puts the cursor in the note.
    const bool table = kind == FieldKind::Amount || kind == FieldKind::Integer;
    // Written before the dialog starts, because the outer page's iframe asks for it while loading.
    // Being declared ahead of the dialog, it is also destroyed after it. If the write fails, no
    // dialog is shown.
    Html::PageFile frame;
    if (!frame.Write(kFrameName, details.BuildDetailsHtml(table, false), "Forms::OpenLineItemDetails"))
        return 0;
    CDetailsBrowserDlg dialog(host, fieldRef, parent);
    // Set before DoModal, so the page is complete when the dialog initializes.
    dialog.m_strHtml = DetailsPageHtml(details);
    const int result = dialog.DoModal();
    if (result == CDetailsBrowserDlg::kSaved) {
        // The save itself ran inside the browser with its own FieldDetails; the copy is marked
        // here once, after the dialog has ended, and skipped if there is none.
        if (ICalcForm* copy = details.Copy())
            copy->SetFlags(CalcModule::CopyFlag::Changed, 1);
        ProgramEntryServices services(&host);
        services.SetReturnModified();
        services.FieldStateChanged(*field);
    }
    // A save gives 1 and the page's Cancel gives 2 or 1150, while the early returns above give 0.
    return result;
}

}  // namespace Forms
