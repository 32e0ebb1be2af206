// The pages' shared style sheets: the interview sheets grown with the
// interview size (golden files of the program's own sheets), and the ten
// files written at start-up.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <optional>
#include <string>
#include <sys/stat.h>

#include "app/core/PageStyleSheets.h"
#include "html/browser/HtmlPageFile.h"
#include "tests/support/TestEnvironment.h"

namespace {

namespace fs = std::filesystem;

// Binary mode keeps line endings as they are on disk, so the comparisons below are byte for byte.
// A file that cannot be opened reads as an empty string.
std::string Read(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// The scaling functions edit their argument in place, so the text is taken by value and the
// changed copy returned. The flag chooses between the two separate sets of rules, one for each
// sheet.
std::string Scaled(std::string text, int scale, bool inProduct = false)
{
    if (inProduct)
        PageStyleSheets::ScaleInProduct(text, scale);
    else
        PageStyleSheets::ScaleMainInterface(text, scale);
    return text;
}

TEST(PageStyleSheets, TheProgramsSheetsAt130MatchTheirGoldenFiles)
{
    const fs::path sheets = fs::path(QUORIN_SOURCE_DIR) / "resources" / "pages";
    const fs::path golden = fs::path(TAX_TEST_SOURCE_DIR) / "golden";
    // QUORIN_UPDATE_GOLDEN=1 writes them again after a deliberate change.
    if (std::getenv("QUORIN_UPDATE_GOLDEN") != nullptr) {
        // The unnamed stream closes at the end of its statement, so the new golden file is
        // complete before the comparisons below read it back. An updating run therefore compares
        // the sheets with what it has just written.
        std::ofstream(golden / "main_interface_130.css", std::ios::binary) << Scaled(Read(sheets / "main_interface.css"), 130);
        std::ofstream(golden / "inproduct_130.css", std::ios::binary) << Scaled(Read(sheets / "inproduct.css"), 130, true);
    }
    EXPECT_EQ(Scaled(Read(sheets / "main_interface.css"), 130), Read(golden / "main_interface_130.css"));
    EXPECT_EQ(Scaled(Read(sheets / "inproduct.css"), 130, true), Read(golden / "inproduct_130.css"));
}

// One rule in isolation: `scale` is the interview size in percent, and `what` labels a failure.
struct RuleCase {
    const char* what;
    int scale;
    const char* text;
    const char* expected;
};

TEST(PageStyleSheets, EachRuleGivesItsValue)
{
    // Results are cut down to whole pixels, not rounded: at 130 a 12px font is 15.6 and becomes
    // 15, and a 256px width is 332.8 and becomes 332. The caps show at 140: a 20px font gives 27
    // (at 135) instead of 28, and the 676px column gives 878 (at 130) instead of 946. In the 125
    // case 16 becomes 20 while the original 20 becomes 25; replacing size after size over the
    // whole text could turn the first into 25 too.
    const RuleCase cases[] = {
        {"normal size changes nothing", 100, "h1{font-size:20px;}.a{width:256px;}", "h1{font-size:20px;}.a{width:256px;}"},
        {"fonts at 130", 130, "a{font-size:20px}b{font-size:14px}c{font-size:12px}d{font-size:8px}",
         "a{font-size:26px}b{font-size:18px}c{font-size:15px}d{font-size:10px}"},
        {"a size made is not scaled again", 125, "a{font-size:16px}b{font-size:20px}", "a{font-size:20px}b{font-size:25px}"},
        {"fonts stop at 135", 140, "a{font-size:20px}", "a{font-size:27px}"},
        {"the column stops at 130", 140,
         "#mainContentDesktop{display:block;margin-left:auto;margin-right:auto;padding-top:10px;width:676px;}",
         "#mainContentDesktop{display:block;margin-left:auto;margin-right:auto;padding-top:10px;width:878px;}"},
        {"a third of the column", 140, ".t{width:220px;}", ".t{width:287px;}"},
        {"other widths use the full scale", 140, ".s{width:256px;}", ".s{width:358px;}"},
        {"help panel", 130, ".h{left:440px;}", ".h{left:535px;}"},
        {"text area width first, other 218s get 100 more", 130, "a{width:218px;-moz-resize:none;}b{width:218px;}",
         "a{width:283px;-moz-resize:none;}b{width:383px;}"},
        {"capitals found, the format's case written", 130, ".S{WIDTH:256PX;}", ".S{width:332px;}"},
        {"welcome column", 130, ".welcome_content #quorin_central{float:left;margin-top:13px;margin-left:0px;width:337px;}",
         ".welcome_content #quorin_central{float:left;margin-top:26px;margin-left:110px;width:337px;}"},
        {"extension button floats left", 130,
         "#step6_filing .box_486_wrap div.extension_button{float:right;width:202px;padding:0;margin:0;}",
         "#step6_filing .box_486_wrap div.extension_button{float:left;width:202px;padding:0;margin:0;}"},
    };
    for (const RuleCase& c : cases) EXPECT_EQ(Scaled(c.text, c.scale), c.expected) << c.what;
    // The in-product rules have their own function, so this case stands outside the table: 420 *
    // 130 / 100 = 546.
    EXPECT_EQ(Scaled("p{width:420px}", 130, true), "p{width:546px}");
}

// The page folder base is set through a static call and outlasts a single test, so each test gets
// a fresh temporary folder and TearDown resets the base for whatever runs next.
class WrittenPageFiles : public testing::Test {
protected:
    void SetUp() override { Html::HtmlPageFile::SetPageFolderBase(TestSupport::MakeTempDir("pages").string()); }
    void TearDown() override { Html::HtmlPageFile::SetPageFolderBase(""); }
};

TEST_F(WrittenPageFiles, StartUpWritesTheTenFilesPrivately)
{
    PageStyleSheets sheets;
    sheets.Write(130);
    for (const PageStyleSheets::FileSpec& spec : PageStyleSheets::Files()) {
        const std::string path = sheets.PathOf(spec.name);
        ASSERT_FALSE(path.empty()) << spec.name;
        struct stat info {};
        ASSERT_EQ(stat(path.c_str(), &info), 0) << path;
        // The mask drops the file type bits from the mode; what remains must be read and write for
        // the owner and nothing for group or others.
        EXPECT_EQ(info.st_mode & 0777, 0600u) << spec.name;
    }
    EXPECT_EQ(Read(sheets.PathOf("PIE.htc")).find("<!-- saved from url=(0014)about:internet -->"), std::string::npos);
    const std::string viewer = Read(sheets.PathOf("image-view.js"));
    // Both checks are needed: the true setting must be present, and no false one may remain beside
    // it.
    EXPECT_NE(viewer.find("var desktop = true;"), std::string::npos);
    EXPECT_EQ(viewer.find("var desktop = false;"), std::string::npos);
    // These two widths show that Write passes its scale on to both sheets: 676px becomes 878px and
    // 420px becomes 546px at 130.
    EXPECT_NE(Read(sheets.PathOf("main_interface.css")).find("width:878px;"), std::string::npos);
    EXPECT_NE(Read(sheets.PathOf("inproduct.css")).find("width:546px"), std::string::npos);
}

// The pages' jQuery UI theme is the published base theme as Debian installs
// it, written unchanged; a missing or oversized file is not taken.
TEST_F(WrittenPageFiles, TheJqueryUiThemeIsThePublishedOne)
{
    const std::optional<std::string> published = PageStyleSheets::ReadJqueryUiTheme();
    // The theme comes from a system package, so a machine without it skips the test instead of
    // failing.
    if (!published) GTEST_SKIP() << "libjs-jquery-ui-theme-base is not installed";
    PageStyleSheets sheets;
    sheets.Write(100);
    const std::string written = Read(sheets.PathOf("jquery-ui-1.10.2.css"));
    // The rules are the theme's; only its icon images point at the
    // program's resources.
    EXPECT_TRUE(written.rfind(published->substr(0, 200), 0) == 0) << "the theme's opening";
    for (const char* rule : {".ui-widget {", ".ui-datepicker {", ".ui-dialog {", ".ui-state-default,"})
        EXPECT_NE(written.find(rule), std::string::npos) << rule;
    // No relative icon path may be left; the next check finds the resource address that takes its
    // place.
    EXPECT_EQ(written.find("images/ui-icons"), std::string::npos);
    EXPECT_NE(written.find("res://QUORIN/PNG/IDP_UI-ICONS_444444_256X240"), std::string::npos);

    EXPECT_EQ(PageStyleSheets::ReadJqueryUiTheme("/nonexistent/jquery-ui.css"), std::nullopt);
    const fs::path huge = TestSupport::MakeTempDir("theme") / "huge.css";
    // One byte over 1 MiB, which must be refused. The temporary stream closes here, so the file
    // has its full size when it is read.
    std::ofstream(huge, std::ios::binary) << std::string(1024 * 1024 + 1, 'x');
    EXPECT_EQ(PageStyleSheets::ReadJqueryUiTheme(huge.string()), std::nullopt);
}

}  // namespace
