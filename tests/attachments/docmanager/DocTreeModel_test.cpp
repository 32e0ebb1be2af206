// The Document Manager's tree without a window: folders by client text,
// attachments by title with "New Attachment" last, the pictures, the items
// found again by their strings, the context menu's texts and the pane's
// pages with outside texts escaped.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "attachments/docmanager/DocTreeModel.h"

namespace {

using Attachments::DocTreeModel;
using Attachments::ItemKind;

// Builds small DocTreeModel trees in memory and checks what the window would read from them.
// Clients and attachment records go in through AddClient and InsertAttachment; the tests then read
// back order, texts, pictures and item strings by folder index or Position. The last two tests
// need no model, since the menu texts and pane pages come from free functions. Texts flattens one
// folder's children in display order, so a whole ordering is compared in a single expectation.
std::vector<std::string> Texts(const DocTreeModel::Folder& folder)
{
    std::vector<std::string> texts;
    for (const DocTreeModel::Node& child : folder.children)
        texts.push_back(child.text);
    return texts;
}

TEST(DocTreeModel, FoldersStandByClientTextAndAttachmentsByTitleWithNewAttachmentLast)
{
    DocTreeModel model;
    // Folders are added out of order on purpose, so the order checked below can only come from the
    // model.
    model.AddClient("/c/Zed.qa6", "zed, amy", {});
    // Five records go in and two become nodes: a record with an empty extension, key or title is
    // left out.
    model.AddClient("/c/Adams.qa6", "Adams, Bob",
                    {{"DOCATTACH_BETA", "beta", "pdf"},
                     {"DOCATTACH_ALPHA", "Alpha", "png"},
                     {"DOCATTACH_NOEXT", "No extension", ""},
                     {"", "No key", "pdf"},
                     {"DOCATTACH_NOTITLE", "", "pdf"}});
    // Without a client text the key names the folder.
    model.AddClient("/c/Miller.qa6", "", {});

    ASSERT_EQ(3u, model.Folders().size());
    // The key stands in for the missing text in sorting too, and a slash sorts before letters, so
    // the client added last comes first.
    EXPECT_EQ("/c/Miller.qa6", model.Folders()[0].node.text);
    EXPECT_EQ("Adams, Bob", model.Folders()[1].node.text);
    EXPECT_EQ("zed, amy", model.Folders()[2].node.text);
    EXPECT_EQ((std::vector<std::string>{"Alpha", "beta", "New Attachment"}), Texts(model.Folders()[1]));
    EXPECT_EQ((std::vector<std::string>{"New Attachment"}), Texts(model.Folders()[2]));

    // A later add goes by title too, never after "New Attachment".
    EXPECT_EQ(1u, model.InsertAttachment(1, {"DOCATTACH_ASCAN", "as scanned", "jpg", "/c/Adams.qa6"}));
    // Alpha, as scanned and beta hold 0 to 2 by now, so zz gets 3 and pushes "New Attachment" to
    // 4.
    EXPECT_EQ(3u, model.InsertAttachment(1, {"DOCATTACH_ZED", "zz", "doc", "/c/Adams.qa6"}));
    EXPECT_EQ((std::vector<std::string>{"Alpha", "as scanned", "beta", "zz", "New Attachment"}),
              Texts(model.Folders()[1]));
}

TEST(DocTreeModel, ItemStringsNameClientsAndAttachments)
{
    DocTreeModel model;
    // The title holds the same bar that separates the fields of an item string, so splitting that
    // string at bars would give the wrong title.
    model.AddClient("/c/Adams.qa6", "Adams", {{"DOCATTACH_W2", "W-2 | copy", "pdf"}});
    // A Position is a folder index and a child index; std::nullopt as the child means the folder
    // itself.
    const DocTreeModel::Position attachment{0, 0};

    EXPECT_EQ("/c/Adams.qa6", model.ClientKeyOf(0));
    EXPECT_EQ("DOCATTACH_W2|W-2 | copy|pdf|/c/Adams.qa6", model.ItemStringAt(attachment));
    // The fields stay apart whatever the title holds.
    const Attachments::AttachmentItem* item = model.Attachment(model.NodeAt(attachment).data);
    // The node's data leads to the stored record, so the title is read from there and not cut out
    // of the item string.
    ASSERT_NE(nullptr, item);
    EXPECT_EQ("W-2 | copy", item->title);
    EXPECT_EQ("W-2 | copy.pdf", item->DisplayName());
    EXPECT_EQ("New Attachment", model.ItemStringAt({0, 1}));
    // "New Attachment" is a node without a record behind it, so callers must expect null here.
    EXPECT_EQ(nullptr, model.Attachment(model.NodeAt({0, 1}).data));

    EXPECT_EQ(ItemKind::Folder, model.KindAt({0, std::nullopt}));
    EXPECT_EQ(ItemKind::Attachment, model.KindAt(attachment));
    EXPECT_EQ(ItemKind::NewAttachment, model.KindAt({0, 1}));

    // Found again after a rebuild, letter case aside.
    EXPECT_EQ(attachment, model.FindItem("docattach_w2|w-2 | COPY|PDF|/C/ADAMS.QA6"));
    EXPECT_EQ((DocTreeModel::Position{0, std::nullopt}), model.FindItem("/c/adams.qa6"));
    // An item whose key is no longer in the tree gives no position, even though its folder is
    // still there.
    EXPECT_FALSE(model.FindItem("DOCATTACH_GONE|x|pdf|/c/Adams.qa6"));
    EXPECT_EQ(0u, *model.FindFolder("/C/Adams.qa6"));

    model.Clear();
    EXPECT_TRUE(model.Folders().empty());
    // After Clear no record answers to data 0, and the text falls back to that of the node without
    // a record.
    EXPECT_EQ("New Attachment", model.ItemString(0));
}

TEST(DocTreeModel, PicturesFollowTheTypeAndWhetherTheFolderHoldsAttachments)
{
    struct Case {
        const char* extension;
        int image;
    };
    // Letter case matters for pdf, where "PDF" gets the plain page, but "JPEG" in capitals still
    // counts as a picture.
    const Case cases[] = {
        {"pdf", Attachments::kImagePdf},      {"PDF", Attachments::kImagePage},  {"png", Attachments::kImagePicture},
        {"JPEG", Attachments::kImagePicture}, {"docx", Attachments::kImagePage}, {"csv", Attachments::kImagePage},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.image, Attachments::AttachmentImage(c.extension)) << c.extension;

    DocTreeModel model;
    model.AddClient("k", "Client", {});
    EXPECT_EQ(Attachments::kImageClosedFolder, model.Folders()[0].node.image);
    EXPECT_EQ(Attachments::kImageOpenFolder, model.Folders()[0].node.selectedImage);
    // The folder began without attachments, so these inserts must also change the folder's own
    // pair of pictures.
    model.InsertAttachment(0, {"DOCATTACH_A", "a", "pdf", "k"});
    model.InsertAttachment(0, {"DOCATTACH_B", "b", "png", "k"});
    EXPECT_EQ(Attachments::kImageClosedFolderWithDocument, model.Folders()[0].node.image);
    EXPECT_EQ(Attachments::kImageOpenFolderWithDocument, model.Folders()[0].node.selectedImage);
    EXPECT_EQ(Attachments::kImagePage, model.Folders()[0].children.back().image);

    // The last attachment gone, the folder is a plain one again.
    model.RemoveChild(0, 0);
    // Only a is gone; b has moved up to index 0, which is why the same call again removes it.
    EXPECT_EQ(Attachments::kImageClosedFolderWithDocument, model.Folders()[0].node.image);
    model.RemoveChild(0, 0);
    EXPECT_EQ(Attachments::kImageClosedFolder, model.Folders()[0].node.image);
    EXPECT_EQ((std::vector<std::string>{"New Attachment"}), Texts(model.Folders()[0]));
}

TEST(DocTreeModel, TheContextMenuNamesTheCommandsOfTheItemRightClicked)
{
    struct Case {
        ItemKind kind;
        Attachments::ContextMenuTexts texts;
    };
    // Only "New Attachment" greys the first two commands, as it has nothing to open or delete.
    const Case cases[] = {
        {ItemKind::Folder, {"Expand Folder", "Collapse Folder", "Add Attachment", false}},
        {ItemKind::Attachment, {"Open Attachment", "Delete Attachment", "Save Attachment As..", false}},
        {ItemKind::NewAttachment, {"Open Attachment", "Delete Attachment", "Add Attachment", true}},
    };
    for (const Case& c : cases) {
        const Attachments::ContextMenuTexts texts = Attachments::ContextMenuFor(c.kind);
        EXPECT_EQ(c.texts.openOrExpand, texts.openOrExpand);
        EXPECT_EQ(c.texts.collapseOrDelete, texts.collapseOrDelete);
        EXPECT_EQ(c.texts.addOrSaveAs, texts.addOrSaveAs);
        EXPECT_EQ(c.texts.firstTwoGreyed, texts.firstTwoGreyed);
    }
}

TEST(DocTreeModel, PanePagesEscapeNamesAndPaths)
{
    // The width attribute is written for 459 and left out for 0, as the next page shows.
    EXPECT_EQ("<html><head><title>a&lt;b&amp;c.png</title></head><body oncontextmenu=\"return false;\">"
              "<img src=\"docmgr1-a.png\" width=459></body></html>",
              Attachments::PicturePage("a<b&c.png", "docmgr1-a.png", 459));
    EXPECT_EQ("<html><head><title>s.png</title></head><body oncontextmenu=\"return false;\">"
              "<img src=\"docmgr2-s.png\"></body></html>",
              Attachments::PicturePage("s.png", "docmgr2-s.png", 0));

    // The quote in the path has to become an entity, or it would end the href attribute early.
    const std::string open = Attachments::OpenExternallyPage("Q<1> & notes.docx", "/tmp/x\"y/notes.docx");
    EXPECT_NE(std::string::npos, open.find("<p>You must open <b>Q&lt;1&gt; &amp; notes.docx</b> externally"));
    EXPECT_NE(std::string::npos, open.find("<a href=\"Open:/tmp/x&quot;y/notes.docx\">Open Q&lt;1&gt; &amp; notes.docx"));
    // The raw name must appear nowhere in the page, whichever of its places is looked at.
    EXPECT_EQ(std::string::npos, open.find("Q<1>"));

    const std::string unable = Attachments::UnableToCreatePage("scan.png", "/tmp/<t>/");
    EXPECT_NE(std::string::npos, unable.find("<p>Unable to create <b>scan.png</b> temporary file."));
    EXPECT_NE(std::string::npos, unable.find("already exist in /tmp/&lt;t&gt;/.</p>"));
    EXPECT_NE(std::string::npos, Attachments::WelcomePage().find("<H1>You've opened the Document Manager</H1>"));
}

}  // namespace
