// The attachment manager page's posts answered over a saved 1040 with New
// York chosen for e-filing.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <filesystem>
#include <map>
#include <string>

#include "efile/attachments/AttachmentPages.h"
#include "efile/attachments/MefAttachments.h"
#include "foundation/strings/JsString.h"
#include "modules/host/CTaxModule.h"
#include "modules/interface/ICalcField.h"
#include "modules/interface/IFormManager.h"
#include "platform/core/FileOps.h"
#include "tests/efile/submit/SubmitFixture.h"

namespace {

using MefAttachments::MefDesktopAttachmentsMgr;
using MefAttachments::ModuleSource;
using MefAttachments::PageProtocol;
using MefAttachments::PostedFields;

// Listing and reading are independent: a key can be listed without content, or readable without
// being listed. Tests use this to post keys the page never offered.
class FakeDocuments final : public MefAttachments::IDocumentSource {
public:
    std::vector<MefAttachments::SourceDocument> Documents() const override { return listed; }
    // An unknown key gives false and leaves bytes as it was.
    bool Read(const std::string& key, std::vector<unsigned char>& bytes) const override
    {
        const auto found = contents.find(key);
        if (found == contents.end())
            return false;
        bytes.assign(found->second.begin(), found->second.end());
        return true;
    }
    std::vector<MefAttachments::SourceDocument> listed;
    std::map<std::string, std::string> contents;
};

// Holds one saved return with the New York module. Managers and pages are made anew over its
// store, so what a later page shows as attached has come through the store and not from an earlier
// object.
class AttachmentPagesTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(r.ret->Loaded());
        ASSERT_TRUE(r.Save());
        // The text has four parts split by semicolons: the definition, the IRS name, a description
        // and the instructions. The posts must repeat the first two, NYD1 and NYSTMT, to match
        // this item.
        SetNamed("NY", "RequiredAttachments", "NYD1;NYSTMT;New York statement;Attach <b>the</b> statement");
        views = r.folder / "views";
        std::filesystem::create_directory(views);
    }
    // ASSERT_NE leaves only this helper when the field is missing; the calling test is marked
    // failed but runs on.
    void SetNamed(const char* module, const char* name, const char* text)
    {
        ICalcField* field = r.ret->host.FindModule(module)->GetFormManager()->GetNameValuePair(name);
        ASSERT_NE(field, nullptr) << name;
        field->SetText(text);
        field->Commit();
    }
    // Gives a file of exactly size bytes: the head, then 'p' up to the end. A size of 600 means
    // "%PDF" and 596 filler bytes. The size must not be below the head's length, or the head
    // itself is cut.
    std::string File(const char* name, std::size_t size, const char* head = "%PDF")
    {
        std::string bytes(head);
        bytes.resize(size, 'p');
        const std::string path = (r.folder / name).string();
        EXPECT_TRUE(platform::WriteFileAtomically(path, bytes));
        return path;
    }
    // Each call makes a separate manager over the same host, store and record.
    std::unique_ptr<MefDesktopAttachmentsMgr> Manager()
    {
        return std::make_unique<MefDesktopAttachmentsMgr>(&r.ret->host, &r.ret->store, ModuleSource::SubmissionItems,
                                                          &r.road.record, [this] {
                                                              // Counts and really saves, so saves is the number of
                                                              // times a manager asked for the return to be stored,
                                                              // over all managers of the test.
                                                              ++saves;
                                                              EXPECT_EQ(r.ret->store.Save(), 1);
                                                          });
    }
    MefAttachments::PageServices Services()
    {
        // The document source is passed by address, so it can be filled at any time before a
        // request. The opener only notes the path, and no viewer is started.
        return {&documents, views.string(), [this](const std::string& path) { opened.push_back(path); }};
    }
    static PostedFields AddFromFile(const std::string& path)
    {
        // The module goes by its display name, as the page posts it, while the stored key uses the
        // code NY. With fromFileChecked set to TRUE the path counts, and attachmentId stays empty.
        return {{"function", "add"}, {"module", "New York"}, {"fromFileChecked", "TRUE"}, {"path", path},
                {"irsname", "NYSTMT"}, {"specialindex", "0"}, {"definition", "NYD1"}, {"attachmentId", ""}};
    }
    static std::string Added(const std::string& key)
    {
        // The whole script line with its indent and line end, so a key with extra characters
        // before or after it does not match.
        return "    parent.attMan.updateAddedAttachment(\"" + key + "\");\n";
    }
    static std::string Error(int code)
    {
        // Built from the program's own text for the code, so a match proves which error was chosen
        // but not what its wording is.
        return "    parent.attMan.reportError(" + Tax::JsStringLiteral(MefAttachments::ErrorText(code)) + ");\n";
    }
    // The module's own list of attached IRS names, each followed by a comma; empty when nothing is
    // attached.
    std::string Current() { return r.ret->host.FindModule("NY")->GetNamedTextString("CurrentAttachments"); }

    EfileTest::SavedReturn r;
    std::filesystem::path views;
    FakeDocuments documents;
    std::vector<std::string> opened;
    int saves = 0;
};

TEST_F(AttachmentPagesTest, NewYorkPdfAddedViewedAndDeletedThroughThePagesPosts)
{
    const std::string pdf = File("statement.pdf", 600);
    {
        auto manager = Manager();
        PageProtocol page(*manager, Services());
        const std::string first = page.RenderInitialPage();
        EXPECT_NE(first.find("<input type=\"hidden\" id=\"attachmentModule\" name=\"NYD1\" value=\"New York\" />"),
                  std::string::npos)
            << first;
        // An item without a document gets a placeholder id. After the add below, the same place
        // holds the real storage key.
        EXPECT_NE(first.find("id=\"attachmentStorageId\" name=\"NYD1\" value=\"unused_NY_1_0\""), std::string::npos);
        EXPECT_NE(first.find("parent.attMan.initialize(1);"), std::string::npos);

        const std::string reply = page.HandleRequest(AddFromFile(pdf));
        // The key is made of a fixed prefix, the module code NY, the posted specialindex 0 and the
        // IRS name NYSTMT.
        EXPECT_NE(reply.find(Added("EFATTACH_NY_0_NYSTMT")), std::string::npos) << reply;
        EXPECT_NE(reply.find("<form id=\"AttachmentForm\" METHOD=\"POST\"></form>"), std::string::npos);
        EXPECT_EQ(Current(), "NYSTMT,");
        EXPECT_EQ(saves, 1) << "the return is saved at once";
    }

    // A new manager lists the stored document as attached.
    auto manager = Manager();
    PageProtocol page(*manager, Services());
    const std::string listed = page.RenderInitialPage();
    EXPECT_NE(listed.find("id=\"attachmentStorageId\" name=\"NYD1\" value=\"EFATTACH_NY_0_NYSTMT\""),
              std::string::npos)
        << listed;
    EXPECT_NE(listed.find("id=\"attachedTypeIndex\" name=\"NYD1\" value=\"0\""), std::string::npos);

    const std::string viewed = page.HandleRequest({{"function", "view"}, {"storageid", "EFATTACH_NY_0_NYSTMT"}});
    EXPECT_NE(viewed.find("    parent.attMan.updateViewedAttachment();\n"), std::string::npos) << viewed;
    // The viewed copy is named after the storage key, without its EFATTACH_ prefix and in lower
    // case.
    const std::string copy = (views / "ny_0_nystmt").string();
    ASSERT_EQ(opened, std::vector<std::string>{copy});
    EXPECT_EQ(page.ViewedFiles(), std::vector<std::string>{copy});
    // The two fallbacks differ, so two files that cannot be read do not compare as equal.
    EXPECT_EQ(platform::ReadWholeFile(copy).value_or(""), platform::ReadWholeFile(pdf).value_or("-"));
    struct stat info {};
    ASSERT_EQ(::stat(copy.c_str(), &info), 0);
    // The mask drops the file type bits. The copy of a tax document may be read and written by its
    // owner only.
    EXPECT_EQ(info.st_mode & 0777, 0600u);

    // The specialindex matches no item, yet the removal must work: the storage id is enough to
    // find the document.
    const PostedFields remove{{"function", "delete"},     {"storageid", "EFATTACH_NY_0_NYSTMT"},
                              {"irsname", "NYSTMT"},      {"module", "New York"},
                              {"specialindex", "ignored"}};
    const std::string deleted = page.HandleRequest(remove);
    EXPECT_NE(deleted.find("    parent.attMan.updateDeletedAttachment(\"EFATTACH_NY_0_NYSTMT\");\n"),
              std::string::npos)
        << deleted;
    EXPECT_FALSE(r.ret->store.KeyExists("EFATTACH_NY_0_NYSTMT"));
    // Removing the document must also take its name off the module's list, or the return would
    // still claim an attachment it no longer has.
    EXPECT_EQ(Current(), "");
    EXPECT_NE(page.HandleRequest(remove).find(Error(MefAttachments::DeleteFailed)), std::string::npos)
        << "a second removal finds nothing";
}

TEST_F(AttachmentPagesTest, RefusedFilesAndDocumentsAnswerTheirTexts)
{
    documents.listed = {{"DOCATTACH_BIG", "pdf", "big"}, {"DOCATTACH_TXT", "pdf", "text"}};
    // Four bytes of head plus the limit, so this document is 4 bytes over.
    documents.contents = {{"DOCATTACH_BIG", std::string("%PDF").append(MefAttachments::kMaxAttachmentBytes, 'x')},
                          {"DOCATTACH_TXT", "plain text"},
                          {"DOCATTACH_OK", "%PDF-1.4 fine"}};
    // Turns the file post into one for a stored document: no path, the box unchecked and the
    // document's key in its place.
    const auto fromDocument = [](const char* key) {
        PostedFields posted = AddFromFile("");
        posted["fromFileChecked"] = "False";
        posted["attachmentId"] = key;
        return posted;
    };
    struct Case {
        const char* what;
        PostedFields posted;
        std::string expected;
    };
    // The limit itself is refused: a file must be smaller than kMaxAttachmentBytes, so 2,097,151
    // bytes is the largest size accepted. The head is compared with its case. The one good
    // document comes last, so its key without a number also shows that no earlier row stored
    // anything.
    const Case cases[] = {
        {"2 MiB + 1", AddFromFile(File("big.pdf", MefAttachments::kMaxAttachmentBytes + 1)),
         Error(MefAttachments::TooLarge)},
        {"exactly 2 MiB", AddFromFile(File("limit.pdf", MefAttachments::kMaxAttachmentBytes)),
         Error(MefAttachments::TooLarge)},
        {"lower-case head", AddFromFile(File("lower.pdf", 100, "%pdf")), Error(MefAttachments::NotPdf)},
        {"missing file", AddFromFile((r.folder / "none.pdf").string()), Error(MefAttachments::OpenFailed)},
        {"large document", fromDocument("DOCATTACH_BIG"), Error(MefAttachments::TooLarge)},
        {"document not a PDF", fromDocument("DOCATTACH_TXT"), Error(MefAttachments::NotPdf)},
        {"no such document", fromDocument("DOCATTACH_GONE"), Added("")},
        {"unknown function", {{"function", "rename"}}, Error(MefAttachments::GeneralError)},
        {"no function", {}, Error(MefAttachments::GeneralError)},
        {"document PDF", fromDocument("DOCATTACH_OK"), Added("EFATTACH_NY_0_NYSTMT")},
    };
    auto manager = Manager();
    PageProtocol page(*manager, Services());
    for (const Case& c : cases)
        EXPECT_NE(page.HandleRequest(c.posted).find(c.expected), std::string::npos) << c.what;
    EXPECT_EQ(saves, 1) << "only the accepted document is kept";
    // Looks at the wording itself, which the table cannot do, as its expected texts come from the
    // same ErrorText.
    EXPECT_NE(Error(MefAttachments::TooLarge).find("too large.  Try reducing"), std::string::npos);
}

TEST_F(AttachmentPagesTest, SecondPageAddIsNumberedWhileTheButtonReplaces)
{
    const std::string pdf = File("a.pdf", 300);
    auto manager = Manager();
    PageProtocol page(*manager, Services());
    EXPECT_NE(page.HandleRequest(AddFromFile(pdf)).find(Added("EFATTACH_NY_0_NYSTMT")), std::string::npos);
    // The same post again does not overwrite: the first key is taken, so the second document gets
    // it with _0 added.
    EXPECT_NE(page.HandleRequest(AddFromFile(pdf)).find(Added("EFATTACH_NY_0_NYSTMT_0")), std::string::npos);
    std::string key;
    // The last argument asks for replacement, so the plain key comes back although it is in use.
    ASSERT_EQ(manager->AddFromFile("NY", "NYD1", "0", "NYSTMT", pdf, key, true), MefAttachments::Success);
    EXPECT_EQ(key, "EFATTACH_NY_0_NYSTMT");
    // _1 would be the next free number, had the replacement been stored as a further document.
    EXPECT_FALSE(r.ret->store.KeyExists("EFATTACH_NY_0_NYSTMT_1"));
    // Two documents are stored under this name by now, but the list holds it once.
    EXPECT_EQ(Current(), "NYSTMT,") << "each IRS name once";
}

TEST_F(AttachmentPagesTest, TextsReachThePageEscaped)
{
    // Markup in each of the four parts, so a part written out unescaped would show up in the page.
    SetNamed("NY", "AllowedAttachments", "X\"><script>1</script>;N&1;D<2>;<i>how</i>");
    documents.listed = {{"DOCATTACH_A", "PDF", "a\"b<c>"}, {"DOCATTACH_JPG", "image/jpeg", "photo"}};
    auto manager = Manager();
    PageProtocol page(*manager, Services());
    const std::string text = page.RenderInitialPage();
    EXPECT_EQ(text.find("<script>1"), std::string::npos) << text;
    EXPECT_NE(text.find("id=\"attachmentDefinition\" value=\"X&quot;&gt;&lt;script&gt;1&lt;/script&gt;\""),
              std::string::npos)
        << text;
    EXPECT_NE(text.find("value=\"&lt;i&gt;how&lt;/i&gt;\""), std::string::npos) << "instructions";
    // The listed type is "PDF" in capitals and still counts as PDF. The page adds .pdf to the
    // document's name, after escaping the quote and the angle brackets.
    EXPECT_NE(text.find("id=\"attachmentFromManagerName\" name=\"DOCATTACH_A\" value=\"a&quot;b&lt;c&gt;.pdf\""),
              std::string::npos);
    EXPECT_EQ(text.find("DOCATTACH_JPG"), std::string::npos) << "only PDF documents are offered";
    EXPECT_NE(text.find("id=\"fromManagerLabelValue\" name=\"fromManagerLabelValue\" value=\"From Document "
                        "Manager:\""),
              std::string::npos);

    // The id stays one string: its quote and its script end are escaped.
    EXPECT_EQ(PageProtocol::DeleteReply("x\");alert(1);//</script>"),
              "<script language=\"javascript\" type=\"text/javascript\"><!--\n"
              "    parent.attMan.updateDeletedAttachment(\"x\\\");alert(1);//\\u003c/script\\u003e\");\n"
              "//--></script>");
    // A plain key passes through unchanged; comparing the whole reply also fixes the script frame
    // around it.
    EXPECT_EQ(PageProtocol::AddReply("K"), "<script language=\"javascript\" type=\"text/javascript\"><!--\n"
                                           "    parent.attMan.updateAddedAttachment(\"K\");\n//--></script>");
}

TEST_F(AttachmentPagesTest, ModuleNamesBetweenThePageAndTheModules)
{
    // Both the display name and the code are understood, in any case as "new york" shows. An
    // unknown name gives an empty code and no default module.
    const std::pair<const char*, const char*> display[] = {
        {"Federal", "FEDERAL"}, {"FEDERAL", "FEDERAL"}, {"New York", "NY"}, {"new york", "NY"}, {"Nowhere", ""}};
    for (const auto& [shown, code] : display)
        EXPECT_EQ(PageProtocol::ModuleCodeFromDisplay(shown), code) << shown;
    EXPECT_EQ(PageProtocol::ModuleDisplayName("FEDERAL"), "Federal");
    EXPECT_EQ(PageProtocol::ModuleDisplayName("NY"), "New York");

    // A post naming a module that is not loaded keeps nothing and says so:
    // no empty key the page would take for an attachment stored.
    auto manager = Manager();
    PageProtocol page(*manager, Services());
    PostedFields posted = AddFromFile(File("n.pdf", 50));
    // File and other fields are good, so the module name is the one reason to refuse.
    posted["module"] = "Nowhere";
    const std::string reply = page.HandleRequest(posted);
    EXPECT_NE(reply.find(Error(MefAttachments::GeneralError)), std::string::npos) << reply;
    EXPECT_EQ(reply.find("updateAddedAttachment"), std::string::npos) << reply;
    EXPECT_EQ(saves, 0);
}

TEST_F(AttachmentPagesTest, StoredDocumentOfAnotherNameIsListedAsAnOrphan)
{
    const std::string pdf = File("o.pdf", 80);
    {
        auto manager = Manager();
        std::string key;
        // Definition NYD1 exists, but its required item is named NYSTMT, so no item of the module
        // claims a document stored as OLDNAME.
        ASSERT_EQ(manager->AddFromFile("NY", "NYD1", "0", "OLDNAME", pdf, key, false), MefAttachments::Success);
    }
    auto manager = Manager();
    PageProtocol page(*manager, Services());
    const std::string text = page.RenderInitialPage();
    // The orphan is still listed under its definition NYD1 and shown with its stored name, so a
    // user can find and remove it.
    EXPECT_NE(text.find("id=\"attachmentCategory\" name=\"NYD1\" value=\"3\""), std::string::npos) << text;
    EXPECT_NE(text.find("id=\"orphanName\" name=\"NYD1\" value=\"OLDNAME\""), std::string::npos);
    EXPECT_NE(text.find("id=\"orphanHoldCategory\" name=\"NYD1\" value=\"1\""), std::string::npos);
}

}  // namespace
