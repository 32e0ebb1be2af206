/*
 * Holds the document tree as plain data and builds the HTML pages for the viewer. Each node
 * carries an index into itemStrings and items, two lists that grow together, with slot 0 kept for
 * the "New Attachment" row. AddClient makes a folder in sorted place, InsertAttachment puts files
 * ahead of that closing row, and the Find methods turn a string back into a position. Inserting or
 * removing shifts the positions that follow, while data indexes hold until Clear.
 */
#include "attachments/docmanager/DocTreeModel.h"

#include "foundation/misc/DesktopFiles.h"
#include "foundation/misc/MiscDesktop.h"
#include "foundation/strings/HtmlEscape.h"
#include "foundation/strings/StrHelpers.h"

namespace Attachments {

namespace {

// AddClient leaves an entry out of the tree when any of these three fields is empty.
bool Complete(const Tax::ClientAttachmentRec& entry)
{
    return !entry.Name.empty() && !entry.FileName.empty() && !entry.Extension.empty();
}

}  // namespace

// Key "A1", title "W2", extension "pdf" and client "C:/r/x" give "A1|W2|pdf|C:/r/x". FindChild
// compares the whole text, so the order and the separators matter to anyone building one for a
// search.
std::string AttachmentItem::ItemString() const
{
    return key + "|" + title + "|" + extension + "|" + clientKey;
}

int AttachmentImage(const std::string& extension)
{
    // The extension is kept without its dot, while the checks take a file name, so "pdf" is tested
    // as ".pdf". What is neither PDF nor picture gets the page image.
    const std::string name = "." + extension;
    if (MiscDesktop::IsPdfFile(name))
        return kImagePdf;
    if (MiscDesktop::IsImageFile(name))
        return kImagePicture;
    return kImagePage;
}

ContextMenuTexts ContextMenuFor(ItemKind kind)
{
    switch (kind) {
    case ItemKind::Folder: return {"Expand Folder", "Collapse Folder", "Add Attachment", false};
    case ItemKind::Attachment: return {"Open Attachment", "Delete Attachment", "Save Attachment As..", false};
    case ItemKind::NewAttachment: break;
    }
    return {"Open Attachment", "Delete Attachment", "Add Attachment", true};
}

DocTreeModel::DocTreeModel()
{
    Clear();
}

// Slot 0 is filled again at once, with a string but no attachment, because KindAt reads index 0 as
// "New Attachment". Indexes handed out earlier are void after this.
void DocTreeModel::Clear()
{
    folders.clear();
    itemStrings.assign(1, kNewAttachment);
    items.assign(1, std::nullopt);
}

// Slots are not reused: a removed row leaves its string behind until Clear, so the index of a live
// node does not move.
std::size_t DocTreeModel::AddItemString(std::string text, const AttachmentItem* item)
{
    itemStrings.push_back(std::move(text));
    items.push_back(item ? std::optional<AttachmentItem>(*item) : std::nullopt);
    return itemStrings.size() - 1;
}

void DocTreeModel::InsertNewAttachment(Folder& folder)
{
    folder.children.push_back({kNewAttachment, 0, kImagePage, kImagePage});
}

std::size_t DocTreeModel::AddClient(const std::string& clientKey, const std::string& text,
                                    const std::vector<Tax::ClientAttachmentRec>& attachments)
{
    Folder folder;
    folder.node = {text.empty() ? clientKey : text, AddItemString(clientKey), kImageClosedFolder, kImageOpenFolder};
    std::size_t at = 0;
    // Stops at the first folder whose text sorts after the new one, letter case ignored, so equal
    // texts keep their order of arrival. With "Baker" and "Cole" present, "baker" passes the
    // first, stops at the second and goes in at 1.
    while (at < folders.size() && !StrLessNoCase(folder.node.text, folders[at].node.text))
        ++at;
    folders.insert(folders.begin() + static_cast<std::ptrdiff_t>(at), std::move(folder));
    for (const Tax::ClientAttachmentRec& entry : attachments)
        if (Complete(entry))
            InsertAttachment(at, {entry.Name, entry.FileName, entry.Extension, clientKey});
    // Added last, so the row ends the folder; InsertAttachment relies on it as a stop.
    InsertNewAttachment(folders[at]);
    return at;
}

// Empties the folder but keeps its text and client key, ready for InsertAttachment to fill it
// again.
void DocTreeModel::ResetFolder(std::size_t folder)
{
    Folder& target = folders.at(folder);
    target.children.clear();
    target.node.image = kImageClosedFolder;
    target.node.selectedImage = kImageOpenFolder;
    InsertNewAttachment(target);
}

std::size_t DocTreeModel::InsertAttachment(std::size_t folder, const AttachmentItem& item)
{
    Folder& target = folders.at(folder);
    std::size_t at = 0;
    // Stops at the closing row or at the first title not less than the new one. Among "Apple" and
    // "Pear", "Fig" passes "Apple" and goes in at 1; a title equal to an existing one goes before
    // it.
    while (at < target.children.size() && target.children[at].text != kNewAttachment &&
           StrLessNoCase(target.children[at].text, item.title))
        ++at;
    const int image = AttachmentImage(item.extension);
    target.children.insert(target.children.begin() + static_cast<std::ptrdiff_t>(at),
                           Node{item.title, AddItemString(item.ItemString(), &item), image, image});
    target.node.image = kImageClosedFolderWithDocument;
    target.node.selectedImage = kImageOpenFolderWithDocument;
    return at;
}

// A child index past the end is ignored, whereas a bad folder index throws from at().
void DocTreeModel::RemoveChild(std::size_t folder, std::size_t child)
{
    Folder& target = folders.at(folder);
    if (child >= target.children.size())
        return;
    target.children.erase(target.children.begin() + static_cast<std::ptrdiff_t>(child));
    // A single child left is taken to be the "New Attachment" row, so the folder goes back to its
    // images without a document.
    if (target.children.size() <= 1) {
        target.node.image = kImageClosedFolder;
        target.node.selectedImage = kImageOpenFolder;
    }
}

const std::string& DocTreeModel::ItemString(std::size_t data) const
{
    return itemStrings.at(data);
}

// Null for folders, for "New Attachment" and for an index out of range, where ItemString would
// throw.
const AttachmentItem* DocTreeModel::Attachment(std::size_t data) const
{
    return data < items.size() && items[data] ? &*items[data] : nullptr;
}

const DocTreeModel::Node& DocTreeModel::NodeAt(const Position& position) const
{
    const Folder& folder = folders.at(position.folder);
    return position.child ? folder.children.at(*position.child) : folder.node;
}

const std::string& DocTreeModel::ItemStringAt(const Position& position) const
{
    return ItemString(NodeAt(position).data);
}

ItemKind DocTreeModel::KindAt(const Position& position) const
{
    if (!position.child)
        return ItemKind::Folder;
    return NodeAt(position).data == 0 ? ItemKind::NewAttachment : ItemKind::Attachment;
}

std::optional<std::size_t> DocTreeModel::FindFolder(const std::string& clientKey) const
{
    for (std::size_t i = 0; i < folders.size(); ++i)
        if (StrEqualNoCase(ClientKeyOf(i), clientKey))
            return i;
    return std::nullopt;
}

std::optional<std::size_t> DocTreeModel::FindChild(std::size_t folder, const std::string& itemString) const
{
    const Folder& target = folders.at(folder);
    for (std::size_t i = 0; i < target.children.size(); ++i)
        if (StrEqualNoCase(ItemString(target.children[i].data), itemString))
            return i;
    return std::nullopt;
}

// Each folder's own key is tried before its children. The "New Attachment" string is shared by the
// folders, so searching for it gives the row of the first one; FindChild reaches the row of a
// chosen folder.
std::optional<DocTreeModel::Position> DocTreeModel::FindItem(const std::string& itemString) const
{
    for (std::size_t i = 0; i < folders.size(); ++i) {
        if (StrEqualNoCase(ClientKeyOf(i), itemString))
            return Position{i, std::nullopt};
        if (const auto child = FindChild(i, itemString))
            return Position{i, child};
    }
    return std::nullopt;
}

std::string WelcomePage()
{
    return "<html><head><title>Document Manager</title></head><body oncontextmenu=\"return false;\">"
           "<basefont face=\"Arial\"><H1>You've opened the Document Manager</H1>"
           "<H2>With the Document Manager, you can:</H2><LI>Add, Delete, and Save attachments.</LI>"
           "<LI>View and Print attachments.</LI><H2>To get started:</H2>"
           "<LI>Select the appropriate client folder on the left, then use the Add, Delete, and Save Attachment "
           "buttons in the upper left of the Document Manager to manage attachments.</LI>"
           "<LI>Clicking on a client attachment will automatically display the attachment in the Document "
           "Manager.</LI><LI>Click the Print button in the upper left of the Document Manager to print "
           "attachments.</LI><LI>Click the Zoom buttons in the upper right of the Document Manager to zoom in and "
           "out.</LI></body></html>";
}

std::string UnableToCreatePage(const std::string& displayName, const std::string& tempFolder)
{
    // Escaped once here for both uses; escaping again further down would show the entities as
    // text.
    const std::string name = Tax::HtmlEscape(displayName);
    return "<html><head><title>" + name + "</title></head><body oncontextmenu = \"return false;\">" +
           "<p>Unable to create <b>" + name + "</b> temporary file. Attachment may " +
           "already be open in external viewer, or a file of the same name may already exist in " +
           Tax::HtmlEscape(tempFolder) + ".</p></body></html>";
}

std::string PicturePage(const std::string& fileName, const std::string& address, int width)
{
    std::string page = "<html><head><title>" + Tax::HtmlEscape(fileName) +
                       "</title></head><body oncontextmenu=\"return false;\"><img src=\"" +
                       Tax::HtmlEscape(address) + "\"";
    // A width of 0 or less leaves the attribute out, so the picture appears in its natural size;
    // 600 adds " width=600", and the height follows in proportion.
    if (width > 0)
        page += " width=" + std::to_string(width);
    return page + "></body></html>";
}

std::string OpenExternallyPage(const std::string& displayName, const std::string& path)
{
    const std::string name = Tax::HtmlEscape(displayName);
    // The link's target is kOpenLinkPrefix followed by the escaped path, so code that handles the
    // click has to take the prefix off to get the file.
    return "<html><head><title>" + name + "</title></head><body oncontextmenu = \"return false;\">" +
           "<p>You must open <b>" + name + "</b> externally to view it.  To do so, " +
           "click on the link below.</p><p>Note:  If you wish to make changes to <b>" + name + "</b>, " +
           "save it externally (use the 'Save attachment as...' button), " +
           "then re-attach the file after saving your changes.</p>" + "<p><a href=\"" + kOpenLinkPrefix +
           Tax::HtmlEscape(path) + "\">Open " + name + "</a></p></body></html>";
}

}  // namespace Attachments
