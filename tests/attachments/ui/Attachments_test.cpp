// The Attachments dialog of a Form 1040 copy: caption, the list sorted by
// title, Add linking the new files to the copy, View through the picture
// viewer or the desktop, Remove after its question, the unsaved return's
// question first, and what the form bar's picture asks.

#include <gtest/gtest.h>

#include <QListWidget>
#include <QPushButton>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "attachments/ui/CAttachments.h"
#include "html/browser/CTaxBrowserDlg.h"
#include "modules/interface/ModuleConstants.h"
#include "platform/core/Prompt.h"
#include "tests/attachments/ui/AttachmentsFixture.h"
#include "tests/html/browser/BrowserTestSupport.h"
#include "tests/support/DialogScript.h"
#include "tests/support/PromptScript.h"

namespace {

namespace fs = std::filesystem;
using AttachmentsTest::OpenReturn;

// The texts in the order they are shown, so a comparison checks the sorting along with the
// content.
std::vector<std::string> Rows(const QListWidget& list)
{
    std::vector<std::string> rows;
    for (int i = 0; i < list.count(); ++i)
        rows.push_back(list.item(i)->text().toStdString());
    return rows;
}

// Opened as binary so that line ends are not translated and files compare byte for byte. A file
// that cannot be opened reads as an empty string.
std::string ReadAll(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

class AttachmentsDialog : public ::testing::Test {
protected:
    static void SetUpTestSuite() { BrowserTest::EnsureBrowserApplication(); }

    // Runs the dialog of Form 1040 through the form bar's entry; check runs
    // on the shown dialog, then Close.
    int Run(const std::function<void(CAttachments&)>& check)
    {
        // The script has to be in place before the dialog runs, because it is what calls check on
        // the open dialog and then closes it with IDCANCEL. That value is also what the function
        // returns when the dialog was really shown.
        TestSupport::DialogScript dialogs;
        dialogs.ExpectType<CAttachments>(platform::IDCANCEL, check);
        return Attachments::RunAttachmentsDialog(open.form1040);
    }

    // Add on the dialog with the picker answering paths.
    static void Add(CAttachments& dialog, std::vector<std::string> paths)
    {
        // The script lives only as long as this call, so it covers the picker opened by the click
        // and nothing the test does afterwards.
        TestSupport::PromptScript prompts;
        prompts.ExpectFiles("Add Attachment", std::move(paths));
        dialog.Button(CAttachments::kAddButton)->click();
    }

    // Built anew for each test. It installs its host and its document manager as the program's
    // current ones and puts the former ones back when it is destroyed.
    OpenReturn open;
};

TEST_F(AttachmentsDialog, AddListsTheFilesByTitleLinkedToTheShownCopy)
{
    // The expectations sit inside the callback. Without this flag a dialog that never appeared
    // would let the test pass with nothing checked.
    bool checked = false;
    EXPECT_EQ(platform::IDCANCEL, Run([&](CAttachments& dialog) {
                  EXPECT_EQ("Attachments - Form 1040", dialog.windowTitle().toStdString());
                  EXPECT_TRUE(Rows(*dialog.List()).empty());
                  EXPECT_TRUE(dialog.Button(CAttachments::kAddButton)->isEnabled());
                  // With an empty list there is nothing to view or remove, so only Add is enabled.
                  EXPECT_FALSE(dialog.Button(CAttachments::kViewButton)->isEnabled());
                  EXPECT_FALSE(dialog.Button(CAttachments::kRemoveButton)->isEnabled());

                  const int savesBefore = open.host.saves;
                  // The PDF is given first and the picture second, so the order "scan", "w2" below
                  // comes from sorting and not from the order of adding.
                  Add(dialog, {open.File("w2.pdf", "%PDF-1.4 w2"), open.Picture("scan.png")});
                  EXPECT_EQ((std::vector<std::string>{"scan", "w2"}), Rows(*dialog.List()));
                  // Adding to an empty list also selects its first row, which is what enables View
                  // and Remove.
                  EXPECT_EQ(0, dialog.List()->currentRow());
                  EXPECT_TRUE(dialog.Button(CAttachments::kViewButton)->isEnabled());
                  EXPECT_TRUE(dialog.Button(CAttachments::kRemoveButton)->isEnabled());
                  // The import saves, then each link saves the return again.
                  EXPECT_EQ(savesBefore + 3, open.host.saves);

                  // Case alone does not order the titles; equal letters keep
                  // upper case first.
                  Add(dialog, {open.File("b.pdf", "b"), open.File("a.pdf", "a"), open.File("A.csv", "A")});
                  EXPECT_EQ((std::vector<std::string>{"A", "a", "b", "scan", "w2"}), Rows(*dialog.List()));
                  checked = true;
              }));
    EXPECT_TRUE(checked);
    // The dialog added files twice, yet the host is told of a change just once for the whole run.
    EXPECT_EQ(1, open.host.changes);

    // "a.pdf" and "A.csv" both lead to the key DOCATTACH_A. The PDF is imported first and takes
    // it, so the CSV gets the suffix _0.
    for (const std::string key : {"DOCATTACH_SCAN", "DOCATTACH_W2", "DOCATTACH_A_0"}) {
        const Attachments::ImageAttachment* attachment = open.manager.FindAttachment(key);
        ASSERT_NE(nullptr, attachment) << key;
        ASSERT_EQ(1u, attachment->Associations().size()) << key;
        const Attachments::ImageAssociation& link = attachment->Associations().front();
        EXPECT_EQ("Form 1040", link.description) << key;
        EXPECT_EQ("FEDERAL", link.moduleName) << key;
        EXPECT_EQ("USF1040", link.formName) << key;
        EXPECT_EQ("", link.script) << key;
        EXPECT_EQ("", link.fieldName) << key;
        // The link holds the copy number that the form manager gave, not the position of the copy
        // in its list.
        EXPECT_EQ(open.form1040.copyNumber, link.copyId) << key;
        EXPECT_EQ(0, link.fieldIndex) << key;
    }
}

TEST_F(AttachmentsDialog, ListsOnlyTheAttachmentsOfItsOwnCopy)
{
    // This file is imported past the dialog and linked to the next copy number of the same form,
    // so only the copy number sets it apart from the copy on show.
    TestSupport::PromptScript prompts;
    prompts.ExpectFiles("Add Attachment", {open.File("other.pdf", "other")});
    std::vector<std::string> added;
    ASSERT_TRUE(open.manager.AddFromDialog(&added));
    open.manager.AddAssociationAndSave(added.front(), "Form 1040 (2)", "FEDERAL", {}, {}, "USF1040",
                                       static_cast<std::uint16_t>(open.form1040.copyNumber + 1), 0);
    // The return has an attachment by now, but none for this copy.
    EXPECT_FALSE(Attachments::CopyHasAttachments(open.form1040));
    Run([&](CAttachments& dialog) {
        EXPECT_TRUE(Rows(*dialog.List()).empty());
        Add(dialog, {open.File("mine.pdf", "mine")});
        EXPECT_EQ((std::vector<std::string>{"mine"}), Rows(*dialog.List()));
    });
    EXPECT_TRUE(Attachments::CopyHasAttachments(open.form1040));
    // An empty address names no form copy and gives false.
    EXPECT_FALSE(Attachments::CopyHasAttachments({}));
}

TEST_F(AttachmentsDialog, ViewShowsAPictureInTheViewerAndHandsOtherFilesToTheDesktop)
{
    const std::string picture = open.Picture("scan.png");
    Run([&](CAttachments& dialog) {
        Add(dialog, {picture, open.File("w2.pdf", "%PDF-1.4 w2")});
        // The path is known before the first view, which lets the test put a wrong file there in
        // advance.
        const std::string scanCopy = open.manager.GetTempPath("DOCATTACH_SCAN");
        // A stale file of that name (another return's) is never shown.
        std::ofstream(scanCopy, std::ios::binary) << "another client's scan";

        TestSupport::DialogScript viewer;
        // Closes the viewer again with IDCANCEL once the checks are done. The cast to a reference
        // throws if the dialog is of another type.
        viewer.Expect("AttachmentViewer", platform::IDCANCEL, [&](platform::ui::Dialog& shown) {
            auto& browser = dynamic_cast<CTaxBrowserDlg&>(shown);
            EXPECT_EQ("scan", browser.windowTitle().toStdString());
            EXPECT_EQ(scanCopy, browser.m_strDocumentPath);
            // The bytes equal the picture's and not the text written above, so View writes the
            // copy afresh even when a file of that name exists.
            EXPECT_EQ(ReadAll(picture), ReadAll(scanCopy));
        });
        dialog.List()->setCurrentRow(0);
        dialog.Button(CAttachments::kViewButton)->click();

        TestSupport::PromptScript prompts;
        // The PDF gets no viewer dialog. The desktop is asked to open its temporary copy, which
        // must already hold the stored bytes.
        prompts.ExpectOpen(open.manager.GetTempPath("DOCATTACH_W2"));
        dialog.List()->setCurrentRow(1);
        dialog.Button(CAttachments::kViewButton)->click();
        EXPECT_EQ("%PDF-1.4 w2", ReadAll(open.manager.GetTempPath("DOCATTACH_W2")));
    });

    // A type the import filter does not name never reaches the desktop: it
    // is offered Save As.
    const std::string saved = (open.folder / "kept.sh").string();
    // The return still holds the two files of the first run, so the new one is picked out as row 0
    // by its title: "run" comes before "scan" and "w2".
    Run([&](CAttachments& dialog) {
        Add(dialog, {open.File("run.sh", "#!/bin/sh\necho hostile\n")});
        ASSERT_EQ("run", dialog.List()->item(0)->text().toStdString());
        dialog.List()->setCurrentRow(0);
        TestSupport::PromptScript prompts;
        // The picker script answers with the target path, and the file's bytes must arrive there
        // unchanged.
        prompts.ExpectFiles("Save Attachment As", {saved});
        dialog.Button(CAttachments::kViewButton)->click();
    });
    EXPECT_EQ("#!/bin/sh\necho hostile\n", ReadAll(saved));
}

TEST_F(AttachmentsDialog, RemoveAsksThenDropsTheRowTheRecordAndTheTemporaryCopy)
{
    Run([&](CAttachments& dialog) {
        Add(dialog, {open.Picture("scan.png"), open.File("w2.pdf", "%PDF-1.4 w2")});
        // Writes the temporary copy now, so that the removal has one to delete.
        ASSERT_TRUE(open.manager.extractAttachment("DOCATTACH_W2"));
        const std::string w2Copy = open.manager.GetTempPath("DOCATTACH_W2");
        ASSERT_TRUE(fs::exists(w2Copy));
        // Clears the copy's Changed flag after the adding, so the check further down sees only a
        // mark set from here on.
        open.CopyOf(open.form1040)->SetFlags(CalcModule::CopyFlag::Changed, 0);

        dialog.List()->setCurrentRow(1);
        {
            // Each question has a script in a block of its own, so an answer left from one cannot
            // serve the next.
            TestSupport::PromptScript prompts;
            prompts.Expect(CAttachments::kRemoveQuestionText, platform::IDNO);
            dialog.Button(CAttachments::kRemoveButton)->click();
            ASSERT_EQ(1u, prompts.Prompts().size());
            // The second button, No, is the default, so pressing Enter by habit deletes nothing.
            EXPECT_NE(0u, prompts.Prompts().front().style & platform::MB_DEFBUTTON2);
        }
        EXPECT_EQ((std::vector<std::string>{"scan", "w2"}), Rows(*dialog.List()));

        dialog.List()->setCurrentRow(1);
        {
            TestSupport::PromptScript prompts;
            prompts.Expect(CAttachments::kRemoveQuestionText, platform::IDYES);
            dialog.Button(CAttachments::kRemoveButton)->click();
        }
        EXPECT_EQ((std::vector<std::string>{"scan"}), Rows(*dialog.List()));
        EXPECT_EQ(nullptr, open.manager.FindAttachment("DOCATTACH_W2"));
        // The record must be gone from the store of the return as well as from the manager's list.
        EXPECT_FALSE(open.r.store.KeyExists("DOCATTACH_W2"));
        EXPECT_FALSE(fs::exists(w2Copy));
        // Removing an attachment counts as a change to the form copy it was linked to.
        EXPECT_NE(0, open.CopyOf(open.form1040)->HasFlag(CalcModule::CopyFlag::Changed));

        {
            // No row is selected here by the test. After a removal the dialog itself moves the
            // selection to a remaining row, and this click relies on it.
            TestSupport::PromptScript prompts;
            prompts.Expect(CAttachments::kRemoveQuestionText, platform::IDYES);
            dialog.Button(CAttachments::kRemoveButton)->click();
        }
        EXPECT_TRUE(Rows(*dialog.List()).empty());
        EXPECT_FALSE(dialog.Button(CAttachments::kViewButton)->isEnabled());
        EXPECT_FALSE(dialog.Button(CAttachments::kRemoveButton)->isEnabled());
    });
}

TEST_F(AttachmentsDialog, WithoutASelectionViewAndRemoveSaySo)
{
    Run([&](CAttachments& dialog) {
        Add(dialog, {open.File("w2.pdf", "%PDF-1.4 w2")});
        // The buttons stay enabled without a selection. A click on a disabled button does nothing
        // in Qt, so the two messages below could not appear otherwise.
        dialog.List()->clearSelection();
        TestSupport::PromptScript prompts;
        prompts.Expect(CAttachments::kSelectToViewText, platform::IDOK)
            .Expect(CAttachments::kSelectToDeleteText, platform::IDOK);
        dialog.Button(CAttachments::kViewButton)->click();
        dialog.Button(CAttachments::kRemoveButton)->click();
    });
    // The Remove click without a selection left the record alone.
    EXPECT_NE(nullptr, open.manager.FindAttachment("DOCATTACH_W2"));
}

TEST_F(AttachmentsDialog, WithoutAFormCopyAddSaysWhatIsMissing)
{
    // Run cannot be used here, as it passes the address of Form 1040. With an empty address the
    // caption has no form name after "Attachments".
    TestSupport::DialogScript dialogs;
    dialogs.ExpectType<CAttachments>(platform::IDCANCEL, [&](CAttachments& dialog) {
        EXPECT_EQ("Attachments", dialog.windowTitle().toStdString());
        TestSupport::PromptScript prompts;
        // Add answers with this message in place of the file picker, since there is no copy to
        // link new files to.
        prompts.Expect("Open a form copy", platform::IDOK);
        dialog.Button(CAttachments::kAddButton)->click();
    });
    // The host shows no copy either.
    Attachments::RunAttachmentsDialog({});
}

// One answer to the question and what follows. The result is 0 when the dialog is not opened, and
// IDCANCEL when it opens and the script closes it.
struct UnsavedCase {
    const char* name;
    int answer;
    bool named;  // the save gives the return a name
    int result;
};

// GoogleTest finds this function by its name and argument types and uses it for failure messages;
// without it the row would be printed as raw bytes.
void PrintTo(const UnsavedCase& c, std::ostream* out) { *out << c.name; }

// Holds no return of its own, because each row opens one under the name "Untitled.qa6".
class UnsavedReturn : public ::testing::TestWithParam<UnsavedCase> {
protected:
    static void SetUpTestSuite() { BrowserTest::EnsureBrowserApplication(); }
};

TEST_P(UnsavedReturn, AsksToSaveFirst)
{
    const UnsavedCase& c = GetParam();
    OpenReturn open("Untitled.qa6");
    // Left empty, saveAs makes the fake host save under the old name, so the return is still
    // untitled after a successful save.
    if (c.named)
        open.host.saveAs = (open.folder / "Saved.qa6").string();
    TestSupport::PromptScript prompts;
    prompts.Expect("You must save your return before attaching a document to it.", c.answer);
    TestSupport::DialogScript dialogs;
    // A dialog is scripted only for the row in which one should open.
    if (c.result == platform::IDCANCEL)
        dialogs.ExpectType<CAttachments>(platform::IDCANCEL);
    EXPECT_EQ(c.result, Attachments::RunAttachmentsDialog(open.form1040));
    // Yes saves exactly once, even if the return stays untitled afterwards, and No does not save
    // at all.
    EXPECT_EQ(c.answer == platform::IDYES ? 1 : 0, open.host.saves);
    EXPECT_EQ(prompts.Prompts().front().text,
              "You must save your return before attaching a document to it. \r\n Would you like to save now?");
    EXPECT_TRUE(open.manager.List().empty());
}

// Answering Yes is not enough: only the row whose save also gives the return a name goes on to the
// dialog. The row that stays untitled ends with 0, just like No.
INSTANTIATE_TEST_SUITE_P(Attachments, UnsavedReturn,
                         ::testing::Values(UnsavedCase{"No", platform::IDNO, true, 0},
                                           UnsavedCase{"YesSaved", platform::IDYES, true, platform::IDCANCEL},
                                           UnsavedCase{"YesStillUntitled", platform::IDYES, false, 0}),
                         [](const auto& row) { return std::string(row.param.name); });

}  // namespace
