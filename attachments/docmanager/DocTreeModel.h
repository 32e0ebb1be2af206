// The Document Manager's tree without a window: one folder per client in
// text order, its attachments by title and "New Attachment" last; the item
// strings every item carries by index; the images, the context menu's texts
// and the viewer pane's pages.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

#include "practice/records/AttachmentRecords.h"

namespace Attachments {

inline constexpr const char* kNewAttachment = "New Attachment";

// Image-list positions of the tree's pictures.
enum TreeImage : int {
    kImageBlankPage = 0,
    kImageOpenFolder = 1,
    kImageClosedFolder = 2,
    kImageFolderWithDocument = 3,
    kImagePage = 4,
    kImageOpenFolderWithDocument = 5,
    kImageClosedFolderWithDocument = 6,
    kImagePdf = 7,
    kImagePicture = 8,
};

// An attachment of the tree. Its item string (key, title, extension and
// client key joined by '|') names the item; the fields are kept apart, as
// a title or a path may hold a '|' of its own.
struct AttachmentItem {
    std::string key;
    std::string title;
    std::string extension;
    std::string clientKey;

    std::string ItemString() const;
    // title "." extension.
    std::string DisplayName() const { return title + "." + extension; }
};

// The picture of an attachment of this extension (no dot).
int AttachmentImage(const std::string& extension);

enum class ItemKind { Folder, Attachment, NewAttachment };

// The three context-menu commands' texts for the item right-clicked; the
// first two greyed for "New Attachment".
struct ContextMenuTexts {
    std::string openOrExpand;
    std::string collapseOrDelete;
    std::string addOrSaveAs;
    bool firstTwoGreyed = false;
};
ContextMenuTexts ContextMenuFor(ItemKind kind);

class DocTreeModel {
public:
    struct Node {
        std::string text;
        // Index of the item string.
        std::size_t data = 0;
        int image = kImagePage;
        int selectedImage = kImagePage;
    };
    struct Folder {
        Node node;
        std::vector<Node> children;
    };
    // Where an item stands: its folder and, for a child, its position.
    struct Position {
        std::size_t folder = 0;
        std::optional<std::size_t> child;
        bool operator==(const Position&) const = default;
    };

    DocTreeModel();

    // No folders; the item strings back to "New Attachment" alone.
    void Clear();
    // A client's folder at its place among the folders by text (the key when
    // the text is empty), letter case ignored; its attachments from the
    // stored list (entries lacking a key, title or extension are skipped),
    // then "New Attachment". The folder's position.
    std::size_t AddClient(const std::string& clientKey, const std::string& text,
                          const std::vector<Tax::ClientAttachmentRec>& attachments);
    // Empties a folder but for "New Attachment", which it then gets again.
    void ResetFolder(std::size_t folder);
    // Inserts the attachment before the first child not below its title
    // (case ignored) or "New Attachment"; the folder then shows documents.
    // The new child's position.
    std::size_t InsertAttachment(std::size_t folder, const AttachmentItem& item);
    // Takes a child away; a folder left with "New Attachment" alone shows
    // plain folders again.
    void RemoveChild(std::size_t folder, std::size_t child);

    const std::vector<Folder>& Folders() const { return folders; }
    const std::string& ItemString(std::size_t data) const;
    // The attachment an item string belongs to; null for folders and "New
    // Attachment".
    const AttachmentItem* Attachment(std::size_t data) const;
    const std::string& ItemStringAt(const Position& position) const;
    const Node& NodeAt(const Position& position) const;
    ItemKind KindAt(const Position& position) const;
    const std::string& ClientKeyOf(std::size_t folder) const { return ItemString(folders[folder].node.data); }

    std::optional<std::size_t> FindFolder(const std::string& clientKey) const;
    // A child of the folder whose item string equals it, case ignored.
    std::optional<std::size_t> FindChild(std::size_t folder, const std::string& itemString) const;
    // The first item in depth-first order whose item string equals it, case
    // ignored.
    std::optional<Position> FindItem(const std::string& itemString) const;

private:
    std::size_t AddItemString(std::string text, const AttachmentItem* item = nullptr);
    void InsertNewAttachment(Folder& folder);

    std::vector<Folder> folders;
    // Grows between rebuilds; a removed item leaves its string.
    std::vector<std::string> itemStrings;
    std::vector<std::optional<AttachmentItem>> items;
};

// The viewer pane's pages. Names, titles and paths are escaped.
std::string WelcomePage();
// The attachment could not be written for the viewer.
std::string UnableToCreatePage(const std::string& displayName, const std::string& tempFolder);
// A picture by its page address; width 0 shows it at its natural size.
std::string PicturePage(const std::string& fileName, const std::string& address, int width);
// A file the pane cannot show: a link that opens it in its program.
std::string OpenExternallyPage(const std::string& displayName, const std::string& path);
// The link's address prefix on that page.
inline constexpr const char* kOpenLinkPrefix = "Open:";

}  // namespace Attachments
