/*
 * Runs the update selection dialog modally through scripted answers and checks its rows, the
 * selection string it hands back and the start-up setting it writes. A test first queues an entry
 * in `dialogs` with the closing answer and an optional action, then calls DoModal; the action
 * works on the live dialog, and getters are read after it has closed. Installed versions come from
 * an ini file in a temporary program folder, offered versions from SetVersions, and settings from
 * the fake application services. The last test queues no entry, because there DoModal has to
 * return without showing anything.
 */
#include "online/updates/ui/CSelectUpdates.h"

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QLabel>
#include <QPushButton>
#include <QTest>
#include <QTreeWidget>
#include <filesystem>
#include <fstream>

#include "platform/core/Folders.h"
#include "platform/core/Prompt.h"
#include "tests/support/DialogScript.h"
#include "tests/support/FakeAppServices.h"
#include "tests/support/PromptScript.h"
#include "tests/support/QtApp.h"
#include "tests/support/TestEnvironment.h"
#include "view/controls/DialogControls.h"

namespace {

class SelectUpdatesTest : public testing::Test {
protected:
    static void SetUpTestSuite() { TestSupport::EnsureQtApplication(); }
    void SetUp() override
    {
        // The folder must be set as program directory before a dialog runs, since the "Your
        // Version" column is read from the ini file below: 1040PREP_VERSION gives 16.02 for the
        // federal row and CA1040PREP_VERSION gives 1.0 for California.
        folder = TestSupport::MakeTempDir("program");
        platform::SetProgramDirectory(folder.string());
        std::ofstream(folder / "1040PrepModuleInfo16.ini")
            << "[VersionInfo]\n1040PREP_VERSION=16.02\nCA1040PREP_VERSION=1.0\n";
        app.SetReturnType(1);
        // Every name ends with a comma, the last one too, and GetSelection answers in the same
        // form. Versions pair with names by position: "Fed 1040" gets 16.1 and "CA 1040" gets 1.5.
        dialog.SetUpdateList("Fed 1040,CA 1040,");
        dialog.SetVersions({"16.1", "1.5"});
    }
    // The program directory is set through a free function and outlives the fixture, so it is
    // reset for the tests that follow.
    void TearDown() override { platform::SetProgramDirectory(""); }
    static void Click(QWidget& dialog, int id)
    {
        auto* button = Controls::FindControlAs<QAbstractButton>(&dialog, id);
        // ASSERT_NE leaves only this helper, which has to return void for it; the click on a null
        // button is skipped.
        ASSERT_NE(button, nullptr) << id;
        QTest::mouseClick(button, Qt::LeftButton);
    }

    std::filesystem::path folder;
    TestSupport::FakeAppServices app;
    TestSupport::DialogScript dialogs;
    CSelectUpdates dialog;
};

TEST_F(SelectUpdatesTest, RowsShowNamesInstalledAndNewVersionsWithTheReleaseNotesLink)
{
    dialog.SetReleaseNotesAddress("https://www.quorin.test/tax_redirect.asp?link=2016_ReleaseNotes");
    TestSupport::PromptScript prompts;
    // Only the tail of the address set above is given here, enough to tell which page was opened.
    prompts.ExpectOpen("2016_ReleaseNotes");
    dialogs.Expect("CSelectUpdates", platform::IDCANCEL, [](platform::ui::Dialog& d) {
        auto& select = dynamic_cast<CSelectUpdates&>(d);
        QTreeWidget* list = select.List();
        EXPECT_EQ(select.windowTitle().toStdString(), "Select Updates");
        ASSERT_EQ(list->topLevelItemCount(), 2);
        EXPECT_EQ(list->headerItem()->text(0).toStdString(), "Update:");
        EXPECT_EQ(list->headerItem()->text(1).toStdString(), "Your Version:");
        EXPECT_EQ(list->headerItem()->text(2).toStdString(), "Update Version:");
        EXPECT_EQ(list->topLevelItem(0)->text(0).toStdString(), "Federal 1040 Update");
        EXPECT_EQ(list->topLevelItem(0)->text(1).toStdString(), "16.02");
        // The link text is appended to the offered version, so "16.1" reads "16.1 Release Notes"
        // in this cell.
        EXPECT_EQ(list->topLevelItem(0)->text(2).toStdString(), "16.1 Release Notes");
        EXPECT_EQ(list->topLevelItem(1)->text(0).toStdString(), "California 1040 Update");
        EXPECT_EQ(list->topLevelItem(1)->text(1).toStdString(), "1.0");
        EXPECT_EQ(list->topLevelItem(1)->text(2).toStdString(), "1.5");
        // The same list again under its own type, because HasLink and GetLinkRect are not members
        // of QTreeWidget.
        CLinkListCtrl* links = select.List();
        EXPECT_FALSE(links->HasLink(1, 2)) << "a state row has no link";
        ASSERT_TRUE(links->HasLink(0, 2));
        // The user clicks the link text of the federal row.
        select.show();
        // The link's rectangle is used in viewport coordinates, so the click goes to the viewport
        // and not to the list widget itself.
        QTest::mouseClick(links->viewport(), Qt::LeftButton, {}, links->GetLinkRect(0, 2).center());
        // Following the link must not tick a row, or reading the notes would choose an update.
        for (int row = 0; row < 2; ++row) EXPECT_EQ(list->topLevelItem(row)->checkState(0), Qt::Unchecked);
    });
    EXPECT_EQ(dialog.DoModal(), platform::IDCANCEL);
}

TEST_F(SelectUpdatesTest, WithoutReleaseNotesTheFederalRowShowsThePlainVersion)
{
    dialogs.Expect("CSelectUpdates", platform::IDCANCEL, [](platform::ui::Dialog& d) {
        QTreeWidget* list = dynamic_cast<CSelectUpdates&>(d).List();
        EXPECT_EQ(list->topLevelItem(0)->text(2).toStdString(), "16.1");
        EXPECT_FALSE(dynamic_cast<CSelectUpdates&>(d).List()->HasLink(0, 2));
    });
    dialog.DoModal();
}

TEST_F(SelectUpdatesTest, InstallNowNeedsAChosenRowAndGivesTheItems)
{
    TestSupport::PromptScript prompts;
    // One DoModal uses both entries below: the first OK finds no ticked row, brings this prompt
    // and leaves the dialog open, and the second ticks California before its OK.
    prompts.Expect(CSelectUpdates::kNothingChosen, platform::IDOK);
    dialogs.Expect("CSelectUpdates", platform::IDOK)
        .Expect("CSelectUpdates", platform::IDOK, [](platform::ui::Dialog& d) {
            dynamic_cast<CSelectUpdates&>(d).SetRowChecked(1, true);
        });
    EXPECT_EQ(dialog.DoModal(), platform::IDOK);
    EXPECT_EQ(dialog.GetSelection(), "CA 1040,");

    // The same dialog object runs a second time. Its selection is built anew, otherwise the "CA
    // 1040," of the first run would still stand in front.
    dialogs.Expect("CSelectUpdates", platform::IDOK, [](platform::ui::Dialog& d) {
        auto& select = dynamic_cast<CSelectUpdates&>(d);
        select.SetRowChecked(0, true);
        select.SetRowChecked(1, true);
        Click(select, platform::IDOK);
    });
    EXPECT_EQ(dialog.DoModal(), platform::IDOK);
    EXPECT_EQ(dialog.GetSelection(), "Fed 1040,CA 1040,");
}

TEST_F(SelectUpdatesTest, EachClickOfTheCheckBoxWritesTheSettingAtOnce)
{
    app.Set("SETTINGS", "CHECKFORUPDATES", 1);
    // Filled inside the action, as the setting has to be read between the clicks and not after the
    // dialog has closed. A missing setting shows as "?", which matches neither "0" nor "1".
    std::vector<std::string> seen;
    dialogs.Expect("CSelectUpdates", platform::IDCANCEL, [this, &seen](platform::ui::Dialog& d) {
        auto& select = dynamic_cast<CSelectUpdates&>(d);
        EXPECT_FALSE(select.StartupCheckBox()->isHidden());
        EXPECT_TRUE(select.StartupCheckBox()->isChecked());
        Click(select, CSelectUpdates::kStartupCheck);
        seen.push_back(app.Get("SETTINGS", "CHECKFORUPDATES").value_or("?"));
        Click(select, CSelectUpdates::kStartupCheck);
        seen.push_back(app.Get("SETTINGS", "CHECKFORUPDATES").value_or("?"));
    });
    // Cancelling does not take the clicks back: the box starts checked, so the first click stores
    // 0 and the second 1.
    EXPECT_EQ(dialog.DoModal(), platform::IDCANCEL);
    EXPECT_EQ(seen, (std::vector<std::string>{"0", "1"}));
}

TEST_F(SelectUpdatesTest, AManualCheckHidesTheCheckBox)
{
    app.Set("SETTINGS", "CHECKFORUPDATES", 0);
    dialog.SetManualCheck(true);
    dialogs.Expect("CSelectUpdates", platform::IDOK, [](platform::ui::Dialog& d) {
        auto& select = dynamic_cast<CSelectUpdates&>(d);
        EXPECT_TRUE(select.StartupCheckBox()->isHidden());
        select.SetRowChecked(0, true);
    });
    EXPECT_EQ(dialog.DoModal(), platform::IDOK);
    EXPECT_EQ(dialog.GetStartupCheck(), 0) << "the value read at the start";
}

TEST_F(SelectUpdatesTest, AStateInstallationEndsAtOnceWithNothingChosen)
{
    dialog.SetStateInstall(true);
    // The caller's value 1 and the stored value 0 differ on purpose, so the last check can tell
    // which of them comes back.
    dialog.SetStartupCheck(1);
    app.Set("SETTINGS", "CHECKFORUPDATES", 0);
    // The dialog never shows: no scripted answer is asked for.
    EXPECT_EQ(dialog.DoModal(), platform::IDOK);
    EXPECT_EQ(dialog.List()->topLevelItemCount(), 0);
    EXPECT_EQ(dialog.GetSelection(), "");
    EXPECT_EQ(dialog.GetStartupCheck(), 1) << "the caller's value comes back unchanged";
}

}  // namespace
