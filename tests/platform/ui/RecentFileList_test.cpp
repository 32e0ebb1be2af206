#include "platform/ui/RecentFileList.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QMenu>
#include <QMenuBar>

#include "platform/core/FileOps.h"
#include "platform/core/SettingsStore.h"
#include "platform/ui/MenuResources.h"
#include "tests/platform/ui/FrameworkFixtures.h"
#include "tests/support/PromptScript.h"
#include "tests/support/QtApp.h"
#include "tests/support/TestEnvironment.h"

namespace {

using namespace Fixtures;
using Strings = std::vector<std::string>;

constexpr const char* kSection = "Recent File List";

class RecentFileListTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() { TestSupport::EnsureQtApplication(); }
    void SetUp() override { platform::UserSettings().DeleteSection(kSection); }
    void TearDown() override { FlushDeletes(); }

    static RecentFileList MakeList() { return RecentFileList(ID_FILE_MRU_FILE1, kSection, "File%d", 4); }
    static std::string Stored(int number)
    {
        return platform::UserSettings().GetString(kSection, "File" + std::to_string(number), "<none>");
    }
};

TEST_F(RecentFileListTest, AddKeepsTheMostRecentFirstWithoutCaseDuplicates)
{
    struct Case {
        const char* label;
        Strings added;
        Strings expected;
    };
    const std::vector<Case> cases = {
        {"newest first", {"/r/a.qa6", "/r/b.qa6", "/r/c.qa6"}, {"/r/c.qa6", "/r/b.qa6", "/r/a.qa6"}},
        {"re-adding moves it to the front", {"/r/a.qa6", "/r/b.qa6", "/r/a.qa6"}, {"/r/a.qa6", "/r/b.qa6"}},
        {"another spelling replaces the old one", {"/r/A.qa6", "/r/b.qa6", "/r/a.QA6"}, {"/r/a.QA6", "/r/b.qa6"}},
        {"the oldest falls off a full list",
         {"/1", "/2", "/3", "/4", "/5"},
         {"/5", "/4", "/3", "/2"}},
        {"empty paths are ignored", {"/r/a.qa6", ""}, {"/r/a.qa6"}},
    };
    for (const Case& c : cases) {
        platform::UserSettings().DeleteSection(kSection);
        RecentFileList list = MakeList();
        for (const std::string& path : c.added) list.Add(path);
        EXPECT_EQ(list.Entries(), c.expected) << c.label;
    }
}

TEST_F(RecentFileListTest, EveryChangeIsStoredUnderFile1ToFile4)
{
    RecentFileList list = MakeList();
    for (const char* path : {"/r/a.qa6", "/r/b.qa6", "/r/c.qa6"}) list.Add(path);
    EXPECT_EQ(Stored(1), "/r/c.qa6");
    EXPECT_EQ(Stored(2), "/r/b.qa6");
    EXPECT_EQ(Stored(3), "/r/a.qa6");
    EXPECT_EQ(Stored(4), "<none>");

    list.Remove(0);
    EXPECT_EQ(Stored(1), "/r/b.qa6");
    EXPECT_EQ(Stored(2), "/r/a.qa6");
    EXPECT_EQ(Stored(3), "<none>") << "the freed key is deleted";
    EXPECT_TRUE(list.Remove("/R/A.QA6"));
    EXPECT_FALSE(list.Remove("/r/missing.qa6"));
    EXPECT_EQ(list.Entries(), Strings{"/r/b.qa6"});

    RecentFileList reread = MakeList();
    reread.ReadList();
    EXPECT_EQ(reread.Entries(), Strings{"/r/b.qa6"});
}

TEST_F(RecentFileListTest, ReadingSkipsGapsAndDuplicates)
{
    platform::SettingsStore& settings = platform::UserSettings();
    settings.WriteString(kSection, "File1", "/r/X.qa6");
    settings.WriteString(kSection, "File2", "");
    settings.WriteString(kSection, "File3", "/r/x.qa6");
    settings.WriteString(kSection, "File4", "/r/y.qa6");
    RecentFileList list = MakeList();
    list.ReadList();
    EXPECT_EQ(list.Entries(), (Strings{"/r/X.qa6", "/r/y.qa6"}));
    EXPECT_EQ(list[0], "/r/X.qa6");
    EXPECT_EQ(list[3], "");
    EXPECT_EQ(list[9], "") << "out of range reads as empty";
}

TEST_F(RecentFileListTest, LongPathsAreShortenedInTheMiddle)
{
    struct Case {
        const char* path;
        int limit;
        const char* shown;
    };
    const std::vector<Case> cases = {
        {"/r/Smith.qa6", 30, "/r/Smith.qa6"},
        {"/home/user/Documents/Returns/2016/Smith.qa6", 30, "/home/.../2016/Smith.qa6"},
        {"/home/user/Documents/Returns/2016/Smith.qa6", 33, "/home/.../Returns/2016/Smith.qa6"},
        {"/home/user/Documents/Returns/2016/Smith.qa6", 12, "Smith.qa6"},
        {"C:\\Users\\pat\\Returns\\2016\\Jones.qa6", 24, "C:\\...\\2016\\Jones.qa6"},
        {"/home/user/A-very-long-file-name-for-a-return.qa6", 30, "A-very-long-file-name-for-a-return.qa6"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(RecentFileList::AbbreviateName(c.path, c.limit), c.shown) << c.path << " at " << c.limit;
}

TEST_F(RecentFileListTest, MenuNamesShowAmpersands)
{
    RecentFileList list = MakeList();
    list.Add("/r/Smith & Jones.qa6");
    EXPECT_EQ(list.GetDisplayName(0), "/r/Smith && Jones.qa6");
}

class RecentFileMenuTest : public RecentFileListTest {
protected:
    void SetUp() override
    {
        RecentFileListTest::SetUp();
        folder_ = TestSupport::MakeTempDir("mru");
        MenuResources::Register(kMenu, {MenuItem::Popup("&File", {MenuItem::Command(ID_FILE_SAVE, "&Save"),
                                                                   MenuItem::Separator(),
                                                                   MenuItem::Command(ID_FILE_MRU_FILE1, "Recent File"),
                                                                   MenuItem::Separator(),
                                                                   MenuItem::Command(ID_APP_EXIT, "E&xit")}),
                                        MenuItem::Popup("&Recent", {MenuItem::Command(ID_FILE_MRU_FILE1, "Recent File")})});
        app_.AddDocTemplate(MakeTemplate());
        app_.LoadStdProfileSettings(4);
        ASSERT_NE(app_.GetDocTemplate()->OpenDocumentFile(std::nullopt), nullptr);
        frame_ = app_.GetMainWnd();
        ASSERT_TRUE(frame_->LoadMenu(kMenu));
        file_ = frame_->menuBar()->actions()[0]->menu();
    }
    void TearDown() override
    {
        MenuResources::Unregister(kMenu);
        RecentFileListTest::TearDown();
    }

    Strings Texts() const
    {
        Strings texts;
        for (QAction* action : file_->actions())
            texts.push_back(action->isSeparator() ? "-" : action->text().toStdString());
        return texts;
    }
    std::string Write(const std::string& name)
    {
        const std::string path = (folder_ / name).string();
        EXPECT_TRUE(platform::WriteFileAtomically(path, "TEXT:" + name));
        return path;
    }

    static constexpr int kMenu = 9101;
    std::filesystem::path folder_;
    TestApp app_;
    FrameWindow* frame_ = nullptr;
    QMenu* file_ = nullptr;
};

TEST_F(RecentFileMenuTest, EntriesTakeThePlaceOfThePlaceholder)
{
    frame_->OnInitMenuPopup(*file_);
    EXPECT_EQ(Texts(), (Strings{"&Save", "-", "Recent File", "-", "E&xit"}));
    EXPECT_FALSE(MenuResources::FindCommand(*file_, ID_FILE_MRU_FILE1)->isEnabled());

    app_.AddToRecentFileList("/r/a.qa6");
    app_.AddToRecentFileList("/r/b.qa6");
    frame_->OnInitMenuPopup(*file_);
    EXPECT_EQ(Texts(), (Strings{"&Save", "-", "&1 /r/b.qa6", "&2 /r/a.qa6", "-", "E&xit"}));
    EXPECT_EQ(MenuResources::CommandIdOf(*file_->actions()[3]), ID_FILE_MRU_FILE1 + 1);
    EXPECT_TRUE(file_->actions()[2]->isEnabled());

    app_.GetRecentFileList()->Remove(0);
    frame_->OnInitMenuPopup(*file_);
    EXPECT_EQ(Texts(), (Strings{"&Save", "-", "&1 /r/a.qa6", "-", "E&xit"}));

    app_.GetRecentFileList()->Remove(0);
    frame_->OnInitMenuPopup(*file_);
    EXPECT_EQ(Texts(), (Strings{"&Save", "-", "Recent File", "-", "E&xit"})) << "the placeholder comes back";
    EXPECT_FALSE(file_->actions()[2]->isEnabled());
}

TEST_F(RecentFileMenuTest, RecentPopupIsGrayedWhileTheListIsEmpty)
{
    QMenuBar* bar = frame_->menuBar();
    QMenu* recent = bar->actions()[1]->menu();
    QMenu probe;  // a menu holding the popup, as the bar does
    probe.addMenu(recent);
    frame_->OnInitMenuPopup(probe);
    EXPECT_FALSE(recent->menuAction()->isEnabled());
    app_.AddToRecentFileList("/r/a.qa6");
    frame_->OnInitMenuPopup(probe);
    EXPECT_TRUE(recent->menuAction()->isEnabled());
}

TEST_F(RecentFileMenuTest, ChoosingAnEntryOpensItOrDropsItWhenItWillNotOpen)
{
    const std::string good = Write("Good.qa6");
    const std::string missing = (folder_ / "Gone.qa6").string();
    app_.AddToRecentFileList(missing);
    app_.AddToRecentFileList(good);

    frame_->SendMessage(WM_COMMAND, ID_FILE_MRU_FILE1);
    EXPECT_EQ(app_.GetDocTemplate()->GetDocument()->GetPathName(), good);

    frame_->SendMessage(WM_COMMAND, ID_FILE_MRU_FILE1 + 1);
    EXPECT_EQ(app_.GetRecentFileList()->Entries(), Strings{good}) << "the file that did not open left the list";

    // Cancelling the save question keeps the entry.
    app_.AddToRecentFileList(missing);
    app_.GetDocTemplate()->GetDocument()->SetModifiedFlag(true);
    TestSupport::PromptScript prompts;
    prompts.Expect("Save changes to Good.qa6?", platform::IDCANCEL);
    frame_->SendMessage(WM_COMMAND, ID_FILE_MRU_FILE1);
    EXPECT_EQ(app_.GetRecentFileList()->Entries(), (Strings{missing, good}));
}

}  // namespace
