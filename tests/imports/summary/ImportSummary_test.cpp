// The summary after another return came in, over a 1040 on the built
// stand-in modules: which copies it lists and where, how ticks spread, and
// that Delete removes the ticked copies and nothing else.
#include <QPushButton>
#include <QTreeWidget>
#include <gtest/gtest.h>

#include "imports/summary/CImportSummaryDlg.h"
#include "imports/summary/ImportSummaryModel.h"
#include "modules/host/CTaxModule.h"
#include "modules/host/CTaxModuleManager.h"
#include "modules/interface/ICalcForm.h"
#include "modules/interface/IFormManager.h"
#include "modules/interface/ModuleConstants.h"
#include "tests/forms/window/FormTestHost.h"
#include "tests/support/DialogScript.h"
#include "tests/support/PromptScript.h"
#include "tests/support/QtApp.h"
#include "view/controls/DialogControls.h"

namespace {

namespace AddCopyMode = CalcModule::AddCopyMode;
using Imports::ImportSummaryModel;
using Imports::SummaryNode;

// Sets up one small return for the tests: a 1040, a W-2 and a business marked as imported, a Form
// 4562 linked to the business, and a 1099-INT without the mark. The model and the dialog are both
// judged by what they do to these five copies.
class ImportSummary : public ::testing::Test {
protected:
    // Qt needs its application object before the first widget is made, so it is created ahead of
    // the tests.
    static void SetUpTestSuite() { TestSupport::EnsureQtApplication(); }

    void SetUp() override
    {
        ASSERT_TRUE(built.Loaded());
        federal = built.host.GetFederalModule();
        ASSERT_NE(nullptr, federal);
        ASSERT_EQ(1, federal->ResetForReturn());
        forms = federal->GetFormManager();
        // The return after the import: the 1040 came in (it is required),
        // a W-2 and a business with its Form 4562 came in, a 1099-INT was
        // the user's own.
        main = Imported(forms->GetFormCopyAt(Id("USF1040"), 1) ? forms->GetFormCopyAt(Id("USF1040"), 1)
                                                                : Add("USF1040"));
        w2 = Imported(Add("USDW2"));
        business = Imported(Add("USSCHC"));
        // The business is passed as the parent, which makes this copy hang below it. It does not
        // get the imported mark itself; it is listed because its parent is.
        depreciation = forms->AddFormCopy(Id("USF4562"), AddCopyMode::New, business);
        ASSERT_NE(nullptr, depreciation);
        own = Add("USD1099INT");
    }

    std::uint16_t Id(const char* form) { return forms->GetFormId(form); }
    ICalcForm* Add(const char* form)
    {
        ICalcForm* copy = forms->AddFormCopy(Id(form), AddCopyMode::New, nullptr);
        // An ASSERT can't be used in a function that returns a value, so a failure is recorded
        // here and null is handed on.
        EXPECT_NE(nullptr, copy) << form;
        return copy;
    }
    static ICalcForm* Imported(ICalcForm* copy)
    {
        // Null is passed through, so a failed Add inside the call is reported as a test failure
        // and not as a crash.
        if (copy != nullptr) copy->SetFlags(CalcModule::CopyFlag::Imported, 1);
        return copy;
    }
    int Copies(const char* form) { return forms->GetCopyCount(Id(form)); }

    // The tree as lines: two blanks a level, then the form's name and copy.
    std::vector<std::string> Lines(const ImportSummaryModel& model)
    {
        std::vector<std::string> lines;
        const auto& nodes = model.Nodes();
        for (const SummaryNode& node : nodes) {
            int depth = 0;
            // Depth is the number of parents up to a negative index. The Form 4562 has the
            // business and then the group above it, so it gets depth 2 and four blanks.
            for (int above = node.parent; above >= 0; above = nodes[static_cast<std::size_t>(above)].parent) ++depth;
            std::string text = node.text;
            // Group 0 marks a line that stands for a form copy; other lines are group headings and
            // keep their own text.
            if (node.group == 0) {
                char name[64] = {};
                forms->GetFormName(name, sizeof name, node.formId);
                text = std::string(name) + " " + std::to_string(node.copyNumber);
            }
            lines.push_back(std::string(static_cast<std::size_t>(depth) * 2, ' ') + text);
        }
        return lines;
    }
    int Find(const ImportSummaryModel& model, ICalcForm* copy)
    {
        const auto& nodes = model.Nodes();
        for (std::size_t i = 0; i < nodes.size(); ++i)
            if (nodes[i].group == 0 && nodes[i].formId == copy->GetFormId() &&
                nodes[i].copyNumber == copy->GetCopyNumber())
                return static_cast<int>(i);
        ADD_FAILURE() << "copy not listed";
        return -1;
    }
    ImportSummaryModel Filled()
    {
        ImportSummaryModel model;
        // Fill takes the state of the return at this moment, so a later change needs a new model.
        // The title is a fixed text because these tests compare form names and copy numbers
        // instead.
        model.Fill(federal, [](ICalcForm*) { return std::string("title"); });
        return model;
    }

    // The host owns the return; the pointers below are borrowed from it and end with the copy they
    // point to, for example when the dialog deletes it.
    FormTest::FormTestHost built;
    CTaxModule* federal = nullptr;
    IFormManager* forms = nullptr;
    ICalcForm* main = nullptr;
    ICalcForm* w2 = nullptr;
    ICalcForm* business = nullptr;
    ICalcForm* depreciation = nullptr;
    ICalcForm* own = nullptr;
};

TEST_F(ImportSummary, ListsImportedCopiesByGroupWithTheirLinkedCopiesBelow)
{
    const ImportSummaryModel model = Filled();
    const std::string w2Line = "  USDW2 " + std::to_string(w2->GetCopyNumber());
    EXPECT_EQ(Lines(model), (std::vector<std::string>{"Forms and Schedules", "  USF1040 1", "  USSCHC 1",
                                                      "    USF4562 1", "Documents Received", w2Line}))
        << "the user's own 1099-INT is not listed; the Form 4562 only under its business";
    EXPECT_TRUE(model.Nodes()[static_cast<std::size_t>(Find(model, main))].required);

    // A group with no imported copy is still listed, empty.
    w2->SetFlags(CalcModule::CopyFlag::Imported, 0);
    // The W-2 is still in the return and has lost just its mark, so this shows that the list goes
    // by the mark and not by the copies present.
    const ImportSummaryModel without = Filled();
    EXPECT_EQ(Lines(without), (std::vector<std::string>{"Forms and Schedules", "  USF1040 1", "  USSCHC 1",
                                                        "    USF4562 1", "Documents Received"}));

    ImportSummaryModel none;
    // With no module there is no copy to name, so the empty title function must not be called.
    none.Fill(nullptr, {});
    EXPECT_TRUE(none.Nodes().empty()) << "no federal module, no lines";
}

TEST_F(ImportSummary, TicksReachTheCopiesBelowAndAnUntickTheCopiesAbove)
{
    ImportSummaryModel model = Filled();
    const int parent = Find(model, business);
    const int child = Find(model, depreciation);
    // The nodes are read afresh at each call, so the answer follows the toggles made in between.
    const auto ticked = [&](int node) { return model.Nodes()[static_cast<std::size_t>(node)].ticked; };

    ASSERT_EQ(model.ToggleTick(parent), ImportSummaryModel::Toggle::Changed);
    EXPECT_TRUE(ticked(parent));
    EXPECT_TRUE(ticked(child));
    // Two lines are ticked but one copy is returned. A copy whose parent is ticked is left out,
    // because deleting the parent takes it along and a second delete would look for a copy already
    // gone.
    ASSERT_EQ(model.TickedCopies().size(), 1u) << "the Form 4562 goes with its business";
    EXPECT_EQ(model.TickedCopies()[0].formId, business->GetFormId());

    ASSERT_EQ(model.ToggleTick(child), ImportSummaryModel::Toggle::Changed);
    EXPECT_FALSE(ticked(child));
    EXPECT_FALSE(ticked(parent)) << "a business cannot go while its Form 4562 stays";
    EXPECT_FALSE(model.AnyTicked());

    // The linked copy alone may go.
    ASSERT_EQ(model.ToggleTick(child), ImportSummaryModel::Toggle::Changed);
    // Ticks spread downwards only: ticking the Form 4562 leaves the business alone, so this time
    // the linked copy itself is the one returned.
    EXPECT_FALSE(ticked(parent));
    ASSERT_EQ(model.TickedCopies().size(), 1u);
    EXPECT_EQ(model.TickedCopies()[0].formId, depreciation->GetFormId());
}

TEST_F(ImportSummary, RequiredFormsAndGroupsCannotBeTicked)
{
    ImportSummaryModel model = Filled();
    // The two refusals are told apart: Required lets the dialog explain itself, while NotACopy
    // covers a heading and an index outside the list.
    EXPECT_EQ(model.ToggleTick(Find(model, main)), ImportSummaryModel::Toggle::Required);
    EXPECT_EQ(model.ToggleTick(model.Roots().front()), ImportSummaryModel::Toggle::NotACopy);
    EXPECT_EQ(model.ToggleTick(-1), ImportSummaryModel::Toggle::NotACopy);
    EXPECT_FALSE(model.AnyTicked());
}

class ImportSummaryDialog : public ImportSummary {
protected:
    static QTreeWidgetItem* ItemOf(CImportSummaryDlg& dialog, ICalcForm* copy)
    {
        for (QTreeWidgetItemIterator it(dialog.Tree()); *it != nullptr; ++it) {
            // Each item carries the index of its line in the model. The index is good as long as
            // tree and model were built together, so items should be looked up again after a
            // delete.
            const int node = (*it)->data(0, Qt::UserRole + 1).toInt();
            const SummaryNode& line = dialog.Model().Nodes()[static_cast<std::size_t>(node)];
            if (line.group == 0 && line.formId == copy->GetFormId() && line.copyNumber == copy->GetCopyNumber())
                return *it;
        }
        return nullptr;
    }
    // Runs the dialog as the user would: `act` ticks boxes and presses
    // buttons, then Done.
    void Run(const std::function<void(CImportSummaryDlg&)>& act)
    {
        // DoModal does not return until the dialog closes, so what happens inside has to be
        // scripted beforehand. The script runs the given steps and then closes with IDOK.
        TestSupport::DialogScript dialogs;
        dialogs.Expect("CImportSummaryDlg", platform::IDOK, [&](platform::ui::Dialog& d) {
            // The cast to a reference throws if some other dialog opens, so the steps can't run on
            // the wrong one.
            act(dynamic_cast<CImportSummaryDlg&>(d));
        });
        CImportSummaryDlg dialog(built.host);
        EXPECT_EQ(dialog.DoModal(), platform::IDOK);
    }
    static void Press(CImportSummaryDlg& dialog, int id)
    {
        auto* button = Controls::FindControlAs<QPushButton>(&dialog, id);
        ASSERT_NE(button, nullptr);
        // The click runs the button's handler before it returns, so its effects can be checked on
        // the next line.
        button->click();
    }
};

TEST_F(ImportSummaryDialog, DeleteRemovesExactlyTheTickedCopiesAndRebuildsTheTree)
{
    // A second imported W-2 stays unticked, to show that a delete picks out the copy and not the
    // form. Its number is saved now for the comparison at the end.
    ICalcForm* secondW2 = Imported(Add("USDW2"));
    const std::uint16_t keptW2 = secondW2->GetCopyNumber();
    Run([&](CImportSummaryDlg& dialog) {
        EXPECT_EQ(dialog.windowTitle().toStdString(), "Import Successful!");
        ASSERT_EQ(dialog.Tree()->topLevelItemCount(), 2);
        QTreeWidgetItem* businessItem = ItemOf(dialog, business);
        QTreeWidgetItem* first = ItemOf(dialog, w2);
        ASSERT_NE(businessItem, nullptr);
        ASSERT_NE(first, nullptr);
        // The box of the business ticks its Form 4562 too.
        businessItem->setCheckState(0, Qt::Checked);
        // Setting the box fires the same change signal as a mouse click, and the tick passed down
        // in the model must show on the child's box as well.
        EXPECT_EQ(businessItem->child(0)->checkState(0), Qt::Checked);
        first->setCheckState(0, Qt::Checked);

        {
            // No leaves every copy and every tick.
            TestSupport::PromptScript prompts;
            // This script lives in its own block, so it is gone before the one that answers Yes is
            // set up.
            prompts.Expect(ImportSummaryModel::kConfirmText, platform::IDNO);
            Press(dialog, CImportSummaryDlg::kDeleteSelected);
        }
        EXPECT_EQ(Copies("USSCHC"), 1);
        EXPECT_EQ(Copies("USDW2"), 2);
        // The item is still usable here, because answering No does not rebuild the tree. After Yes
        // the earlier items must not be touched.
        EXPECT_EQ(businessItem->checkState(0), Qt::Checked);

        TestSupport::PromptScript prompts;
        prompts.Expect(ImportSummaryModel::kConfirmText, platform::IDYES);
        // The engine's counter is read just before the delete. Two ticked copies go, the business
        // and the first W-2, and the counter may rise by 1 only.
        const std::int32_t before = forms->GetNamedInt("EngineRecalculations");
        Press(dialog, CImportSummaryDlg::kDeleteSelected);
        EXPECT_EQ(forms->GetNamedInt("EngineRecalculations"), before + 1) << "one recalculation for both forms";
        EXPECT_EQ(prompts.Pending(), 0u) << "one question for all the ticked copies";
        EXPECT_EQ(prompts.Prompts().size(), 1u);
        EXPECT_EQ(ItemOf(dialog, secondW2) != nullptr, true) << "the tree is built again from the return";
        EXPECT_EQ(dialog.Tree()->topLevelItem(0)->childCount(), 1) << "only the 1040 is left in its group";
    });
    EXPECT_EQ(Copies("USSCHC"), 0);
    // No separate delete was asked for the Form 4562; it went as a copy linked to the business.
    EXPECT_EQ(Copies("USF4562"), 0);
    ASSERT_EQ(Copies("USDW2"), 1);
    // The argument 1 is a position, not a copy number. The second W-2 has moved up to position 1
    // but keeps the number it was given.
    EXPECT_EQ(forms->GetFormCopyAt(Id("USDW2"), 1)->GetCopyNumber(), keptW2);
    EXPECT_EQ(Copies("USD1099INT"), 1);
    EXPECT_EQ(Copies("USF1040"), 1);
}

TEST_F(ImportSummaryDialog, TheBoxOfARequiredFormSaysWhyAndStaysClear)
{
    Run([&](CImportSummaryDlg& dialog) {
        QTreeWidgetItem* item = ItemOf(dialog, main);
        ASSERT_NE(item, nullptr);
        TestSupport::PromptScript prompts;
        prompts.Expect(ImportSummaryModel::kRequiredText, platform::IDOK);
        item->setCheckState(0, Qt::Checked);
        EXPECT_EQ(prompts.Pending(), 0u);
        // The dialog clears the box again from within its change handling. That second change must
        // not ask again, which the count of one prompt further down confirms.
        EXPECT_EQ(item->checkState(0), Qt::Unchecked);
        // Delete with nothing ticked asks nothing and deletes nothing.
        Press(dialog, CImportSummaryDlg::kDeleteSelected);
        EXPECT_EQ(prompts.Prompts().size(), 1u);
    });
    EXPECT_EQ(Copies("USF1040"), 1);
    EXPECT_EQ(Copies("USDW2"), 1);
}

}  // namespace
