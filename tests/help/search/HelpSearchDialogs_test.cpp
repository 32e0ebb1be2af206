// The index and search dialogs over small books written by the program's
// own book writer, answered as a user would (typing, Enter, a choice).
#include <QListWidget>
#include <QRadioButton>
#include <QTest>
#include <gtest/gtest.h>

#include <fstream>

#include "help/search/CHelpIndexDlg.h"
#include "help/search/CHelpSearchDlg.h"
#include "help/search/CSearchEdit.h"
#include "help/search/HelpBookReader.h"
#include "help/search/HelpSearchRun.h"
#include "html/renderer/topicfile/TopicFile.h"
#include "tests/support/DialogScript.h"
#include "tests/support/PromptScript.h"
#include "tests/support/QtApp.h"
#include "tests/support/TestEnvironment.h"

namespace {

using HelpSearch::SearchScope;
using HelpSearch::SearchState;

void WriteBook(const std::filesystem::path& path, const Render::TopicFile::Book& book)
{
    std::string error;
    const std::vector<unsigned char> bytes = Render::TopicFile::Build(book, error);
    ASSERT_FALSE(bytes.empty()) << error;
    std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()),
                                                static_cast<std::streamsize>(bytes.size()));
}

class HelpSearchDialogs : public ::testing::Test {
protected:
    void SetUp() override
    {
        TestSupport::EnsureQtApplication();
        folder_ = TestSupport::MakeTempDir("books");
        WriteBook(folder_ / "1040_FEDERAL INSTRUCTIONS.DAT",
                  {"Federal Instructions",
                   {{"w2.htm", "<title>Form W-2</title><a name=\"box2\"></a>Box 2 shows federal withholding."},
                    {"tips.htm", "<title>Tips</title><p class=\"withholding\">Report all tips.</p>"},
                    {"index.htm", "<title>Contents</title>"}},
                   {{"default", "INDEX.HTM"}, {"Wages", "W2.HTM"}, {"Withholding", "W2.HTM#box2"},
                    {"Tips", "TIPS.HTM"}},
                   {}});
        // The resolver finds a book whatever the case of its file name.
        WriteBook(folder_ / "1040_program help.dat",
                  {"Program Help", {{"start.htm", "<title>Getting started</title>Withholding is entered later."}},
                   {{"Getting started", "START.HTM"}}, {}});
        WriteBook(folder_ / "1040_CA INSTRUCTIONS.DAT",
                  {"CA", {{"540.htm", "<title>Form 540</title>CA withholding"}}, {{"540", "540.HTM"}}, {}});
    }

    std::filesystem::path folder_;
};

HelpSearch::HelpBookReader ReaderOf(const std::filesystem::path& folder)
{
    return HelpSearch::HelpBookReader("1040_", folder.string() + "/");
}

TEST_F(HelpSearchDialogs, IndexTypesAheadAndDisplaysTheChosenTopic)
{
    auto reader = ReaderOf(folder_);
    TestSupport::DialogScript dialogs;
    std::vector<std::string> listed;
    dialogs.ExpectType<CHelpIndexDlg>(platform::IDOK, [&](CHelpIndexDlg& dialog) {
        EXPECT_EQ(dialog.windowTitle().toStdString(), "Help Center - Federal Instructions Index");
        auto* list = dialog.findChild<QListWidget*>("list");
        auto* edit = dialog.findChild<QLineEdit*>("edit");
        for (int i = 0; i < list->count(); ++i) listed.push_back(list->item(i)->text().toStdString());
        QTest::keyClicks(edit, "x");
        EXPECT_TRUE(list->selectedItems().isEmpty());
        edit->clear();
        QTest::keyClicks(edit, "wag");
        ASSERT_EQ(list->selectedItems().size(), 1);
        EXPECT_EQ(list->selectedItems().front()->text().toStdString(), "Wages");
        EXPECT_EQ(edit->text().toStdString(), "wag");  // the selection does not overwrite typing
    });
    EXPECT_EQ(RunHelpIndex(reader, "FEDERAL INSTRUCTIONS"), "FEDERAL INSTRUCTIONS/W2.HTM");
    EXPECT_EQ(listed, (std::vector<std::string>{"Tips", "Wages", "Withholding"}));  // no "default"
}

TEST_F(HelpSearchDialogs, IndexWithoutASelectionOrABookOpensNothing)
{
    auto reader = ReaderOf(folder_);
    TestSupport::DialogScript dialogs;
    dialogs.ExpectType<CHelpIndexDlg>(platform::IDOK);
    EXPECT_EQ(RunHelpIndex(reader, "FEDERAL INSTRUCTIONS"), std::nullopt);
    // A missing book closes the index before it shows, without a message
    // (a message would fail the test).
    EXPECT_EQ(RunHelpIndex(reader, "TAX GUIDE"), std::nullopt);
    EXPECT_EQ(dialogs.Shown().size(), 1u);
}

TEST_F(HelpSearchDialogs, EnterSearchesAllContentAndTheChoiceOpensItsPage)
{
    auto reader = ReaderOf(folder_);
    const SearchScope scope{false, {{"California", true}}};
    SearchState state;
    TestSupport::DialogScript dialogs;
    std::vector<std::string> shown;
    dialogs.ExpectType<CHelpSearchDlg>(platform::IDOK, [&](CHelpSearchDlg& dialog) {
        auto* phrase = dialog.findChild<CSearchEdit*>("phrase");
        auto* results = dialog.findChild<QListWidget*>("results");
        EXPECT_TRUE(dialog.findChild<QRadioButton*>("allContent")->isChecked());
        // The scope choices show their whole text inside the dialog, whatever
        // the font is wider than the dialog units were measured for.
        for (const char* name : {"topicsOnly", "allContent"}) {
            const QRadioButton* choice = dialog.findChild<QRadioButton*>(name);
            EXPECT_GE(choice->width(), choice->sizeHint().width()) << name;
            EXPECT_LE(choice->geometry().right(), dialog.width()) << name;
        }
        QTest::keyClicks(phrase, "withholding");
        QTest::keyClick(phrase, Qt::Key_Return);
        for (int i = 0; i < results->count(); ++i) shown.push_back(results->item(i)->text().toStdString());
        results->setCurrentRow(static_cast<int>(std::find(shown.begin(), shown.end(), "CA Instructions - Form 540") -
                                                shown.begin()));
    });
    EXPECT_EQ(RunHelpSearch(reader, scope, state), "CA Instructions/540.HTM");
    // The list is sorted; a hit inside a tag (the tips page) is not one.
    EXPECT_EQ(shown, (std::vector<std::string>{"CA Instructions - Form 540",
                                               "Federal Instructions - Withholding",
                                               "Program Help - Getting started"}));
    EXPECT_EQ(state.phrase, "withholding");
    EXPECT_EQ(state.results.size(), 3u);

    // The next opening shows the last search and its choice.
    dialogs.ExpectType<CHelpSearchDlg>(platform::IDOK, [&](CHelpSearchDlg& dialog) {
        EXPECT_EQ(dialog.findChild<CSearchEdit*>("phrase")->text().toStdString(), "withholding");
        EXPECT_EQ(dialog.findChild<QListWidget*>("results")->count(), 3);
    });
    EXPECT_EQ(RunHelpSearch(reader, scope, state), "CA Instructions/540.HTM");
}

TEST_F(HelpSearchDialogs, SearchAnswersShortAndFruitlessPhrasesWithAMessage)
{
    auto reader = ReaderOf(folder_);
    SearchState state;
    TestSupport::PromptScript prompts;
    prompts.Expect(HelpSearch::kSingleCharacter, platform::IDOK)
        .Expect("does not occur in the topics list", platform::IDOK);
    TestSupport::DialogScript dialogs;
    dialogs.ExpectType<CHelpSearchDlg>(platform::IDCANCEL, [&](CHelpSearchDlg& dialog) {
        auto* phrase = dialog.findChild<CSearchEdit*>("phrase");
        QTest::keyClicks(phrase, "w");
        dialog.OnSearch();
        dialog.findChild<QRadioButton*>("topicsOnly")->setChecked(true);
        QTest::keyClicks(phrase, "xyz");
        dialog.OnSearch();
    });
    EXPECT_EQ(RunHelpSearch(reader, SearchScope{}, state), std::nullopt);
    EXPECT_TRUE(state.topicsOnly);  // kept although the dialog was cancelled
    EXPECT_EQ(state.phrase, "wxyz");
    EXPECT_EQ(prompts.Pending(), 0u);
}

TEST_F(HelpSearchDialogs, UnreadableBooksEndTheSearchOrReportAMissingResource)
{
    auto reader = ReaderOf(folder_);
    SearchState state;
    // A state module without its book ends the dialog once the search is done.
    TestSupport::DialogScript dialogs;
    dialogs.ExpectType<CHelpSearchDlg>(0, [&](CHelpSearchDlg& dialog) {
        QTest::keyClicks(dialog.findChild<CSearchEdit*>("phrase"), "withholding");
        dialog.OnSearch();
        EXPECT_EQ(dialog.Result(), 0);
    });
    EXPECT_EQ(RunHelpSearch(reader, SearchScope{false, {{"New York", false}}}, state), std::nullopt);

    // A book every search reaches is missing: the standard message.
    std::filesystem::remove(folder_ / "1040_program help.dat");
    TestSupport::PromptScript prompts;
    prompts.Expect(CHelpSearchDlg::kResourceUnavailable, platform::IDOK);
    dialogs.ExpectType<CHelpSearchDlg>(platform::IDCANCEL);
    EXPECT_EQ(RunHelpSearch(reader, SearchScope{}, state), std::nullopt);
}

TEST(HelpSearchShippedBooks, IndexAndSearchFindTheirWordsInTheInstalledBooks)
{
    auto reader = HelpSearch::HelpBookReader("1040_", HELP_BOOKS_DIR);
    const auto topics = reader.Topics("FEDERAL INSTRUCTIONS");
    ASSERT_TRUE(topics.has_value());
    const std::vector<std::string> names = HelpSearch::IndexNames(*topics);
    const auto wag = HelpSearch::TypeAhead(names, "wag");
    ASSERT_TRUE(wag.has_value());
    EXPECT_EQ(names[*wag], "Wages");

    SearchState state;
    state.phrase = "withholding";
    EXPECT_EQ(HelpSearch::RunSearch(reader, SearchScope{true, {}}, HelpSearch::kAllHelpTypes, state),
              HelpSearch::SearchOutcome::Found);
    EXPECT_FALSE(state.results.empty());
}

}  // namespace
