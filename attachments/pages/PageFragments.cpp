/*
 * Writes the HTML and script text of the attachment pages: the images panel, the details of one
 * attachment, the list linked to a form field, and the whole document pane, which wraps the
 * details. The product code, read through the manager's modules, sorts products into families, and
 * the family decides between markup and bare script calls. Stored text is escaped where it enters
 * the markup; inside a script call it first becomes a script literal, and the finished call is
 * then escaped for its attribute. Where a page shows an extracted file, the extraction comes
 * before the address is written.
 */
#include "attachments/pages/PageFragments.h"

#include <ctime>
#include <sstream>
#include <string_view>
#include <vector>

#include "attachments/manager/DocumentManager.h"
#include "attachments/manager/ImageManager.h"
#include "attachments/pages/PageResourceIds.h"
#include "foundation/misc/Misc.h"
#include "foundation/strings/HtmlEscape.h"
#include "html/browser/HtmlPageFile.h"
#include "html/browser/PageFileText.h"
#include "html/browser/PageSource.h"
#include "html/browser/ResourceReferences.h"
#include "html/browser/SharedPageIds.h"
#include "modules/host/CTaxModule.h"
#include "modules/host/CTaxModuleManager.h"
#include "modules/interface/IFormManager.h"
#include "modules/product/ProductInfo.h"

namespace Attachments {

namespace {

using Tax::HtmlEscape;

enum class Family { Desktop, Web, Script, None };

// 150 gives Desktop, 250 Web, and 300 or more Script with no upper end. Anything below 100 gives
// None, including the 0 that stands for no product.
Family FamilyOf(int code)
{
    if (code >= 100 && code < 200)
        return Family::Desktop;
    if (code >= 200 && code < 300)
        return Family::Web;
    if (code >= 300)
        return Family::Script;
    return Family::None;
}

std::string Js(std::string_view text)
{
    // The literal brings its own quotes, so callers put it straight into an argument list.
    return HtmlBrowser::JsStringLiteral(text);
}

// A script call placed in an attribute: the literal's quotes become entities.
std::string Attr(std::string_view text)
{
    // Comes last, over the whole call: the browser turns the entities back into characters before
    // it runs the script.
    return HtmlEscape(text);
}

std::string DateText(Seconds when)
{
    const std::time_t time = static_cast<std::time_t>(when);
    std::tm parts{};
    // A time that cannot be split into calendar parts gives an empty date. The parts are in local
    // time, so the day shown depends on the machine's time zone.
    if (!localtime_r(&time, &parts))
        return {};
    char text[32] = {};
    std::strftime(text, sizeof text, "%m/%d/%Y", &parts);
    return text;
}

// The first detail's attachmentId comes before the record's own id, which serves only when there
// are no details.
std::string KeyOf(const ImageAttachment& attachment)
{
    return attachment.Details().empty() ? attachment.id : attachment.Details().front().attachmentId;
}

// n is the number of the list, not of the item. One attachment can stand in several lists of a
// page, and n keeps the element ids of those lists apart: key K in list 2 gets img-2-K,
// imgTitle-2-K and src-2-K.
void WriteThumbnailItem(std::ostream& out, const ImageManager& manager, const ImageAttachment& attachment, int n)
{
    const std::string key = KeyOf(attachment);
    const std::string index = std::to_string(n);
    ImageDetail detail;
    attachment.getDetail(0, detail);
    // The click script and the thumbnail are both asked for by detail, so a detail without an
    // attachmentId is given the key.
    if (detail.attachmentId.empty())
        detail.attachmentId = key;
    // The picture starts as the default thumbnail; the attachment's own address goes only into the
    // hidden src- input after the item.
    out << "<li><a href=\"\" onclick=\"" << Attr(manager.GetItemClickScript(detail, 0, false)) << "\">"
        << "<span class=\"image-thumb\"><img id=\"img-" << index << "-" << HtmlEscape(key) << "\" src=\""
        << HtmlEscape(manager.DefaultThumbnail()) << "\" alt=\"\" /></span>"
        << "<span id=\"imgTitle-" << index << "-" << HtmlEscape(key) << "\" class=\"image-title\">"
        << HtmlEscape(attachment.title) << "</span></a></li>\n"
        << "<input type=\"hidden\" name=\"" << HtmlEscape(key) << "\" id=\"src-" << index << "-" << HtmlEscape(key)
        << "\" value=\"" << HtmlEscape(PageAddressOf(manager.GetThumbnailUrl(detail))) << "\">\n";
}

// Script lines carry no line breaks of their own.
std::string OneLine(std::string text)
{
    std::erase(text, '\n');
    std::erase(text, '\r');
    return text;
}

void WriteScriptPanel(std::ostream& out, const ImageManager& manager, const std::vector<TagGroup>& groups)
{
    out << "<script language=\"javascript\" type=\"text/javascript\"><!--\n"
        << "top.tax.exec(\"ClearImageCache:\");\n";
    // Name and count are parted by a tab: a tag Receipts on three entries sends ImageTag:Receipts,
    // a tab, then 3. OneLine takes out line breaks but leaves tabs, which separate the fields.
    for (const TagGroup& group : groups)
        out << "top.tax.exec(" << Js("ImageTag:" + OneLine(group.name + "\t" + std::to_string(group.attachments.size())))
            << ");\n";
    for (const ImageAttachment& attachment : manager.List()) {
        ImageDetail detail;
        attachment.getDetail(0, detail);
        // Four fields in fixed order: key, title, description, thumbnail address. The address goes
        // as the manager gives it, not through PageAddressOf as in the HTML lists.
        const std::string data = KeyOf(attachment) + "\t" + attachment.title + "\t" + attachment.description + "\t" +
                                 manager.GetThumbnailUrl(detail);
        out << "top.tax.exec(" << Js("ImageData:" + OneLine(data)) << ");\n";
    }
    out << "//--></script>\n";
}

// The form copy an association names; all zero when its module or form is
// not loaded.
FormRec CopyOf(const ImageManager& manager, const ImageAssociation& association)
{
    FormRec copy;
    CTaxModuleManager* modules = manager.Modules();
    CTaxModule* module = modules ? modules->FindModule(association.moduleName.c_str()) : nullptr;
    IFormManager* forms = module ? module->GetFormManager() : nullptr;
    if (!forms)
        return copy;
    copy.moduleIndex = static_cast<std::uint8_t>(modules->GetModuleIndex(association.moduleName.c_str()));
    copy.formId = forms->GetFormId(association.formName.c_str());
    copy.copyNumber = association.copyId;
    // The field is carried along so that BuildAssociatedList can tell two links to the same form
    // copy apart.
    copy.fieldId = association.fieldIndex;
    return copy;
}

// visibility, unlike display, keeps the link's room in the line, so nothing shifts when hovering
// shows it.
const char* kEditHidden = " style=\"visibility:hidden;\"";

}  // namespace

int ProductCodeOf(const ImageManager& manager)
{
    // Without modules or product info the code is 0, which belongs to no family, and
    // BuildImagesPanel then returns empty text.
    CTaxModuleManager* modules = manager.Modules();
    const Tax::QuorinProductInfo* product = modules ? modules->GetProductInfo() : nullptr;
    return product ? product->getProductCode() : 0;
}

std::string PageAddressOf(const std::string& thumbnailUrl)
{
    // rfind from position 0 can match only at the start, so this is a prefix test. Resource
    // addresses pass unchanged; other values are treated as files of the temporary folder.
    if (thumbnailUrl.rfind("res://", 0) == 0)
        return thumbnailUrl;
    return HtmlBrowser::PageNameInTempFolder(thumbnailUrl);
}

// No family gives empty text and Script gives script calls alone. Desktop and Web share the markup
// below and differ in the leading and height scripts and in the import link's argument.
std::string BuildImagesPanel(const ImageManager& manager, bool inMainWindow)
{
    const int code = ProductCodeOf(manager);
    const Family family = FamilyOf(code);
    std::ostringstream out;
    if (family == Family::None)
        return {};
    std::vector<TagGroup> groups;
    manager.GroupByTag(groups);
    if (family == Family::Script) {
        WriteScriptPanel(out, manager, groups);
        return out.str();
    }

    if (family == Family::Desktop)
        out << "<script>desktop = true;</script>\n";
    out << "<p><strong>My Images</strong> <span class=\"pull-right\"><a onClick=\"showWhatAreImages();return false;\" "
           "href=\"nothing.html\">What are these?</a></span></p>\n"
        << "<div class=\"scroll-area\">\n"
        << "  <div id=\"associated_image_scroll_content\" class=\"scroll_content\">\n";
    // Asks the groups, not the list: when no attachment has both a tag and a detail, the hint
    // appears and no list is written, even if attachments exist.
    if (groups.empty()) {
        out << "<p class=\"image-copy-default\">Use the "
            << (inMainWindow ? "import images link in the Images tab in the main window" : "import images link below")
            << " to begin saving and viewing your documents alongside your return.</p>\n"
            << " <div class=\"image-detail\"></div>\n";
    }
    if (family == Family::Desktop)
        out << "<script>\njQuery('#scroll_content').css(\"height\",\"218px\");</script>\n";

    if (!groups.empty()) {
        out << "<ul id=\"image-tags\">\n"
            << "<li class=\"image-all\"><a href=\"\" onclick=\"showImageList('image-list0', '0');return false;\">"
               "<span></span>All Images</a></li>\n";
        for (std::size_t i = 0; i < groups.size(); ++i) {
            // Tag lists count from 1 because 0 is the list of all images: groups[0] opens
            // image-list1.
            const std::string n = std::to_string(i + 1);
            out << "<li><a href=\"\" onclick=\"showImageList('image-list" << n << "', '" << n
                << "');return false;\"><span class=\"title\">" << HtmlEscape(groups[i].name) << " ("
                << groups[i].attachments.size() << ")</span></a></li>\n";
        }
        out << "</ul>\n";
        // Generic because a group holds a vector while the manager's list is a deque. The lists
        // start hidden, and the links above name them by the same number.
        auto writeList = [&](int n, const auto& attachments) {
            const std::string index = std::to_string(n);
            out << "<ul class=\"image-list\" id=\"image-list" << index << "\" style=\"display: none;\">\n"
                << "<li class=\"image-back\"><a href=\"\" onclick=\"showImageTags('image-list" << index
                << "');return false;\">Back to All Tags</a></li>\n";
            for (const ImageAttachment& attachment : attachments)
                WriteThumbnailItem(out, manager, attachment, n);
            out << "</ul>\n";
        };
        for (std::size_t i = 0; i < groups.size(); ++i)
            writeList(static_cast<int>(i + 1), groups[i].attachments);
        // Takes the manager's own list, so untagged attachments appear here although they are in
        // no group.
        writeList(0, manager.List());
    }

    // Closes the two divs opened before the branches on groups, so the hint and the lists alike
    // sit inside them.
    out << "  </div>\n"
        << "  <div class=\"clear\"></div>\n"
        << " </div>\n";
    // The main window has its own import link, which the hint above points to. Web passes the
    // address of its import page; Desktop calls the function without an argument.
    if (!inMainWindow)
        out << " <div class=\"section\"><a href=\"\" onclick=\"showImportImages("
            << (family == Family::Web ? "'../introduction/ImageAttachments/image-attachment-manager.asp'" : "")
            << ");return false;\" class=\"image-import\"><span></span>Import Images</a></div>\n";
    return out.str();
}

void BuildDetailsPane(std::ostream& out, const ImageManager& manager, const std::string& key)
{
    const ImageAttachment* attachment = manager.FindAttachment(key);
    // An unknown key writes nothing at all, not even the hidden inputs.
    if (!attachment)
        return;
    // This is the Script range, so codes 200 to 299, the Web family, do not count here. With it
    // the Edit links are always visible; otherwise they start hidden and the hover handlers show
    // and hide them.
    const bool webEdits = ProductCodeOf(manager) >= 300;
    const char* editStyle = webEdits ? "" : kEditHidden;
    const char* hover = webEdits ? "" : " onmouseover=\"showEdit(this);\" onmouseout=\"hideEdit(this);\"";
    const std::string tagCount = std::to_string(attachment->tagCount());

    // Both inputs start at the number of tags. With three tags the Delete links below are
    // tagDelete0 to tagDelete2, so 3 is the first index not yet used.
    out << "<input type=\"hidden\" id=\"image-tag-count\" value=\"" << tagCount << "\">\n"
        << "<input type=\"hidden\" id=\"image-tag-idx\" value=\"" << tagCount << "\">\n"
        << "<input type=\"hidden\" id=\"image-attachment-id\" value=\"" << HtmlEscape(key) << "\">\n";

    // The title is written twice, as text to read and in a hidden input to edit. maxlength limits
    // typing only; a longer stored title still goes out whole.
    out << "<div id=\"imageView-details-title\"" << hover << "><span id=\"titleSpan\">"
        << HtmlEscape(attachment->title) << "</span>"
        << "<input type=\"text\" id=\"image-title\" maxlength=\"35\" style=\"display:none;\" value=\""
        << HtmlEscape(attachment->title) << "\" onblur=\"hideTitle();\">"
        << " <a href=\"\" id=\"edit1\"" << editStyle << " onclick=\"showTitle();return false;\">Edit</a></div>\n";

    out << "<div id=\"imageView-details-description\"" << hover << "><strong>Notes:</strong> <span id=\"notesSpan\">"
        << HtmlEscape(attachment->description) << "</span>"
        << "<textarea id=\"image-notes\" maxlength=\"255\" cols=\"40\" style=\"display:none;\" onblur=\"hideNotes();\">"
        << HtmlEscape(attachment->description) << "</textarea>"
        << " <a href=\"\" id=\"edit2\"" << editStyle << " onclick=\"showNotes();return false;\">Edit</a></div>\n";

    out << "<div id=\"imageView-details-tags\"" << hover << "><strong>Tags:</strong>"
        << " <a href=\"\" id=\"edit3\"" << editStyle
        << " onclick=\"jQuery('#add1').show();showTag();return false;\">Add</a>\n<div id=\"tagList\">\n";
    for (std::size_t i = 0; i < attachment->tagCount(); ++i) {
        const std::string name = HtmlEscape(attachment->Tags()[i].name);
        const std::string index = std::to_string(i);
        out << "<div class=\"tag\" value=\"" << name << "\" onmouseover=\"jQuery('#tagDelete" << index
            << "').show();\" onmouseout=\"jQuery('#tagDelete" << index << "').hide();\">" << name
            << " <a href=\"\" id=\"tagDelete" << index
            << "\" style=\"display:none;\" onclick=\"deleteTag(this);return false;\">Delete</a></div>\n";
    }
    // The first closing tag ends tagList, so the box for a new tag follows the list instead of
    // being part of it. The last one ends the whole tags block.
    out << "</div>\n<div id=\"add1\" style=\"display:none;\"><input type=\"text\" id=\"tagInput\" maxlength=\"35\" "
           "placeholder=\"2016 Taxes\"> <input type=\"button\" id=\"goButton\" value=\"Add\" "
           "onclick=\"hideTag();\"></div></div>\n";

    // The date is that of the first detail; a record without details shows the label alone.
    out << "<div id=\"imageView-details-date\"><strong>Date Added:</strong> "
        << (attachment->Details().empty() ? std::string() : DateText(attachment->Details().front().createDate))
        << "</div>\n";

    out << "<div id=\"imageView-details-associations\"><strong>Associations:</strong>\n";
    for (const ImageAssociation& association : attachment->Associations()) {
        const std::string id = HtmlEscape(association.id);
        std::string jump;
        // A VisualForm link carries its target in the call: form W2, copy 2, field 14 become the
        // three arguments of goToVisualForm. Other links hand over just the clicked element.
        if (association.script == "VisualForm")
            jump = "goToVisualForm(" + Js(association.formName) + "," + std::to_string(association.copyId) + "," +
                   std::to_string(association.fieldIndex) + ");return false;";
        else
            jump = "goToAssociation(this);return false;";
        // One selector covers both links: id A1 gives #jumptoA1,#deleteA1. It uses the raw
        // association.id, because Attr escapes the finished call and the already escaped id would
        // be escaped twice.
        const std::string links = Js("#jumpto" + association.id + ",#delete" + association.id);
        // The label comes first and alone: the jump call is cut at the first link.
        out << "<div class=\"association\" onmouseover=\"" << Attr("jQuery(" + links + ").show();")
            << "\" onmouseout=\"" << Attr("jQuery(" + links + ").hide();") << "\">"
            << HtmlEscape(association.description) << "<a href=\"\" id=\"jumpto" << id
            << "\" class=\"assoc-link\" style=\"display:none;\" onclick=\"" << Attr(jump) << "\">Jump To</a>"
            << "<a href=\"\" id=\"delete" << id << "\" class=\"assoc-link\" style=\"display:none;\" onclick=\""
            << Attr("deleteAssociation(this," + Js(association.id) + ");return false;") << "\">Delete</a></div>\n";
    }
    out << "</div>\n";
    if (webEdits)
        out << "<a href=\"\" onclick=\"onDeleteAttachment();return false;\">Delete</a> "
               "<a href=\"\" onclick=\"showNonImage(this);return false;\">View</a> "
               "<a href=\"\" onclick=\"imageViewToggleDetails();return false;\">View Image</a>\n";
}

void BuildAssociatedList(std::ostream& out, ImageManager& manager, const FormRec& copy)
{
    std::vector<ImageAttachment> found;
    // A first, coarser choice by module, form and copy number; the loop below narrows it to the
    // field.
    manager.FindAttachmentsForForm(copy, found);
    const bool desktop = FamilyOf(ProductCodeOf(manager)) == Family::Desktop;
    int items = 0;
    out << "<ul id=\"topLeftImageListUL\" class=\"image-list\">\n";
    for (const ImageAttachment& attachment : found) {
        const std::string key = KeyOf(attachment);
        // Must come before the item's thumbnail address is written, as that may name the extracted
        // file. The result is not checked, so the item is listed even when extraction fails.
        if (desktop)
            manager.extractAttachment(key);
        ImageDetail detail;
        attachment.getDetail(0, detail);
        for (const ImageAssociation& association : attachment.Associations()) {
            const FormRec linked = CopyOf(manager, association);
            // An attachment linked to fields 5 and 9 of this copy gives one item when field 9 is
            // asked for. Two links to the same field give two items, each with its own association
            // id.
            if (linked.moduleIndex != copy.moduleIndex || linked.formId != copy.formId ||
                linked.copyNumber != copy.copyNumber || linked.fieldId != copy.fieldId)
                continue;
            ++items;
            // A click on an item calls deleteAssociation with the link's id and the attachment's
            // key, not the manager's click script.
            out << "<li><a href=\"\" onclick=\""
                << Attr("deleteAssociation(this," + Js(association.id) + "," + Js(key) + ");return false;")
                << "\"><span class=\"image-thumb\"><img src=\""
                << HtmlEscape(PageAddressOf(manager.GetThumbnailUrl(detail))) << "\" alt=\"\" /></span>"
                << "<span class=\"image-title\">" << HtmlEscape(attachment.title) << "</span></a></li>\n";
        }
    }
    // Counts the items written, not the attachments found; it is 0 beside an empty list.
    out << "</ul>\n<input type=\"hidden\" id=\"nAssocCount\" value=\"" << items << "\">\n";
}

bool BuildDocumentPane(std::ostream& out, DocumentManager& manager, const std::string& key)
{
    const ImageAttachment* attachment = manager.FindAttachment(key);
    // Returns before anything is written, which lets DocumentPaneText put another page in its
    // place.
    if (!attachment)
        return false;
    const bool image = manager.IsImage(key);
    manager.extractAttachment(key);
    // An image is shown from its extracted file, hence the extraction just before; other types
    // show their thumbnail. The value is escaped here once and goes into both img tags as it is.
    const std::string picture = HtmlEscape(PageAddressOf(image ? manager.GetTempPath(key) : manager.GetThumbnailUrlOf(key)));

    out << "<!DOCTYPE html PUBLIC \"-//W3C//DTD XHTML 1.0 Transitional//EN\" "
           "\"http://www.w3.org/TR/xhtml1/DTD/xhtml1-transitional.dtd\">\n"
        << "<html><head>\n"
        << "<script type=\"text/javascript\" src=\"" << Html::NumberedResourceUrl(Html::SharedPageIds::kJQueryScript)
        << "\"></script>\n"
        << "<script type=\"text/javascript\" src=\"" << Html::NumberedResourceUrl(kDocumentPaneScript)
        << "\"></script>\n"
        << "<script type=\"text/javascript\" src=\"" << Html::NumberedResourceUrl(Html::SharedPageIds::kImageViewScript)
        << "\"> </script>\n"
        << "</head><body>\n"
        << "<link rel=\"stylesheet\" type=\"text/css\" href=\""
        << Html::NumberedResourceUrl(Html::SharedPageIds::kMainInterfaceStyles) << "\" />\n"
        << "<div id=\"imageView-Desktop\">\n";
    // An image opens in the viewer with its details hidden until toggled; other types show the
    // details at once. Either branch leaves exactly one div open, which the shared ending relies
    // on.
    if (image) {
        out << "<div id=\"imageView-containerWrap\"><div id=\"imageView-container\">"
            << "<div id=\"imageView-zoom\"><a href=\"\" onclick=\"imageViewToggleDetails();return false;\">View "
               "Details</a> <a href=\"\" onclick=\"imageViewToggleSize('up');return false;\">Zoom In</a> "
               "<a href=\"\" onclick=\"imageViewToggleSize('down');return false;\">Zoom Out</a></div>\n"
            << "<img id=\"imageView-image\" src=\"" << picture << "\" alt=\"\" /></div></div>\n"
            << "<div id=\"imageView-container-detailsWrap\" style=\"display:none;\">\n";
    } else {
        out << "<div id=\"imageView-container-detailsWrap\">\n";
    }
    // For an image the click switches between picture and details within the page; for other types
    // it asks the hosting window to open the document.
    const std::string pictureClick =
        image ? std::string("imageViewToggleDetails();return false;")
              : "window.external.CTB_DoAttachmentFunction('openDoc'," + Js(key) + ");return false;";
    out << "<div id=\"imageView-container-details\">\n"
        << "<div id=\"imageView-details-image\"><a href=\"\" onclick=\"" << Attr(pictureClick)
        << "\"><img id=\"imageView-image-detail\" src=\"" << picture << "\" alt=\"\" /></a></div>\n"
        << "<div id=\"imageView-details\">\n"
        << "<a href=\"\" id=\"imageView-details-delete\" onclick=\""
        << Attr("window.external.CTB_DoAttachmentFunction('deleteAttachment'," + Js(key) + ");return false;")
        << "\">Delete</a>\n"
        << "<div id=\"imageView-details-list\">\n";
    BuildDetailsPane(out, manager, key);
    // The five closing tags end, from the inside out, details-list, details, container-details,
    // container-detailsWrap and imageView-Desktop. A div added above needs its own closing tag.
    out << "</div></div></div></div></div></body></html>\n";
    return true;
}

std::string DocumentPaneText(DocumentManager& manager, const std::string& key)
{
    std::ostringstream out;
    // On false the stream is still empty, so it can be dropped and the forms overview page
    // returned instead.
    if (BuildDocumentPane(out, manager, key))
        return out.str();
    Html::HtmlPageFile page;
    page.LoadFromResource(kFormsOverviewPage);
    page.LoadFromResource(kFormsOverviewTail);
    page.PrepareTemplate();
    return page.GetText();
}

}  // namespace Attachments
