/*
 * Turns the text the attachment pages send into changes of the manager's attachments, and builds
 * the pages of the import review. A document pane call enters at AnswerPaneCall, which hands the
 * edits to DoAction; DoAction changes the record, stores it and tells the host. Posted review rows
 * are cut up by ReadReviewPost into the form that UpdateFromReview applies one at a time. For the
 * review itself, ReviewPages::Build writes the page files, and the data frame among them hands the
 * attachments to a script object of its parent page.
 */
#include "attachments/pages/PageProtocol.h"

#include <algorithm>
#include <ctime>
#include <sstream>

#include "attachments/manager/AttachmentHost.h"
#include "attachments/manager/DocumentManager.h"
#include "attachments/pages/PageFragments.h"
#include "attachments/pages/PageResourceIds.h"
#include "foundation/strings/HtmlEscape.h"
#include "foundation/strings/StrHelpers.h"
#include "html/browser/PageFileText.h"
#include "html/browser/SharedPageIds.h"
#include "modules/host/CTaxModule.h"
#include "modules/host/CTaxModuleManager.h"
#include "modules/interface/IFormManager.h"
#include "platform/core/Prompt.h"

namespace Attachments {

namespace {

using Html::SharedPageIds::kFormUtilitiesScript;
using Html::SharedPageIds::kJQueryScript;
using Html::SharedPageIds::kLightWindowStyles;
using Html::SharedPageIds::kLoadingOverlayScript;

constexpr const char* kCaption = "Quorin";
// The step from one row to the next: rows start at fields 1, 8, 15 and so on. ReadReviewPost uses
// the first six fields of a row and passes over the seventh.
constexpr int kRowFields = 7;

std::string Field(const std::string& text, int n)
{
    std::string out;
    StrGetField(out, text.c_str(), n, '\t');
    return out;
}

// The label of an association as the page sends it: its HTML up to the first
// link, read back as text.
std::string AssociationLabel(const std::string& html)
{
    // A lower-case link anywhere wins over an upper-case one. Text such as Wages &amp; tips before
    // the link becomes Wages & tips, which GoToAssociations compares with each description;
    // without a link the label is empty.
    std::size_t cut = html.find("<a");
    if (cut == std::string::npos)
        cut = html.find("<A");
    if (cut == std::string::npos)
        return {};
    return Tax::HtmlUnescape(html.substr(0, cut));
}

// Opens each association whose description equals the label; several can share one, and then they
// are opened in turn. Only a module that is there but lacks the form copy proves an association
// stale: when the module or its form manager can't be had, the association is passed over and
// kept.
void GoToAssociations(DocumentManager& manager, ImageAttachment& attachment, const std::string& label)
{
    CTaxModuleManager* modules = manager.Modules();
    std::vector<std::string> stale;
    for (const ImageAssociation& association : attachment.Associations()) {
        if (association.description != label)
            continue;
        CTaxModule* module = modules ? modules->FindModule(association.moduleName.c_str()) : nullptr;
        IFormManager* forms = module ? module->GetFormManager() : nullptr;
        if (!forms)
            continue;
        FormRec copy;
        copy.moduleIndex = static_cast<std::uint8_t>(modules->GetModuleIndex(association.moduleName.c_str()));
        copy.formId = forms->GetFormId(association.formName.c_str());
        copy.copyNumber = association.copyId;
        // A form id of 0 counts as no such form, so no copy is looked up for it.
        if (copy.formId != 0 && forms->GetFormCopy(copy.formId, copy.copyNumber)) {
            if (association.script.empty())
                AttachmentHost().OpenFormCopy(copy);
            else
                AttachmentHost().GoToQuestion(association.script, copy);
        } else {
            // Only the id is noted: erasing here would invalidate the iterators of the loop that
            // is still running.
            stale.push_back(association.id);
        }
    }
    if (stale.empty())
        return;
    platform::MessageBox("The referenced form is no longer part of your return. The out of date association will be "
                         "removed.",
                         kCaption, platform::MB_OK);
    std::erase_if(attachment.Associations(), [&](const ImageAssociation& association) {
        return std::find(stale.begin(), stale.end(), association.id) != stale.end();
    });
    // The list has changed, so the pane is shown anew; storing the shortened list is left to
    // DoAction, which writes the record after this returns.
    AttachmentHost().ShowDocumentPane(attachment.id);
}

void WriteDataFrameHead(std::ostream& out, int productCode)
{
    if (productCode == 100) {
        out << "<!DOCTYPE html PUBLIC \"-//W3C//DTD XHTML 1.0 Strict//EN\" "
               "\"http://www.w3.org/TR/xhtml1/DTD/xhtml1-strict.dtd\">\n"
            << "<html>\n<head>\n<meta http-equiv=\"Content-Type\" content=\"text/html; charset=utf-8\" />\n"
            << "<title>Image Attachments Desktop</title></head><body>\n";
        return;
    }
    // Three hours ahead, 3 * 3600 = 10800 seconds, the same span as the max-age below. Now()
    // follows a clock set by SetClock, and gmtime_r gives UTC, as the GMT in the format requires.
    const std::time_t expires = static_cast<std::time_t>(Now() + 3 * 3600);
    std::tm parts{};
    gmtime_r(&expires, &parts);
    char when[64] = {};
    std::strftime(when, sizeof when, "%a, %d %b %Y %H:%M:%S GMT", &parts);
    out << "<!DOCTYPE HTML PUBLIC \"-//W3C//DTD HTML 4.01 Transitional//EN\" "
           "\"http://www.w3.org/TR/html4/loose.dtd\">\n"
        << "<html>\n<head>\n"
        << "<META HTTP-EQUIV=\"Cache-Control\" content=\"private, max-age=10800, pre-check=10800\" >\n"
        << "<META HTTP-EQUIV=\"Expires\" CONTENT=\"" << when << "\" >\n"
        << "<title>Image Attachments Online</title></head><body>\n";
}

}  // namespace

std::vector<ReviewRow> ReadReviewPost(const std::string& formData)
{
    std::vector<ReviewRow> rows;
    // A skipped row still moves on by seven fields, so the rows after it stay in step.
    for (int n = 1;; n += kRowFields) {
        const std::string first = Field(formData, n);
        if (first.empty())
            break;
        // The page splits a key at its first '_': a first half holding one,
        // or an empty second half, is no key the page sent.
        const std::string second = Field(formData, n + 1);
        if (first.find('_') != std::string::npos || second.empty())
            continue;
        rows.push_back({first + "_" + second, Field(formData, n + 2), Field(formData, n + 3), Field(formData, n + 4),
                        Field(formData, n + 5)});
    }
    return rows;
}

void UpdateFromReview(DocumentManager& manager, const ReviewRow& row)
{
    if (row.keep != "true") {
        manager.DeleteAttachment(row.key);
        return;
    }
    ImageAttachment* attachment = manager.FindAttachment(row.key);
    if (!attachment)
        return;
    attachment->title = row.title;
    attachment->description = row.description;
    // The row holds the full set of tags, so the old ones go first; without this each review would
    // add to them.
    attachment->Tags().clear();
    // One tag a line: the text a, newline, b, newline gives two tags, an empty text none, and an
    // empty line in the middle gives a tag without a name.
    std::istringstream lines(row.tags);
    for (std::string line; std::getline(lines, line);)
        attachment->addTag(line);
    manager.WriteRecord(row.key);
}

PaneArgument SplitPaneArgument(const std::string& argument)
{
    return {Field(argument, 1), Field(argument, 2)};
}

// Changes the record through the pointer and stores it once at the end. A name outside the list
// changes nothing in the record but still stores it and marks the return as modified;
// AnswerPaneCall filters such names out beforehand.
int DoAction(DocumentManager& manager, const std::string& key, const std::string& action, const std::string& value)
{
    ImageAttachment* attachment = manager.FindAttachment(key);
    if (!attachment)
        return 1;
    if (action == "saveTitle") {
        attachment->title = value;
    } else if (action == "saveNotes") {
        attachment->description = value;
    } else if (action == "saveTag") {
        // Leaving here skips the write, the modified mark and the refresh, as nothing has changed.
        if (manager.HasTag(key, value))
            return 0;
        attachment->addTag(value);
    } else if (action == "deleteTag") {
        std::erase_if(attachment->Tags(), [&](const ImageTag& tag) { return tag.name == value; });
    } else if (action == "deleteAssociation") {
        std::erase_if(attachment->Associations(),
                      [&](const ImageAssociation& association) { return association.id == value; });
    } else if (action == "goToAssoc") {
        GoToAssociations(manager, *attachment, value);
    }
    // The edit is the user's typing: the return's next save keeps it.
    manager.WriteRecord(key);
    AttachmentHost().SetModified();
    if (action != "saveNotes")
        AttachmentHost().RefreshHelpPane();
    return 1;
}

std::string AnswerPaneCall(DocumentManager& manager, const std::string& name, const std::string& argument)
{
    // These must match the names DoAction compares with: an edit missing here falls through to the
    // empty answer and is never carried out.
    static const char* const kActions[] = {"saveTitle", "saveNotes",         "saveTag",
                                           "deleteTag", "deleteAssociation", "goToAssoc"};
    const PaneArgument parts = SplitPaneArgument(argument);
    if (std::find_if(std::begin(kActions), std::end(kActions), [&](const char* action) { return name == action; }) !=
        std::end(kActions)) {
        // goToAssoc sends the association's HTML as its value, so the label has to be cut out
        // first; the other edits pass their value on unchanged.
        const std::string value = name == "goToAssoc" ? AssociationLabel(parts.value) : parts.value;
        return DoAction(manager, parts.key, name, value) == 0 ? "fail" : "";
    }
    if (name == "openDoc") {
        manager.OpenAttachment(parts.key);
    } else if (name == "deleteAttachment") {
        if (platform::MessageBox("Are you sure you want to delete this image?", kCaption,
                                 platform::MB_YESNO | platform::MB_ICONQUESTION) == platform::IDYES) {
            manager.DeleteAttachment(parts.key);
            AttachmentHost().RefreshHelpPane();
            AttachmentHost().ShowDocumentPane({});
        }
    }
    return {};
}

std::string AnswerReviewCall(DocumentManager& manager, const std::string& name, const std::string& argument)
{
    if (!StrEqualNoCase(name, "ShowImage"))
        return {};
    manager.extractAttachment(argument);
    return "<img src=\"" + Tax::HtmlEscape(PageAddressOf(manager.GetThumbnailUrlOf(argument))) +
           "\" alt=\"\" style=\"width:60px;height:60px;max-height:60px;overflow:hidden;margin:0;padding:0;"
           "vertical-align:middle;\" />";
}

std::string BuildReviewDataFrame(const DocumentManager& manager, const std::vector<std::string>& keys)
{
    const int code = ProductCodeOf(manager);
    std::ostringstream out;
    WriteDataFrameHead(out, code);
    out << "\n<form id=\"AttachmentForm\" METHOD=\"POST\"></form>\n"
        << "\n</body></html>\n"
        << "<script language=\"javascript\" type=\"text/javascript\"><!--\n"
        << "  if (!parent.attMan.initialized) {\n"
        << "    parent.attMan.initialize(" << (code == 100 ? 1 : 0) << ", 1);\n"
        << "  }\n"
        << "  parent.attMan.response();\n"
        << "//--></script>\n"
        << "<script language=\"javascript\" type=\"text/javascript\"><!--\n";
    for (const std::string& key : keys) {
        const ImageAttachment* attachment = manager.FindAttachment(key);
        if (!attachment)
            continue;
        // Each call is put off with a zero timeout, so it runs after initialize and response above
        // and after this script has ended. The title is escaped twice, as HTML and then as a
        // script string: A<B reaches the parent page as A&lt;B.
        out << "setTimeout(function () { parent.attMan.addResponse(" << HtmlBrowser::JsStringLiteral(key) << ",'',"
            << HtmlBrowser::JsStringLiteral(Tax::HtmlEscape(attachment->title)) << ",''," << attachment->lastUpdated
            << ", '" << kDefaultTag << "', true); }, 0);\n";
    }
    out << "//--></script>\n";
    return out.str();
}

std::string ReviewPages::Build(const DocumentManager& manager, const std::vector<std::string>& keys)
{
    Html::HtmlPageFile page;
    page.LoadFromResource(kReviewPage);
    // The longer pattern goes first: otherwise .asp? would become .htm? and keep its question
    // mark.
    page.ReplaceNoCase(".asp?", ".htm");
    page.ReplaceNoCase(".asp", ".htm");
    page.SetIframeSource("Initial", "");
    // This name has to match the file written from dataFrame below.
    page.SetIframeSource("ImportDataFrame", "dataFrame.htm");
    for (int script : {kJQueryScript, kAttachmentManagerScript, kFormUtilitiesScript, kLoadingOverlayScript})
        page.InsertScriptResource(script);
    page.PrepareTemplate();

    // The members outlive the call, so each is cleared before a later Build fills it again.
    mainStyles.Clear();
    mainStyles.LoadFromResource(kReviewStyles);
    mainStyles.PrepareTemplate();
    mainStyles.WriteToTempFile("main.css");
    lightWindowStyles.Clear();
    lightWindowStyles.LoadFromResource(kLightWindowStyles);
    lightWindowStyles.PrepareTemplate();
    lightWindowStyles.WriteToTempFile("lightwindow.css");

    dataFrame.Clear();
    dataFrame.Append(BuildReviewDataFrame(manager, keys));
    dataFrame.WriteToTempFile("dataFrame.htm");

    reviewSection.Clear();
    reviewSection.LoadFromResource(kReviewSection);
    for (int script : {kAttachmentManagerScript, kLoadingOverlayScript, kJQueryScript, kFormUtilitiesScript})
        reviewSection.InsertScriptResource(script);
    reviewSection.PrepareTemplate();
    reviewSection.WriteToTempFile("image-attachment-manager-2.htm");
    return page.GetText();
}

}  // namespace Attachments
