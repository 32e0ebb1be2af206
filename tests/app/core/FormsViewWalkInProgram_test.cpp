// One walk through the forms view on the program's own main window, as a
// preparer works: the explorer lists the return's copies; a second W-2 comes
// from the toolbar and the 1040 sums both wages; three details lines on the
// first W-2's wages become its amount with the details mark; deleting the
// second W-2 from the explorer drops the total; the details survive a save,
// a close and a reopen.

#include <gtest/gtest.h>

#include <QTest>
#include <QToolButton>
#include <QTreeWidgetItem>
#include <filesystem>

#include "forms/details/CDetailsDlg.h"
#include "forms/details/FieldDetails.h"
#include "forms/explorer/CExpBar.h"
#include "forms/explorer/CFormsTreeCtrl.h"
#include "forms/explorer/CFormsTreeView.h"
#include "forms/toolbar/CFormBar.h"
#include "forms/window/CDetailsWnd.h"
#include "modules/interface/ModuleConstants.h"
#include "platform/ui/StandardIds.h"
#include "tests/app/core/DetailsDialogDriver.h"
#include "tests/app/core/FormsProgramFixture.h"
#include "tests/support/DialogScript.h"
#include "tests/support/PromptScript.h"
#include "view/controls/CDIBButton.h"

namespace {

namespace fs = std::filesystem;
using ViewKind = TaxApp::ViewKind;

class FormsViewWalk : public FormsProgramTest::FormsProgram {
protected:
    static void SetUpTestSuite() { BrowserTest::EnsureBrowserApplication(); }

    CFormsTreeView* Explorer() const { return FormsView()->GetTreeView(); }
    FormRec W2(int copy = 0) const
    {
        FormRec rec;
        rec.moduleIndex = 1;
        rec.formId = Federal()->GetFormId("USDW2");
        rec.copyNumber = static_cast<std::uint16_t>(copy);
        return rec;
    }
    // A click on the entry, as the user picks it in the explorer.
    void Click(QTreeWidgetItem* item)
    {
        CFormsTreeCtrl* tree = Explorer()->GetTreeCtrl();
        tree->scrollToItem(item);
        QTest::mouseClick(tree->viewport(), Qt::LeftButton, {}, tree->visualItemRect(item).center());
        Pump();
    }
    void ClickBar(int command)
    {
        QToolButton* button = FormPane()->GetFormBar()->Button(command);
        ASSERT_TRUE(button->isEnabled()) << command;
        QTest::mouseClick(button, Qt::LeftButton);
        Pump();
    }
};

TEST_F(FormsViewWalk, CopiesDetailsAndDeletionFromTheExplorerToolbarAndDetailsDialog)
{
    app->Views().SwitchView(ViewKind::Forms);
    app->GetMainWnd()->resize(1600, 1000);
    app->GetMainWnd()->show();
    Pump();

    // The explorer lists the return's copies: the 1040 and no W-2 yet.
    FormRec main;
    main.moduleIndex = 1;
    main.formId = Federal()->GetFormId("USF1040");
    main.copyNumber = 1;
    ASSERT_NE(Explorer()->FindItem(main), nullptr);
    QTreeWidgetItem* w2Form = Explorer()->FindItem(W2());
    ASSERT_NE(w2Form, nullptr);
    ASSERT_EQ(w2Form->childCount(), 1) << "Add Copy alone";

    // The first W-2 from the explorer's Add Copy, the second from the toolbar.
    w2Form->setExpanded(true);
    Click(w2Form->child(0));
    QTest::keyClick(Explorer()->GetTreeCtrl(), Qt::Key_Return);
    Pump();
    ASSERT_EQ(Window()->GetLayoutName(), "USDW2");
    ICalcForm* first = Window()->GetFormCopy();
    ASSERT_TRUE(TabTo("Wages"));
    Type("31000");
    ClickBar(CFormBar::kNewCopy);
    ICalcForm* second = Window()->GetFormCopy();
    ASSERT_NE(second, first);
    ASSERT_TRUE(TabTo("Wages"));
    Type("12000");
    EXPECT_EQ(Amount("USF1040", "Wages"), 4300000);
    EXPECT_EQ(Explorer()->FindItem(W2())->childCount(), 3) << "two copies and Add Copy";

    // Back to the first W-2; three details lines on its wages.
    ClickBar(CFormBar::kPreviousCopy);
    ASSERT_EQ(Window()->GetFormCopy(), first);
    ASSERT_TRUE(TabTo("Wages"));
    TestSupport::DialogScript dialogs;
    dialogs.ExpectType<CDetailsBrowserDlg>(platform::IDOK, [](CDetailsBrowserDlg& dialog) {
        EXPECT_EQ(DetailsTest::TypeRows(dialog,
                                        {{1, "Main job", "20,000"}, {2, "Second job", "10000.50"}, {3, "Bonus", "1000.25"}},
                                        "Three pay stubs"),
                  "31,000.75");
        EXPECT_EQ(DetailsTest::Save(dialog), CDetailsBrowserDlg::kSaved);
    });
    CDetailsWnd& buttons = Entry()->DetailsButtons();
    ASSERT_TRUE(buttons.isVisible());
    QTest::mouseClick(buttons.DetailsButton(), Qt::LeftButton);
    Pump();
    EXPECT_EQ(dialogs.Pending(), 0u);
    EXPECT_EQ(Amount("USDW2", "Wages", 1), 3100075);
    EXPECT_TRUE(buttons.ShowsHasDetails());
    EXPECT_EQ(Entry()->Edit().text().toStdString(), "31,000.75");
    // The 1040 carries whole dollars.
    EXPECT_EQ(Amount("USF1040", "Wages"), 4300100);

    // The second W-2 deleted from the explorer: the total drops.
    FormRec secondRec = W2(second->GetCopyNumber());
    QTreeWidgetItem* secondItem = Explorer()->FindItem(secondRec);
    ASSERT_NE(secondItem, nullptr);
    Click(secondItem);
    ASSERT_TRUE(Explorer()->GetExplorerBar()->DeleteButton()->isEnabled());
    {
        TestSupport::PromptScript prompts;
        prompts.Expect("Do you wish to delete", platform::IDYES);
        QTest::mouseClick(Explorer()->GetExplorerBar()->DeleteButton(), Qt::LeftButton);
        Pump();
    }
    EXPECT_EQ(Federal()->GetCopyCount(W2().formId), 1);
    EXPECT_EQ(Amount("USF1040", "Wages"), 3100100);
    EXPECT_EQ(Explorer()->FindItem(secondRec), nullptr);

    // Saved, closed, reopened: the lines, the note and the amount are there.
    const fs::path saved = fs::path(ClientData()) / "Walk.qa6";
    {
        TestSupport::PromptScript prompts;
        prompts.ExpectFiles("", {saved.string()});
        app->GetMainWnd()->SendMessage(platform::ui::WM_COMMAND, platform::ui::ID_FILE_SAVE_AS);
    }
    app->OnFileNew();
    Pump();
    EXPECT_EQ(Federal()->GetCopyCount(W2().formId), 0);
    ASSERT_NE(app->OpenDocumentFile(saved.string()), nullptr);
    Pump();
    FormRec wages = W2(1);
    wages.fieldId = Federal()->GetFieldId(wages.formId, "Wages", 0);
    Forms::FieldDetails details(theModuleManager, wages);
    const std::vector<LineItemDetails::Record> lines = details.ReadLines();
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_EQ(lines[0].description, "Main job");
    EXPECT_EQ(lines[1].amount, 1000050);
    EXPECT_EQ(lines[2].amount, 100025);
    EXPECT_EQ(details.ReadNote(), "Three pay stubs");
    EXPECT_TRUE(details.HasDetails());
    EXPECT_EQ(Amount("USDW2", "Wages", 1), 3100075);
    EXPECT_EQ(Amount("USF1040", "Wages"), 3100100);

    // The reopened return's explorer lists its one W-2.
    app->Views().SwitchView(ViewKind::Forms);
    Pump();
    ASSERT_NE(FormsView(), nullptr);
    ASSERT_NE(Explorer()->FindItem(W2()), nullptr);
    EXPECT_EQ(Explorer()->FindItem(W2())->childCount(), 2) << "one copy and Add Copy";
}

}  // namespace
