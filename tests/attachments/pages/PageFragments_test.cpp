// The fragments the attachment pages are given: escaping of every record
// text and key, the panel's groups and hint, the details pane, a form copy's
// list and the document pane.

#include <gtest/gtest.h>

#include <sstream>
#include <string>

#include "attachments/pages/PageFragments.h"
#include "foundation/misc/Misc.h"
#include "html/browser/ResourceReferences.h"
#include "tests/attachments/pages/PagesFixture.h"

namespace {

using PagesTest::MemoryAttachments;

// Gives each call its own stream, so a test can compare or search one pane as a plain string. An
// unknown key comes back as an empty string, which the details test checks first.
std::string Details(MemoryAttachments& memory, const std::string& key)
{
    std::ostringstream out;
    Attachments::BuildDetailsPane(out, memory.manager, key);
    return out.str();
}

// Compares the whole panel, not samples of it, so a change in markup, order or white space fails
// here. The one record is listed twice, because it belongs both to the list of its tag and to the
// list of all images.
TEST(ImagesPanel, EveryRecordTextIsEscapedAndKeysAreScriptLiterals)
{
    MemoryAttachments memory;
    // The title and the tag both hold characters that HTML gives a meaning to. Each must come out
    // as text, so "R&D <2016>" is expected as "R&amp;D &lt;2016&gt;" with its count of 1 after it.
    memory.Add("DOCATTACH_W2", "W-2 <Acme & Sons>", "w2.pdf").addTag("R&D <2016>");
    const std::string panel = Attachments::BuildImagesPanel(memory.manager, false);
    const std::string pdfIcon = Html::ResourceUrl("IDP_IMAGE-PDF");
    // List 0 holds every image and is written after the tag lists, which count from 1. The list
    // number is part of the element ids (img-1-DOCATTACH_W2, img-0-DOCATTACH_W2), since the same
    // key would otherwise give duplicate ids on one page. In onclick the key is a script literal
    // inside an attribute, so its quotes appear as &quot;.
    const std::string expected =
        "<script>desktop = true;</script>\n"
        "<p><strong>My Images</strong> <span class=\"pull-right\"><a onClick=\"showWhatAreImages();return false;\" "
        "href=\"nothing.html\">What are these?</a></span></p>\n"
        "<div class=\"scroll-area\">\n"
        "  <div id=\"associated_image_scroll_content\" class=\"scroll_content\">\n"
        "<script>\njQuery('#scroll_content').css(\"height\",\"218px\");</script>\n"
        "<ul id=\"image-tags\">\n"
        "<li class=\"image-all\"><a href=\"\" onclick=\"showImageList('image-list0', '0');return false;\">"
        "<span></span>All Images</a></li>\n"
        "<li><a href=\"\" onclick=\"showImageList('image-list1', '1');return false;\"><span class=\"title\">"
        "R&amp;D &lt;2016&gt; (1)</span></a></li>\n"
        "</ul>\n"
        "<ul class=\"image-list\" id=\"image-list1\" style=\"display: none;\">\n"
        "<li class=\"image-back\"><a href=\"\" onclick=\"showImageTags('image-list1');return false;\">Back to All "
        "Tags</a></li>\n"
        "<li><a href=\"\" onclick=\"showImage(&quot;DOCATTACH_W2&quot;);return false;\"><span class=\"image-thumb\">"
        "<img id=\"img-1-DOCATTACH_W2\" src=\"\" alt=\"\" /></span><span id=\"imgTitle-1-DOCATTACH_W2\" "
        "class=\"image-title\">W-2 &lt;Acme &amp; Sons&gt;</span></a></li>\n"
        "<input type=\"hidden\" name=\"DOCATTACH_W2\" id=\"src-1-DOCATTACH_W2\" value=\"" +
        pdfIcon +
        "\">\n"
        "</ul>\n"
        "<ul class=\"image-list\" id=\"image-list0\" style=\"display: none;\">\n"
        "<li class=\"image-back\"><a href=\"\" onclick=\"showImageTags('image-list0');return false;\">Back to All "
        "Tags</a></li>\n"
        "<li><a href=\"\" onclick=\"showImage(&quot;DOCATTACH_W2&quot;);return false;\"><span class=\"image-thumb\">"
        "<img id=\"img-0-DOCATTACH_W2\" src=\"\" alt=\"\" /></span><span id=\"imgTitle-0-DOCATTACH_W2\" "
        "class=\"image-title\">W-2 &lt;Acme &amp; Sons&gt;</span></a></li>\n"
        "<input type=\"hidden\" name=\"DOCATTACH_W2\" id=\"src-0-DOCATTACH_W2\" value=\"" +
        pdfIcon +
        "\">\n"
        "</ul>\n"
        "  </div>\n"
        "  <div class=\"clear\"></div>\n"
        " </div>\n"
        " <div class=\"section\"><a href=\"\" onclick=\"showImportImages();return false;\" class=\"image-import\">"
        "<span></span>Import Images</a></div>\n";
    EXPECT_EQ(expected, panel);
}

TEST(ImagesPanel, TagsGroupIgnoringCaseAndAnEmptyReturnGetsTheHint)
{
    MemoryAttachments memory;
    // With true as the second argument, an empty return gets the hint but neither a tag list nor
    // the import link. The same empty return asked for with false does get the link, so the link
    // depends on the argument and not on there being images.
    const std::string empty = Attachments::BuildImagesPanel(memory.manager, true);
    EXPECT_NE(std::string::npos, empty.find("Use the import images link in the Images tab in the main window to begin "
                                            "saving and viewing your documents alongside your return."));
    EXPECT_EQ(std::string::npos, empty.find("image-tags"));
    EXPECT_EQ(std::string::npos, empty.find("Import Images"));
    EXPECT_NE(std::string::npos, Attachments::BuildImagesPanel(memory.manager, false).find("Import Images"));

    Attachments::ImageAttachment& first = memory.Add("DOCATTACH_A", "a", "a.png");
    first.addTag("2016 Taxes");
    first.addTag("receipts");
    // Differs from the first record's tag only in case, so both records must land in one group.
    // The group keeps the spelling met first: "receipts (2)" is shown and no "Receipts (" heading
    // appears beside it.
    memory.Add("DOCATTACH_B", "b", "b.png").addTag("Receipts");
    const std::string panel = Attachments::BuildImagesPanel(memory.manager, false);
    EXPECT_NE(std::string::npos, panel.find(">2016 Taxes (1)<"));
    EXPECT_NE(std::string::npos, panel.find(">receipts (2)<"));
    EXPECT_EQ(std::string::npos, panel.find(">Receipts ("));
    EXPECT_EQ(std::string::npos, panel.find("Use the import images"));
}

TEST(ImagesPanel, OtherProductFamiliesGetScriptLinesOrNothing)
{
    // The number given to the fixture decides the form of the panel. 300 yields script calls
    // instead of markup, and 0 yields an empty string even though a record exists.
    MemoryAttachments web(300);
    // The line break in the title is dropped, giving "twolines", because a raw one would end the
    // script string. The quote is kept and escaped with a backslash for the same reason.
    web.Add("DOCATTACH_A", "two\nlines\"", "a.pdf").addTag("x");
    const std::string script = Attachments::BuildImagesPanel(web.manager, false);
    EXPECT_NE(std::string::npos, script.find("top.tax.exec(\"ClearImageCache:\");"));
    EXPECT_NE(std::string::npos, script.find("top.tax.exec(\"ImageTag:x\\u00091\");")) << script;
    EXPECT_NE(std::string::npos, script.find("top.tax.exec(\"ImageData:DOCATTACH_A\\u0009twolines\\\""));
    MemoryAttachments unknown(0);
    unknown.Add("DOCATTACH_A", "a", "a.pdf");
    EXPECT_EQ("", Attachments::BuildImagesPanel(unknown.manager, false));
}

TEST(DetailsPane, HoldsTheEditorsTagsDateAndEscapedAssociations)
{
    MemoryAttachments memory;
    EXPECT_EQ("", Details(memory, "DOCATTACH_NONE"));
    Attachments::ImageAttachment& scan = memory.Add("DOCATTACH_SCAN", "Scan & <copy>", "scan.png");
    // Would close the notes editor early and start a script if it were written raw. The pane must
    // hold it in escaped form only, which the search for "<script>" at the end confirms.
    scan.description = "notes </textarea><script>";
    scan.addTag("2016 Taxes");
    scan.addTag("a&b");
    memory.manager.AddAssociation("DOCATTACH_SCAN", "Form 1040 & <W-2>", "FEDERAL", "", "", "F1040", 1, 0);
    scan.Associations().back().id = "x');alert(1);//";
    const std::string pane = Details(memory, "DOCATTACH_SCAN");

    const char* inOrder[] = {
        "id=\"image-tag-count\" value=\"2\"",
        "id=\"image-tag-idx\" value=\"2\"",
        "id=\"image-attachment-id\" value=\"DOCATTACH_SCAN\"",
        "<span id=\"titleSpan\">Scan &amp; &lt;copy&gt;</span>",
        "id=\"image-title\" maxlength=\"35\"",
        "id=\"edit1\"",
        "<span id=\"notesSpan\">notes &lt;/textarea&gt;&lt;script&gt;</span>",
        "id=\"image-notes\" maxlength=\"255\" cols=\"40\"",
        "id=\"edit2\"",
        "id=\"edit3\"",
        "<div class=\"tag\" value=\"2016 Taxes\"",
        "id=\"tagDelete0\"",
        "<div class=\"tag\" value=\"a&amp;b\"",
        "id=\"tagDelete1\"",
        "id=\"tagInput\" maxlength=\"35\" placeholder=\"2016 Taxes\"",
        "id=\"goButton\"",
        "<strong>Date Added:</strong> 03/01/2016",
        "<strong>Associations:</strong>",
        // The label stands alone before the links: the jump call cuts there.
        "Form 1040 &amp; &lt;W-2&gt;<a href=\"\" id=\"jumptox&#39;);alert(1);//\"",
        "onclick=\"deleteAssociation(this,&quot;x\\u0027);alert(1);//&quot;);return false;\">Delete</a>",
    };
    // Each search starts where the previous part was found, so the parts must appear in the listed
    // order and not merely somewhere in the pane. The ASSERT stops at the first missing part,
    // because a failed find leaves no position to go on from.
    std::size_t at = 0;
    for (const char* part : inOrder) {
        const std::size_t found = pane.find(part, at);
        ASSERT_NE(std::string::npos, found) << part << "\n" << pane;
        at = found;
    }
    EXPECT_EQ(std::string::npos, pane.find("<script>"));
    EXPECT_EQ(std::string::npos, pane.find("onDeleteAttachment"));
}

TEST(DocumentPane, PicturesAreServedPagesAndDocumentsOpenThroughTheProgram)
{
    MemoryAttachments memory;
    memory.Add("DOCATTACH_SCAN", "scan", "scan.png");
    memory.Add("DOCATTACH_W2", "w2", "w2.pdf");
    std::ostringstream image;
    // The return value says whether a pane was written. It is asserted because the checks below
    // read the stream.
    ASSERT_TRUE(Attachments::BuildDocumentPane(image, memory.manager, "DOCATTACH_SCAN"));
    // The picture is the temporary folder's file by its page name, never a path.
    EXPECT_NE(std::string::npos, image.str().find("<img id=\"imageView-image\" src=\"scan.png\""));
    EXPECT_NE(std::string::npos, image.str().find("imageViewToggleSize('up')"));
    EXPECT_NE(std::string::npos,
              image.str().find("window.external.CTB_DoAttachmentFunction(&#39;deleteAttachment&#39;,&quot;DOCATTACH_SCAN&quot;)"));
    EXPECT_NE(std::string::npos, image.str().find("id=\"titleSpan\">scan<"));
    EXPECT_EQ(std::string::npos, image.str().find("file:"));

    std::ostringstream document;
    ASSERT_TRUE(Attachments::BuildDocumentPane(document, memory.manager, "DOCATTACH_W2"));
    EXPECT_NE(std::string::npos,
              document.str().find("window.external.CTB_DoAttachmentFunction(&#39;openDoc&#39;,&quot;DOCATTACH_W2&quot;)"));
    EXPECT_NE(std::string::npos, document.str().find("src=\"" + Html::ResourceUrl("IDP_IMAGE-PDF") + "\""));
    // The searched text ends with the closing quote of the attribute, so it matches the picture
    // element's exact id and not a longer one that starts the same way.
    EXPECT_EQ(std::string::npos, document.str().find("imageView-image\""));

    std::ostringstream none;
    // An empty key names no attachment: the call returns false and must leave the stream
    // untouched, so a caller never shows half a pane.
    EXPECT_FALSE(Attachments::BuildDocumentPane(none, memory.manager, ""));
    EXPECT_EQ("", none.str());
}

TEST(PageAddress, OnlyResourcesAndTheTemporaryFoldersOwnFilesReachPages)
{
    std::string folder;
    Misc::GetTempDirectory(folder);
    // The file name is appended directly, so this relies on the folder ending in a separator. The
    // test creates none of these files; only the form of the path is under test.
    EXPECT_EQ("scan.png", Attachments::PageAddressOf(folder + "scan.png"));
    // Lying below the temporary folder is not enough. A file in a subfolder gets an empty address,
    // like a path from elsewhere or an empty one.
    EXPECT_EQ("", Attachments::PageAddressOf(folder + "sub/scan.png"));
    EXPECT_EQ("", Attachments::PageAddressOf("/etc/passwd"));
    EXPECT_EQ("", Attachments::PageAddressOf(""));
    const std::string icon = Html::ResourceUrl("IDP_IMAGE-PDF");
    // A resource address is already one that a page can load, so it passes through unchanged.
    EXPECT_EQ(icon, Attachments::PageAddressOf(icon));
}

}  // namespace
