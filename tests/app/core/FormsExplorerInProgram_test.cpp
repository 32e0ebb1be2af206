// The forms explorer and the form toolbar on the program's own main window:
// copies added from the explorer and the toolbar, typed, summed by the 1040,
// listed, walked, deleted from the explorer, and a state hidden by a filter.

#include <gtest/gtest.h>

#include <QComboBox>
#include <QTest>
#include <QToolButton>
#include <QTreeWidgetItem>
#include <string>
#include <vector>

#include "forms/explorer/CExpBar.h"
#include "forms/explorer/CFormsTreeCtrl.h"
#include "forms/explorer/CFormsTreeView.h"
#include "forms/toolbar/CFormBar.h"
#include "app/frame/CTaxView.h"
#include "foundation/strings/StrHelpers.h"
#include "modules/access/FormLocator.h"
#include "modules/copypolicy/FormCopyPolicy.h"
#include "tests/app/core/FormsProgramFixture.h"
#include "tests/support/PromptScript.h"

namespace {

using ViewKind = TaxApp::ViewKind;
using FormEntryInProgram = FormsProgramTest::FormsProgram;

// A W-2 added from the explorer and a second from the toolbar, both typed;
// the 1040 sums them, the explorer lists both, the toolbar walks between
// them, the explorer deletes the second and a module filter hides a state.
TEST_F(FormEntryInProgram, TheExplorerAndToolbarAddW2sThatTheReturnSums)
{
    app->Views().SwitchView(ViewKind::Forms);
    Pump();
    app->GetMainWnd()->show();
    app->GetMainWnd()->activateWindow();
    CFormsSplitterView* view = FormsView();
    ASSERT_NE(view, nullptr);
    EXPECT_TRUE(view->IsTreeShown());
    CFormsTreeView* explorer = view->GetTreeView();
    CFormsTreeCtrl* tree = explorer->GetTreeCtrl();
    FormRec w2;
    w2.moduleIndex = 1;
    w2.formId = Federal()->GetFormId("USDW2");
    QTreeWidgetItem* w2Form = explorer->FindItem(w2);
    ASSERT_NE(w2Form, nullptr);
    ASSERT_EQ(w2Form->childCount(), 1) << "a new return: only Add Copy";

    // Add Copy, then Enter in the explorer.
    w2Form->setExpanded(true);
    tree->scrollToItem(w2Form->child(0));
    QTest::mouseClick(tree->viewport(), Qt::LeftButton, {}, tree->visualItemRect(w2Form->child(0)).center());
    QTest::keyClick(tree, Qt::Key_Return);
    Pump();
    ASSERT_NE(Window()->GetFormCopy(), nullptr);
    ASSERT_EQ(Window()->GetLayoutName(), "USDW2");
    ICalcForm* first = Window()->GetFormCopy();
    ASSERT_TRUE(TabTo("Wages"));
    Type("31000");

    // The toolbar's New Copy: a second W-2.
    QToolButton* newCopy = view->GetFormsView()->GetFormBar()->Button(CFormBar::kNewCopy);
    ASSERT_TRUE(newCopy->isEnabled());
    QTest::mouseClick(newCopy, Qt::LeftButton);
    Pump();
    ASSERT_EQ(Window()->GetLayoutName(), "USDW2");
    ICalcForm* second = Window()->GetFormCopy();
    ASSERT_NE(second, first);
    ASSERT_TRUE(TabTo("Wages"));
    Type("12000");
    EXPECT_EQ(Amount("USDW2", "Wages", 1), 3100000);
    EXPECT_EQ(Amount("USDW2", "Wages", 2), 1200000);
    EXPECT_EQ(Amount("USF1040", "Wages"), 4300000);

    // The explorer lists both copies and marks the one shown.
    w2Form = explorer->FindItem(w2);
    ASSERT_EQ(w2Form->childCount(), 3);
    FormRec shown = w2;
    shown.copyNumber = second->GetCopyNumber();
    EXPECT_EQ(tree->GetCaret(), explorer->FindItem(shown));

    // Previous Copy walks back; Next is offered again there.
    EXPECT_FALSE(view->GetFormsView()->GetFormBar()->Button(CFormBar::kNextCopy)->isEnabled());
    QTest::mouseClick(view->GetFormsView()->GetFormBar()->Button(CFormBar::kPreviousCopy), Qt::LeftButton);
    Pump();
    EXPECT_EQ(Window()->GetFormCopy(), first);
    EXPECT_TRUE(view->GetFormsView()->GetFormBar()->Button(CFormBar::kNextCopy)->isEnabled());
    EXPECT_FALSE(view->GetFormsView()->GetFormBar()->Button(CFormBar::kPreviousCopy)->isEnabled());

    // The second W-2 deleted from the explorer: the total drops.
    QTreeWidgetItem* secondItem = explorer->FindItem(shown);
    ASSERT_NE(secondItem, nullptr);
    tree->scrollToItem(secondItem);
    QTest::mouseClick(tree->viewport(), Qt::LeftButton, {}, tree->visualItemRect(secondItem).center());
    EXPECT_TRUE(explorer->GetExplorerBar()->DeleteButton()->isEnabled());
    {
        TestSupport::PromptScript prompts;
        prompts.Expect("Do you wish to delete", platform::IDYES);
        QTest::keyClick(tree, Qt::Key_Delete);
        Pump();
    }
    EXPECT_EQ(Federal()->GetCopyCount(w2.formId), 1);
    EXPECT_EQ(Amount("USF1040", "Wages"), 3100000);
    EXPECT_EQ(explorer->FindItem(w2)->childCount(), 2) << "one copy and Add Copy";
    EXPECT_EQ(explorer->FindItem(shown), nullptr);
    EXPECT_EQ(Window()->GetFormCopy(), first) << "the copy shown stays";

    // A state joins the return; the module filter hides it again.
    if (theModuleManager.FindModule("CA") == nullptr) {
        ASSERT_EQ(1, theModuleManager.AddModule("CA"));
    }
    theModuleManager.FindModule("CA")->SetActive(1);
    view->RefreshTree();
    auto topTexts = [tree] {
        std::vector<std::string> texts;
        for (int i = 0; i < tree->topLevelItemCount(); ++i)
            texts.push_back(tree->topLevelItem(i)->text(0).toStdString());
        return texts;
    };
    EXPECT_EQ(topTexts(), (std::vector<std::string>{"Federal", "California", "Attachments"}));
    explorer->GetExplorerBar()->ModuleCombo()->Popup().Choose("Federal");
    EXPECT_EQ(topTexts(), (std::vector<std::string>{"Federal", "Attachments"}));
}

// Open Q&A on the second of two noncash-donation copies opens the worksheet's
// question on that copy, not the first.
TEST_F(FormEntryInProgram, OpenQnaFromTheExplorerOpensTheQuestionOnTheChosenCopy)
{
    app->Views().SwitchView(ViewKind::Forms);
    Pump();
    IFormManager* forms = Federal();
    const std::uint16_t formId = forms->GetFormId("USW8283Wks");
    ASSERT_NE(formId, 0);
    for (const char* donee : {"Goodwill", "Food Bank"}) {
        ICalcForm* copy = AddNewFormCopy(&theModuleManager, forms, formId);
        ASSERT_NE(copy, nullptr);
        FormLocator(&theModuleManager, "USW8283Wks", copy->GetCopyNumber()).SetText("Name", 0, donee);
    }
    ASSERT_EQ(forms->GetCopyCount(formId), 2);
    CFormsSplitterView* view = FormsView();
    ASSERT_NE(view, nullptr);
    view->RefreshTree();
    CFormsTreeView* explorer = view->GetTreeView();
    CFormsTreeCtrl* tree = explorer->GetTreeCtrl();
    FormRec second;
    second.moduleIndex = 1;
    second.formId = formId;
    second.copyNumber = forms->GetFormCopyAt(formId, 2)->GetCopyNumber();
    QTreeWidgetItem* item = explorer->FindItem(second);
    ASSERT_NE(item, nullptr);
    tree->scrollToItem(item);
    QTest::mouseClick(tree->viewport(), Qt::LeftButton, {}, tree->visualItemRect(item).center());
    Pump();
    ASSERT_TRUE(explorer->GetExplorerBar()->OpenQnaButton()->isEnabled());
    QTest::mouseClick(explorer->GetExplorerBar()->OpenQnaButton(), Qt::LeftButton);
    Pump();
    auto* interview = dynamic_cast<CTaxView*>(app->Views().GetActiveView());
    ASSERT_NE(interview, nullptr) << "Open Q&A leaves the forms for the interview";
    EXPECT_EQ(AsciiUpper(interview->GetShownQuestion()), "IV_USW8283WKS_ENTRY");
    // The question in the interview's own mark-up: its boxes are bound to
    // the copy (the classic page's plain inputs showed empty and kept
    // nothing typed there).
    EXPECT_NE(interview->PageHost().Html().find("form-field=\"USW8283Wks.Name\""), std::string::npos);
    EXPECT_EQ(interview->PageHost().Html().find("<input field="), std::string::npos);
    EXPECT_EQ(interview->ViewFormRec().formId, formId);
    EXPECT_EQ(interview->ViewFormRec().copyNumber, second.copyNumber) << "the copy chosen, not the first";
}

// A W-2 is copied column by column: the employer's id, name and address down
// the left, then box 1 and box 2; each value typed and tabbed over lands in
// its own box.
TEST_F(FormEntryInProgram, TheW2TabsDownTheEmployerColumnThenAcrossTheBoxes)
{
    app->Views().SwitchView(ViewKind::Forms);
    Pump();
    app->GetMainWnd()->show();
    app->GetMainWnd()->activateWindow();
    ASSERT_TRUE(app->Views().OpenForm({"FEDERAL", "USDW2", 0, false}));
    Pump();
    ASSERT_EQ(Window()->GetLayoutName(), "USDW2");
    ASSERT_TRUE(TabTo("EIN"));
    const struct {
        const char* field;
        const char* typed;  // null: a check box, tabbed over
        const char* kept;
    } entries[] = {{"EIN", "12-3456789", "12-3456789"}, {"EmpName", "Acme Tools", "Acme Tools"},
                   {"EmpAdd", "1 Main St", "1 Main St"},  {"EmpCity", "Springfield", "Springfield"},
                   {"EmpState", "IL", "IL"},              {"EmpZip", "62701", "62701"},
                   {"Spouse", nullptr, nullptr},          {"Wages", "52000", nullptr},
                   {"FedWH", "6100", nullptr},            {"sswages", nullptr, nullptr}};
    for (const auto& e : entries) {
        ASSERT_EQ(CurrentFieldName(), e.field);
        if (std::string(e.field) == "sswages")
            break;  // box 3 comes after box 2
        if (e.typed != nullptr)
            Type(e.typed);
        else {
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
            Pump();
        }
    }
    FormLocator w2(&theModuleManager, "USDW2", Window()->GetFormRec().copyNumber);
    for (const auto& e : entries) {
        if (e.kept != nullptr) {
            EXPECT_EQ(std::string(w2.GetText(e.field, 0).c_str()), e.kept) << e.field;
        }
    }
    EXPECT_EQ(Amount("USDW2", "Wages"), 5200000);
    EXPECT_EQ(Amount("USDW2", "FedWH"), 610000);
}

}  // namespace
