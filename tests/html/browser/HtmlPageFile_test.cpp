/*
 * Checks how a page's text is rewritten in memory and how it then reaches the disk and the
 * browser. Text is appended or loaded from a resource, edited in place, and written to a private
 * file that can be looked up by the plain name it was given. The resource addresses, edition
 * pictures and origin comment depend on one process-wide environment, which a guard object swaps
 * for the length of a test. The folder for written files is process-wide too, so the tests that
 * write use a fixture that sets and resets it.
 */
#include "html/browser/HtmlPageFile.h"

#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <sstream>
#include <sys/stat.h>
#include <unistd.h>

#include "html/browser/PageEnvironment.h"
#include "html/browser/SharedPageIds.h"

namespace {

// Scope guard for the process-wide page environment. It starts from a fresh PageEnvironment, not
// from a copy of the current one, so settings left by other tests cannot leak in. The module name
// MODULE is the host seen in the expected res: addresses. Declare it before the calls that depend
// on it.
class Environment {
public:
    // The member is initialised before the body runs, so it holds the earlier environment by the
    // time SetEnvironment replaces it.
    explicit Environment(bool markOfTheWeb = false, bool retail = false) : saved_(Html::Environment())
    {
        Html::PageEnvironment environment;
        environment.moduleName = "MODULE";
        environment.useMarkOfTheWeb = markOfTheWeb;
        environment.retailEdition = retail;
        Html::SetEnvironment(environment);
    }
    ~Environment() { Html::SetEnvironment(saved_); }

private:
    Html::PageEnvironment saved_;
};

// Takes its text by value because CleanUpTemplate edits its argument in place; the table's
// literals stay untouched.
std::string Cleaned(std::string text)
{
    Html::HtmlPageFile::CleanUpTemplate(text);
    return text;
}

// Binary mode keeps "\r\n" as written, which the origin comment tests compare byte for byte. A
// file that cannot be opened reads as an empty string.
std::string ReadFile(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::stringstream all;
    all << in.rdbuf();
    return all.str();
}

// The element expected from InsertScriptResource(77): %23 is an escaped '#', so the address names
// type #23 and resource #77.
const char* const kScript = "<script type=\"text/javascript\" src=\"res://MODULE/%2323/%2377\"></script>\r\n";

TEST(HtmlPageFile, ScriptElementsGoBeforeHeads)
{
    Environment environment;
    struct Case {
        const char* name;
        std::string page;
        std::string expected;
    };
    // A page without a lower-case "<head" gets the element at its very front, and an upper-case
    // "<HEAD" gets one as well, hence two in the second case. The match is on the opening letters
    // only, so "<header>" also receives one.
    const Case cases[] = {
        {"LowerCaseHead", "<html><head></head></html>", std::string("<html>") + kScript + "<head></head></html>"},
        {"UpperCaseHeadOnly", "<HTML><HEAD></HEAD>", std::string(kScript) + "<HTML>" + kScript + "<HEAD></HEAD>"},
        {"NoHead", "<p>x</p>", std::string(kScript) + "<p>x</p>"},
        {"HeaderElementToo", "<head></head><header>", std::string(kScript) + "<head></head>" + kScript + "<header>"},
    };
    for (const Case& c : cases) {
        // Append adds to the text already held, so each case needs a page of its own.
        Html::HtmlPageFile page;
        page.Append(c.page);
        page.InsertScriptResource(77);
        EXPECT_EQ(page.GetText(), c.expected) << c.name;
    }
}

TEST(HtmlPageFile, ReplaceNoCaseResumesBehindReplacement)
{
    Html::HtmlPageFile page;
    page.Append("Ab ab AB");
    // The replacement contains the searched text. A scan that went back over what it had just
    // inserted would find "ab" again and never finish; resuming behind it gives exactly three
    // replacements.
    page.ReplaceNoCase("ab", "xabx");
    EXPECT_EQ(page.GetText(), "xabx xabx xabx");
    // An empty search text matches nothing and leaves the page as it is.
    page.ReplaceNoCase("", "y");
    EXPECT_EQ(page.GetText(), "xabx xabx xabx");
}

TEST(HtmlPageFile, IframeSourceOfMatchingIdReplacedEverywhere)
{
    Html::HtmlPageFile page;
    page.Append("<iframe id=\"other\" src=\"a.htm\"></iframe><IFRAME id=data src=\"../formvale.dll/Page\">"
                "<a href=\"../FORMVALE.dll/Page\">");
    // The id picks the iframe, quoted or not, and its source is then replaced wherever it occurs,
    // ignoring case. That is why the link to ../FORMVALE.dll/Page changes too, while the iframe
    // named other keeps a.htm.
    page.SetIframeSource("data", "page_dataframe.htm");
    EXPECT_EQ(page.GetText(), "<iframe id=\"other\" src=\"a.htm\"></iframe><IFRAME id=data src=\"page_dataframe.htm\">"
                              "<a href=\"page_dataframe.htm\">");
    page.SetIframeSource("Other", "b.htm");  // ids compare with case
    EXPECT_NE(page.GetText().find("a.htm"), std::string::npos);
}

TEST(HtmlPageFile, AssistantStylesResolvedBeforeMarkersGo)
{
    Environment environment;
    Html::HtmlPageFile page;
    page.Append("<link href=\"<%=cCSSDir%>da_screen.css\"><link href=\"<%=cCSSDir%>DA_PRINT.css\"><%=x%>");
    // Must run before PrepareTemplate, which drops every <% %> marker, including those in front of
    // the style names. The print style becomes numbered resource 1411, while the screen style ends
    // up as its bare file name.
    page.ResolveAssistantStyles();
    page.PrepareTemplate();
    EXPECT_EQ(page.GetText(), "<link href=\"da_screen.css\"><link href=\"res://MODULE/%2323/%231411\">");
}

TEST(HtmlPageFile, TemplateCleanUp)
{
    Environment environment;
    struct Case {
        const char* name;
        const char* page;
        const char* cleaned;
    };
    // For images the folder is dropped and the extension picks both type and prefix:
    // images/Arrow.gif becomes GIF/IDG_ARROW, img/Go.png becomes PNG/IDP_GO. Quotes around the
    // name, escaped ones too, stay as they were, but url() ends up with single quotes. A marker
    // closes only at "%>", so in "a<%b>c" everything after the a is lost. The longer guidance name
    // contains the shorter one, and the two are renamed differently.
    const Case cases[] = {
        {"MarkersDropped", "a<%= x %>b<% y %>c", "abc"},
        {"UnclosedMarkerCutsRest", "a<%b>c", "a"},
        {"ImageEverywhere", "<img src=\"images/Arrow.gif\"> var s='images/Arrow.gif';",
         "<img src=\"res://MODULE/GIF/IDG_ARROW\"> var s='res://MODULE/GIF/IDG_ARROW';"},
        {"TrailingSlashStays", "<img src=images/a.gif/>", "<img src=res://MODULE/GIF/IDG_A/>"},
        {"EscapedPngInScript", "x = '<img src=\\\"img/Go.png\\\">';", "x = '<img src=\\\"res://MODULE/PNG/IDP_GO\\\">';"},
        {"NoImageKindKept", "<img src=\"a.svg\">", "<img src=\"a.svg\">"},
        {"StyleImage", "background:url('images/bg.png')", "background:url('res://MODULE/PNG/IDP_BG')"},
        {"StyleBehaviour", "behavior:url(../css/PIE.htc)", "behavior:url('PIE.HTC')"},
        {"StyleOtherKept", "url(a.woff)", "url(a.woff)"},
        {"WebFontLinkRemoved",
         "<head><link href=\"https://fonts.quorin.example/css?family=Open+Sans:300italic,400italic,600italic,"
         "700italic,400,300,600,700\" rel=\"stylesheet\" type=\"text/css\"></head>",
         "<head></head>"},
        {"WebFontImportRemoved",
         "<style>@import url(https://fonts.quorin.example/css?family=Open+Sans:400italic,600italic,700italic,400,600,"
         "700);p{}</style>",
         "<style>p{}</style>"},
        {"GuidanceImagesRenamed", "IDP_BRIGHTPATH-GUIDANCE-BANNER IDP_BRIGHTPATH-GUIDANCE",
         "IDP_BRIGHTPATH1-GUIDANCE-BANNER-VANTAGEPREP IDP_BRIGHTPATH-GUIDANCE-VANTAGEPREP"},
        {"StandardEditionImagesKept", "IDJ_IP_IMAGE_DONATION", "IDJ_IP_IMAGE_DONATION"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Cleaned(c.page), c.cleaned) << c.name;
}

TEST(HtmlPageFile, RetailEditionSwapsPictures)
{
    // The second argument turns on the retail edition. The standard edition's counterpart is the
    // StandardEditionImagesKept case above, where the same name stays unchanged.
    Environment environment(false, true);
    EXPECT_EQ(Cleaned("IDJ_IP_IMAGE_DONATION IDJ_IP_IMAGE_W2IMPORT"),
              "IDJ_IP_RETAILIMAGE_DONATION IDJ_IP_RETAILIMAGE_W2IMPORT");
}

TEST(HtmlPageFile, TagAttributes)
{
    struct Case {
        const char* name;
        const char* tag;
        const char* attribute;
        bool present;
        const char* value;
    };
    // Only double quotes delimit a value here; single quotes are returned as part of it. The
    // search for src must pass over srcset, although that begins with the same letters.
    const Case cases[] = {
        {"SpacedEqualsQuotedBlank", "<input name = \"a b\" x>", "name", true, "a b"},
        {"BareAttribute", "<input checked type=box>", "checked", true, ""},
        {"SrcAfterSrcset", "<img srcset=\"a.png 2x\" src=\"b.png\">", "src", true, "b.png"},
        {"Absent", "<img src=a.gif>", "alt", false, ""},
        {"SingleQuotesKept", "<img src='a.gif'>", "src", true, "'a.gif'"},
    };
    for (const Case& c : cases) {
        // Starting from "stale" proves that the output is overwritten in every case, and emptied
        // when the attribute is absent.
        std::string value = "stale";
        EXPECT_EQ(Html::HtmlPageFile::GetTagAttribute(value, c.tag, c.attribute), c.present) << c.name;
        EXPECT_EQ(value, c.value) << c.name;
    }
}

// Gives each test its own base folder for written pages and points the process-wide setting at it.
class PageFileTest : public testing::Test {
protected:
    void SetUp() override
    {
        // The process id keeps parallel test runs apart, and the test name keeps tests within one
        // run apart.
        base_ = std::filesystem::temp_directory_path() /
                ("pagefile-test-" + std::to_string(::getpid()) + "-" + testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::create_directories(base_);
        Html::HtmlPageFile::SetPageFolderBase(base_.string());
    }
    void TearDown() override
    {
        // The base is static and outlives the test, so it is reset before the folder goes. Pages
        // local to the test body are already destroyed by now and have dropped their files.
        Html::HtmlPageFile::SetPageFolderBase("");
        std::filesystem::remove_all(base_);
    }
    std::filesystem::path base_;
};

TEST_F(PageFileTest, WrittenPrivatelyUnderUnpredictableNameAndDeleted)
{
    Environment environment;
    // Declared outside the block so that the path can still be checked after the page is
    // destroyed.
    std::string path;
    {
        Html::HtmlPageFile page;
        page.Append("<p>one</p>");
        ASSERT_TRUE(page.WriteToTempFile("dialog.htm"));
        path = page.GetFilePath();
        EXPECT_EQ(ReadFile(path), "<p>one</p>");
        const std::filesystem::path file(path);
        // Files lie two levels down: the base, then a folder for the run, then the file. The file
        // name contains the given name but is not equal to it.
        EXPECT_EQ(file.parent_path().parent_path(), base_);
        EXPECT_NE(file.filename(), "dialog.htm");
        EXPECT_NE(file.filename().string().find("dialog.htm"), std::string::npos);
        struct stat info {};
        ASSERT_EQ(::stat(file.parent_path().c_str(), &info), 0);
        // The mask strips the file type bits from st_mode and leaves the permissions: 0700 for the
        // folder, 0600 for the file, so the owner alone has access.
        EXPECT_EQ(info.st_mode & 0777, 0700u);
        ASSERT_EQ(::stat(path.c_str(), &info), 0);
        EXPECT_EQ(info.st_mode & 0777, 0600u);

        // Both pages are alive and share the name dialog.htm, yet neither may overwrite the
        // other's file.
        Html::HtmlPageFile second;
        second.Append("x");
        ASSERT_TRUE(second.WriteToTempFile("dialog.htm"));
        EXPECT_NE(second.GetFilePath(), path);
    }
    // The page's destructor deletes its file.
    EXPECT_FALSE(std::filesystem::exists(path));
}

TEST_F(PageFileTest, NamesWithFoldersRefused)
{
    Html::HtmlPageFile page;
    page.Append("x");
    // Either kind of slash is refused, as are the empty name and the two dot names. After a
    // refusal the page has no path.
    for (const char* name : {"", ".", "..", "../x.htm", "a/b.htm", "a\\b.htm"}) {
        EXPECT_FALSE(page.WriteToTempFile(name)) << name;
        EXPECT_EQ(page.GetFilePath(), "") << name;
    }
}

TEST_F(PageFileTest, ServedFromTheOpenFileLatestFirst)
{
    Html::HtmlPageFile first;
    first.Append("body{}");
    ASSERT_TRUE(first.WriteToTempFile("style.css"));
    // The lookup uses the name given to WriteToTempFile, not the longer name on disk.
    auto served = Html::FindPageFile("style.css");
    ASSERT_TRUE(served.has_value());
    EXPECT_EQ(served->bytes, "body{}");
    EXPECT_EQ(served->mimeType, "text/css");

    // A change on disk does not reach the page: the open file is served.
    std::filesystem::remove(first.GetFilePath());
    {
        // On POSIX a removed file lives on while it is held open, so this creates a different file
        // at the same path and the earlier bytes can still be served.
        std::ofstream replaced(first.GetFilePath());
        replaced << "p{color:red}";
    }
    EXPECT_EQ(Html::FindPageFile("style.css")->bytes, "body{}");

    {
        Html::HtmlPageFile second;
        second.Append("a{}");
        ASSERT_TRUE(second.WriteToTempFile("style.css"));
        EXPECT_EQ(Html::FindPageFile("style.css")->bytes, "a{}");
    }
    // The second page's destructor withdrew its entry, so the first page, still alive, answers for
    // the name again.
    EXPECT_EQ(Html::FindPageFile("style.css")->bytes, "body{}");
    EXPECT_FALSE(Html::FindPageFile("other.css").has_value());
}

TEST_F(PageFileTest, RewriteKeepsOneFile)
{
    Html::HtmlPageFile page;
    page.Append("a");
    ASSERT_TRUE(page.WriteToTempFile("one.htm"));
    const std::string firstPath = page.GetFilePath();
    // A page owns at most one file: writing again deletes the previous file and withdraws its
    // name.
    ASSERT_TRUE(page.WriteToTempFile("two.htm"));
    EXPECT_FALSE(std::filesystem::exists(firstPath));
    EXPECT_FALSE(Html::FindPageFile("one.htm").has_value());
    EXPECT_TRUE(Html::FindPageFile("two.htm").has_value());
}

TEST_F(PageFileTest, MarkOfTheWeb)
{
    // The number in brackets is the length of the address that follows, in four digits: 27
    // characters here, so 0027.
    const std::string comment = "<!-- saved from url=(0027)https://www.quorin.example/ -->\r\n";
    {
        Environment environment(false);
        Html::HtmlPageFile page;
        page.Append("<!DOCTYPE html><p>x</p>");
        ASSERT_TRUE(page.WriteToTempFile("a.htm"));
        EXPECT_EQ(ReadFile(page.GetFilePath()), "<!DOCTYPE html><p>x</p>");
    }
    {
        Environment environment(true);
        Html::HtmlPageFile page;
        page.Append("<!DOCTYPE html><p>x</p>");
        ASSERT_TRUE(page.WriteToTempFile("a.htm"));
        // Behind a document type declaration the comment starts on a new line, so the declaration
        // remains first in the file. Without one, as in b.htm below, the comment leads and no line
        // break precedes it.
        EXPECT_EQ(ReadFile(page.GetFilePath()), "<!DOCTYPE html>\r\n" + comment + "<p>x</p>");
        Html::HtmlPageFile plain;
        plain.Append("<p>y</p>");
        ASSERT_TRUE(plain.WriteToTempFile("b.htm"));
        EXPECT_EQ(ReadFile(plain.GetFilePath()), comment + "<p>y</p>");
    }
}

// A page file and a browser's page follow one rule: a declaration that is
// never closed leaves the comment first, before the whole text.
TEST_F(PageFileTest, AnUnclosedDeclarationTakesTheMarkFirst)
{
    const std::string comment = "<!-- saved from url=(0027)https://www.quorin.example/ -->\r\n";
    Environment environment(true);
    Html::HtmlPageFile page;
    // Without a closing '>' there is no end of the declaration to insert behind.
    page.Append("x <!DOCTYPE html");
    ASSERT_TRUE(page.WriteToTempFile("a.htm"));
    EXPECT_EQ(ReadFile(page.GetFilePath()), comment + "x <!DOCTYPE html");
    // The same rule through the free function, which takes the address as an argument: "a.b" has 3
    // characters, giving 0003.
    EXPECT_EQ(Html::WithMarkOfTheWeb("<!DOCTYPE html", "a.b"), "<!-- saved from url=(0003)a.b -->\r\n<!DOCTYPE html");
}

TEST(HtmlPageFile, LoadsProgramResource)
{
    Html::HtmlPageFile page;
    page.Append("<!-- -->");
    page.LoadFromResource(Html::SharedPageIds::kAnswerCenterPage);
    // Loading appends behind the text already present. Calling rfind with position 0 tests for a
    // prefix without searching the rest of the page.
    EXPECT_EQ(page.GetText().rfind("<!-- --><!DOCTYPE html>", 0), 0u);
    const std::string before = page.GetText();
    // A number with no resource leaves the page's text unchanged.
    page.LoadFromResource(9999);
    EXPECT_EQ(page.GetText(), before);
}

}  // namespace
