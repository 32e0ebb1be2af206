/*
 * Checks how the install dialog finds, accepts and installs state packages, and how its folder
 * line shortens a long path. Searches start at a temporary disk folder and installs go to a
 * temporary program folder, so the outcome depends on the files a test puts there. A script
 * presses Browse or Find, then Install or Cancel is chosen for it. A refused install leaves the
 * dialog open, which shows as a second script entry for the same dialog.
 */
#include "online/updates/ui/CInstallDialog.h"

#include <gtest/gtest.h>

#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTest>
#include <filesystem>
#include <fstream>
#include <set>
#include <sys/stat.h>

#include "online/updates/StatePackage.h"
#include "online/updates/ui/CPathWnd.h"
#include "platform/core/PrivateProfile.h"
#include "tests/support/DialogScript.h"
#include "tests/support/PromptScript.h"
#include "tests/support/QtApp.h"
#include "tests/support/TestEnvironment.h"
#include "view/controls/DialogControls.h"

namespace {

namespace fs = std::filesystem;

class InstallDialogTest : public testing::Test {
protected:
    static void SetUpTestSuite() { TestSupport::EnsureQtApplication(); }
    void SetUp() override
    {
        program = TestSupport::MakeTempDir("program").string() + "/";
        disk = TestSupport::MakeTempDir("disk");
        // The roots belong to the class and not to one dialog, so TearDown has to reset them or a
        // later test would search this folder.
        CInstallDialog::SetSearchRoots({disk.string()});
    }
    void TearDown() override { CInstallDialog::SetSearchRoots({}); }
    // Creates the parent folders as needed and returns the full path in the form the found list
    // shows, so the two can be compared directly.
    std::string Put(const fs::path& relative, const std::string& bytes = "x")
    {
        const fs::path path = disk / relative;
        fs::create_directories(path.parent_path());
        std::ofstream(path, std::ios::binary) << bytes;
        return path.string();
    }
    static void Click(QWidget& dialog, int id)
    {
        auto* button = Controls::FindControlAs<QPushButton>(&dialog, id);
        ASSERT_NE(button, nullptr) << id;
        QTest::mouseClick(button, Qt::LeftButton);
    }
    static std::set<std::string> Found(CInstallDialog& dialog)
    {
        // A set, because a directory walk promises no particular order.
        std::set<std::string> found;
        for (int i = 0; i < dialog.FoundList()->count(); ++i)
            found.insert(dialog.FoundList()->item(i)->text().toStdString());
        return found;
    }
    std::string GoodPackage() const
    {
        return Updates::BuildStatePackage({{"1040_CARULE.so", "library"}, {"1040_CA.DAT", "data"}});
    }

    std::string program;
    fs::path disk;
    TestSupport::DialogScript dialogs;
};

TEST_F(InstallDialogTest, InstallerNames)
{
    CInstallDialog dialog(nullptr, "1040", program);
    // Letter case does not matter, but the return type does: the 1065 installer below is refused
    // by a 1040 dialog.
    EXPECT_TRUE(dialog.IsStateInstallerName("ta16ca1040_PREP.EXE"));
    EXPECT_TRUE(dialog.IsStateInstallerName("ta16CA1040_prep.exe"));
    EXPECT_FALSE(dialog.IsStateInstallerName("ta16CA1065_prep.exe"));
    EXPECT_FALSE(dialog.IsStateInstallerName("ta16XX1040_prep.exe"));
    // NV is a real state code and is still refused like XX, so the two letters must be among the
    // codes the dialog accepts.
    EXPECT_FALSE(dialog.IsStateInstallerName("ta16NV1040_prep.exe"));
    CInstallDialog business(nullptr, "1120S", program);
    EXPECT_TRUE(business.IsStateInstallerName("ta16CA1120S_prep.exe"));
}

TEST_F(InstallDialogTest, EasyFindListsTheStateInstallersOfTheType)
{
    // These files hold just "x" and are no packages: the search goes by name alone, and contents
    // matter only when installing.
    const std::string ca = Put("Downloads/ta16ca1040_PREP.EXE");
    const std::string ny = Put("deep/a/b/ta16NY1040_prep.exe");
    Put("Downloads/ta16CA1065_prep.exe");
    Put("Downloads/ta16XX1040_prep.exe");
    Put("Downloads/other.exe");
    // Points back at the folder that holds it. A search that followed the link would list the same
    // installers again under loop/ or never come to an end.
    fs::create_directory_symlink(disk, disk / "loop");
    dialogs.Expect("CInstallDialog", platform::IDCANCEL, [&](platform::ui::Dialog& d) {
        auto& dialog = dynamic_cast<CInstallDialog&>(d);
        Click(dialog, CInstallDialog::kFindButton);
        EXPECT_EQ(Found(dialog), (std::set<std::string>{ca, ny}));
        // Checked right after the click: by then the search is over, and the button must be back
        // to its idle caption.
        EXPECT_EQ(Controls::FindControlAs<QPushButton>(&dialog, CInstallDialog::kFindButton)->text().toStdString(),
                  "&Find");
        EXPECT_FALSE(CInstallDialog::IsSearchRunning());
    });
    CInstallDialog dialog(nullptr, "1040", program);
    EXPECT_EQ(dialog.DoModal(), platform::IDCANCEL);
}

TEST_F(InstallDialogTest, NothingFoundAndNothingChosen)
{
    TestSupport::PromptScript prompts;
    // The first prompt answers Find on an empty disk, the second Install with no file chosen. The
    // dialog survives both, so a further script entry is needed to cancel it.
    prompts.Expect("No install files have been found.", platform::IDOK)
        .Expect("An install file has not been specified.", platform::IDOK);
    dialogs.Expect("CInstallDialog", platform::IDOK,
                   [](platform::ui::Dialog& d) { Click(d, CInstallDialog::kFindButton); })
        .Expect("CInstallDialog", platform::IDCANCEL);
    CInstallDialog dialog(nullptr, "1040", program);
    EXPECT_EQ(dialog.DoModal(), platform::IDCANCEL) << "the dialog stayed open after Install";
}

TEST_F(InstallDialogTest, InstallTakesTheListAfterEasyFindEvenWhenABrowsedNameWasThere)
{
    const std::string found = Put("Downloads/ta16CA1040_prep.exe", GoodPackage());
    // Lies outside the search roots, so Find lists only the CA file. The browsed NY file is no
    // package: had it been installed from, the success prompt for CA could not have come up.
    const fs::path elsewhere = TestSupport::MakeTempDir("elsewhere");
    const std::string browsed = (elsewhere / "ta16NY1040_prep.exe").string();
    std::ofstream(browsed) << "not a package";
    TestSupport::PromptScript prompts;
    prompts.ExpectFiles("", {browsed}).Expect("The CA state module was installed.", platform::IDOK);
    dialogs.Expect("CInstallDialog", platform::IDOK, [](platform::ui::Dialog& d) {
        auto& dialog = dynamic_cast<CInstallDialog&>(d);
        // The order is the point: Browse fills in a name first, and the Find that follows must
        // take precedence over it.
        Click(dialog, CInstallDialog::kBrowseButton);
        Click(dialog, CInstallDialog::kFindButton);
        dialog.FoundList()->setCurrentRow(0);
    });
    CInstallDialog dialog(nullptr, "1040", program);
    EXPECT_EQ(dialog.DoModal(), platform::IDOK);
    EXPECT_EQ(dialog.InstalledState(), "CA");
    EXPECT_EQ(platform::GetPrivateProfileString("PrepModules", "CA", "", program + "1040PrepModuleInfo16.ini"), "1");
    struct stat info {};
    ASSERT_EQ(::stat((program + "1040_CARULE.so").c_str(), &info), 0);
    // 0111 masks the execute bits of owner, group and others, so none of the three may be set.
    EXPECT_EQ(info.st_mode & 0111, 0u) << "installed as a library file, never made a program to run";
    EXPECT_EQ(::stat(found.c_str(), &info), 0) << "the downloaded file stays where it was";
}

TEST_F(InstallDialogTest, AFileThatIsNoPackageIsRefusedAndTheDialogStays)
{
    // The name is one the dialog accepts, so the refusal can come only from the contents.
    const std::string browsed = Put("ta16CA1040_prep.exe", "MZ a real installer");
    TestSupport::PromptScript prompts;
    prompts.ExpectFiles("", {browsed}).Expect("The state module could not be installed from", platform::IDOK);
    dialogs.Expect("CInstallDialog", platform::IDOK,
                   [](platform::ui::Dialog& d) { Click(d, CInstallDialog::kBrowseButton); })
        .Expect("CInstallDialog", platform::IDCANCEL);
    CInstallDialog dialog(nullptr, "1040", program);
    EXPECT_EQ(dialog.DoModal(), platform::IDCANCEL);
    EXPECT_FALSE(fs::exists(program + "1040_CARULE.so"));
}

TEST_F(InstallDialogTest, ADoubleClickWithoutASelectionStillCloses)
{
    dialogs.Expect("CInstallDialog", platform::IDCANCEL, [](platform::ui::Dialog& d) {
        auto& dialog = dynamic_cast<CInstallDialog&>(d);
        // Called directly because the empty list has no row to double-click.
        dialog.OnListDoubleClick();
        EXPECT_EQ(dialog.Result(), platform::IDOK);
    });
    CInstallDialog dialog(nullptr, "1040", program);
    dialog.DoModal();
}

// The folder line keeps a long path's start and end and never widens the dialog.
TEST(PathWindow, ALongPathLosesItsMiddleNotItsEnds)
{
    TestSupport::EnsureQtApplication();
    // Comes to 125 characters, so a 300-pixel line would leave 2.4 pixels for each and the path
    // has to be shortened.
    const QString longPath = QStringLiteral("/home/preparer/Downloads/") + QString(80, QLatin1Char('x')) +
                             QStringLiteral("/ta16CA1040_prep.exe");
    struct Case {
        QString text;
        int width;
        bool elided;
    };
    // The ampersand row is there because Qt can take "&" as the mark of a shortcut letter; here it
    // must appear as typed. The empty text must stay empty, with no ellipsis.
    for (const Case& c : {Case{QStringLiteral("/tmp"), 300, false}, Case{longPath, 300, true},
                          Case{QStringLiteral("A & B/folder"), 300, false}, Case{QString(), 300, false}}) {
        CPathWnd window;
        // The window is never shown, so no layout gives it a size; the width has to be set by hand
        // before the text is fitted to it.
        window.resize(c.width, window.sizeHint().height());
        window.setText(c.text);
        const QString shown = window.ShownText();
        // Only the displayed text is shortened; text() still returns the full path.
        EXPECT_EQ(window.text(), c.text);
        if (!c.elided) {
            EXPECT_EQ(shown, c.text);
            continue;
        }
        EXPECT_TRUE(shown.contains(QChar(0x2026))) << shown.toStdString();
        EXPECT_TRUE(shown.startsWith(QStringLiteral("/home"))) << shown.toStdString();
        EXPECT_TRUE(shown.endsWith(QStringLiteral("prep.exe"))) << shown.toStdString();
        // Measured in the window's own font against the area inside its frame, so the ellipsis has
        // to fit as well.
        EXPECT_LE(window.fontMetrics().horizontalAdvance(shown), window.contentsRect().width());
    }
    CPathWnd window;
    // Taken while the window is still empty, so any growth caused by the text would show in the
    // comparison.
    const int hinted = window.sizeHint().width();
    window.setText(longPath);
    EXPECT_EQ(window.sizeHint().width(), hinted) << "a long path does not widen the dialog";
}

}  // namespace
