/*
 * Exercises the forms explorer tree through real mouse clicks and through its command methods. A
 * shared fixture loads a 1040 module and gives the view a host that records requests instead of
 * carrying them out. Tests change copies in the module first, then build or refresh the tree, then
 * put the caret or marks on entries and run a command; what the host recorded, or the tree now
 * shows, is the result. Prompts and dialogs are scripted in advance, so an expectation has to be
 * set up before the command that raises it. The last two tests stand apart from the fixture: one
 * checks the layout of the explorer bar, the other runs the attachments branch against an open
 * return.
 */
#include <string>
#include <utility>
#include <vector>

#include <QApplication>
#include <QComboBox>
#include <QMenu>
#include <QTest>
#include <QToolButton>
#include <QTreeWidgetItem>
#include <gtest/gtest.h>

#include "attachments/ui/CAttachments.h"
#include "forms/explorer/CExpBar.h"
#include "forms/explorer/CFormsTreeCtrl.h"
#include "forms/explorer/CFormsTreeView.h"
#include "forms/explorer/ExplorerHost.h"
#include "forms/supporting/SupportingFormDialogs.h"
#include "modules/host/CTaxModule.h"
#include "modules/interface/ICalcForm.h"
#include "modules/interface/IFormManager.h"
#include "modules/interface/ModuleConstants.h"
#include "foundation/constants/WindowMessages.h"
#include "html/browser/CTaxBrowserDlg.h"
#include "tests/attachments/ui/AttachmentsFixture.h"
#include "tests/modules/e2e/RealModuleHost.h"
#include "tests/support/DialogScript.h"
#include "tests/support/PromptScript.h"
#include "tests/support/QtApp.h"

namespace {

using EndToEnd::RealModuleHost;
using Explorer::EntryKind;

// The view the explorer sits in, recording what the explorer asks of it.
class RecordingHost : public Explorer::IExplorerHost {
public:
    FormRec shown;
    // Set to false, this makes the host refuse the pending entry, which must stop an open request.
    bool commitAccepted = true;
    bool deleteAnswer = true;
    std::vector<FormRec> opened;
    // One inner list per request, so one request for three copies can be told from three requests
    // for one copy.
    std::vector<std::vector<FormRec>> deleted;
    std::vector<Explorer::QnaEntry> qna;
    int hides = 0;

    FormRec ShownForm() override { return shown; }
    bool CommitPendingEntry() override { return commitAccepted; }
    void OpenForm(const FormRec& form) override { opened.push_back(form); }
    void StartQna(const FormRec&, const Explorer::QnaEntry& entry, bool) override { qna.push_back(entry); }
    // Answers without deleting anything, so the copies are still in the module after a test has
    // asked for their deletion.
    bool DeleteCopies(const std::vector<FormRec>& copies) override
    {
        deleted.push_back(copies);
        return deleteAnswer;
    }
    void CopiesDeleted() override {}
    void HideTree() override { ++hides; }
};

class FormsTreeViewTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() { TestSupport::EnsureQtApplication(); }
    // A failed assertion here makes googletest skip the test body, so the tests can use federal
    // without a check. The tree is not built here: a test adds its copies first and then calls
    // BuildTree itself. The view is sized and shown because the clicks are aimed at the places
    // where entries are drawn.
    void SetUp() override
    {
        ASSERT_TRUE(r.Loaded());
        ASSERT_EQ(1, r.host.InitModuleForms());
        federal = r.host.GetFederalModule()->GetFormManager();
        view.SetModuleHost(&r.host);
        view.SetExplorerHost(&recorder);
        view.resize(400, 600);
        view.show();
    }
    // Changes the module only. The tree learns of the copy at the next BuildTree or
    // DropVanishedCopies. With a parent, the new copy belongs to that copy, as a statement belongs
    // to its 1040.
    ICalcForm* Add(const char* form, ICalcForm* parent = nullptr)
    {
        return federal->AddFormCopy(federal->GetFormId(form), CalcModule::AddCopyMode::New, parent);
    }
    // A copy number of 0 addresses the form's own entry, any other number one of its copies.
    // Item("USDW2") therefore finds the folder-like entry, and Item("USDW2", a) the copy below it.
    FormRec Address(const char* form, std::uint16_t copy = 0) const
    {
        FormRec rec;
        rec.moduleIndex = 1;
        rec.formId = federal->GetFormId(form);
        rec.copyNumber = copy;
        return rec;
    }
    QTreeWidgetItem* Item(const char* form, std::uint16_t copy = 0) const { return view.FindItem(Address(form, copy)); }
    // Relies on Add Copy coming after the copies: with two copies the form has three children, and
    // child(2) is Add Copy. Gives null when the form is not in the tree, and also when its entry
    // has no children, since child(-1) is null in Qt.
    QTreeWidgetItem* AddCopyItem(const char* form) const
    {
        QTreeWidgetItem* formItem = Item(form);
        return formItem != nullptr ? formItem->child(formItem->childCount() - 1) : nullptr;
    }
    CFormsTreeCtrl& Tree() const { return *view.GetTreeCtrl(); }
    // Scrolls first because visualItemRect is in viewport coordinates, and a click outside the
    // viewport would miss the entry. Scrolling in Qt also opens collapsed parents, so an entry can
    // be clicked below a form the test has not expanded.
    void Click(QTreeWidgetItem* item, Qt::KeyboardModifiers keys = Qt::NoModifier, Qt::MouseButton button = Qt::LeftButton)
    {
        Tree().scrollToItem(item);
        QTest::mouseClick(Tree().viewport(), button, keys, Tree().visualItemRect(item).center());
    }
    // The copy numbers of the marked entries.
    std::vector<int> MarkedCopies() const
    {
        std::vector<int> copies;
        // An entry without a record is listed as -1 rather than left out, so an unexpected mark
        // makes the comparison fail instead of passing unseen.
        for (QTreeWidgetItem* m = Tree().GetFirstMarked(); m != nullptr; m = Tree().GetNextMarked(m))
            copies.push_back(view.RecordOf(m) != nullptr ? view.RecordOf(m)->copyNumber : -1);
        return copies;
    }

    // Members are destroyed in reverse order, so the view goes first, while the module host and
    // the recorder it was given still exist. Keep the view declared last.
    RealModuleHost r{1, EndToEnd::Files1040(true)};
    IFormManager* federal = nullptr;
    RecordingHost recorder;
    CFormsTreeView view;
};

TEST_F(FormsTreeViewTest, CtrlAndShiftMarkSiblingCopiesAndDeleteTakesThemAll)
{
    // The numbers are taken from the module rather than assumed. The later comparisons do assume
    // that the tree lists the copies in the order they were added: a, b, c.
    const int a = Add("USDW2")->GetCopyNumber();
    const int b = Add("USDW2")->GetCopyNumber();
    const int c = Add("USDW2")->GetCopyNumber();
    view.BuildTree(true);
    Item("USDW2")->setExpanded(true);

    Click(Item("USDW2", static_cast<std::uint16_t>(a)));
    Click(Item("USDW2", static_cast<std::uint16_t>(c)), Qt::ControlModifier);
    EXPECT_EQ(MarkedCopies(), (std::vector<int>{a, c}));
    // Ctrl on a marked entry takes its mark away.
    Click(Item("USDW2", static_cast<std::uint16_t>(c)), Qt::ControlModifier);
    EXPECT_EQ(MarkedCopies(), (std::vector<int>{a}));
    // Shift marks the range from the anchor (the caret before the first
    // Shift) to the entry clicked.
    Click(Item("USDW2", static_cast<std::uint16_t>(a)));
    Click(Item("USDW2", static_cast<std::uint16_t>(c)), Qt::ShiftModifier);
    EXPECT_EQ(MarkedCopies(), (std::vector<int>{a, b, c}));
    // The caret follows the Shift click to c while the anchor stays on a. That is why the next
    // Shift click, on b, shrinks the range to a and b instead of marking from c back to b.
    EXPECT_EQ(Tree().GetCaret(), Item("USDW2", static_cast<std::uint16_t>(c)));
    Click(Item("USDW2", static_cast<std::uint16_t>(b)), Qt::ShiftModifier);
    EXPECT_EQ(MarkedCopies(), (std::vector<int>{a, b}));
    // A right click inside the group keeps it for the context menu.
    Click(Item("USDW2", static_cast<std::uint16_t>(c)), Qt::ShiftModifier);
    Click(Item("USDW2", static_cast<std::uint16_t>(b)), Qt::NoModifier, Qt::RightButton);
    EXPECT_EQ(MarkedCopies(), (std::vector<int>{a, b, c}));
    ASSERT_NE(QApplication::activePopupWidget(), nullptr) << "the context menu";
    // An open popup grabs the mouse in Qt, so the menu is closed before the test goes on to its
    // later click.
    QApplication::activePopupWidget()->close();

    view.OnDeleteCopy();
    // The whole group goes to the host in one request, which lets the host ask its question once
    // for all three copies.
    ASSERT_EQ(recorder.deleted.size(), 1u);
    std::vector<int> asked;
    for (const FormRec& rec : recorder.deleted[0])
        asked.push_back(rec.copyNumber);
    EXPECT_EQ(asked, (std::vector<int>{a, b, c}));

    // Ctrl on an entry under another parent acts as a plain click.
    Click(AddCopyItem("USD1099INT"), Qt::ControlModifier);
    EXPECT_EQ(Tree().GetFirstMarked(), AddCopyItem("USD1099INT"));
    EXPECT_EQ(Tree().GetNextMarked(AddCopyItem("USD1099INT")), nullptr);
    // The copies are still there because the recorder deleted nothing, so this shows that the
    // click elsewhere took the old group's marks away.
    EXPECT_FALSE(CFormsTreeCtrl::IsMarked(Item("USDW2", static_cast<std::uint16_t>(a))));
}

TEST_F(FormsTreeViewTest, TheNewAttachmentItemIsNeverDeleted)
{
    // No document has been added to this return, so New Attachment is the branch's only entry and
    // child(0) finds it. Attachments is taken as the last top-level entry, which the kind check
    // confirms.
    view.BuildTree(true);
    // The New Attachment item cannot be deleted.
    QTreeWidgetItem* attachments = Tree().topLevelItem(Tree().topLevelItemCount() - 1);
    ASSERT_EQ(CFormsTreeView::KindOf(attachments), EntryKind::AttachmentsRoot);
    attachments->setExpanded(true);
    // Passing null spares no entry, so no mark left from before can widen what the delete command
    // acts on.
    Tree().ClearMarksExcept(nullptr);
    Tree().SetCaret(attachments->child(0));
    EXPECT_TRUE(view.GetCommandState().del) << "offered, then refused with its message";
    TestSupport::PromptScript prompts;
    prompts.Expect(CFormsTreeView::kNewAttachmentDeleteText, 1);
    view.OnDeleteCopy();
    EXPECT_TRUE(recorder.deleted.empty());
}

TEST_F(FormsTreeViewTest, OpenCopyOpensCopiesAddsThemOrOnlyExpands)
{
    Add("USDW2");
    Add("USDW2");
    view.BuildTree(true);
    struct Case {
        const char* name;
        QTreeWidgetItem* entry;
        // False means that the command must only flip the entry's expansion and ask nothing of the
        // host.
        bool opens;
        std::uint16_t formId;
        // 0 asks the host for a new copy, while a real number names the copy to open. USF1040 has
        // a single copy, so its own entry opens copy 1 directly; USDW2 has two, so its entry
        // cannot pick one.
        std::uint16_t copy;
    };
    const std::uint16_t w2 = federal->GetFormId("USDW2");
    const std::uint16_t main = federal->GetFormId("USF1040");
    const std::uint16_t scheduleA = federal->GetFormId("USSCHA");
    // The entries are looked up once, before the loop. They stay usable because the recorder's
    // OpenForm only notes the request, so no case adds a copy to the module.
    const Case cases[] = {
        {"Add Copy makes a new copy", AddCopyItem("USDW2"), true, w2, 0},
        {"a form of one copy opens it", Item("USF1040"), true, main, 1},
        {"a form of several copies only expands", Item("USDW2"), false, 0, 0},
        {"a form without copies makes one", AddCopyItem("USSCHA"), true, scheduleA, 0},
    };
    for (const Case& c : cases) {
        recorder.opened.clear();
        ASSERT_NE(c.entry, nullptr) << c.name;
        Tree().SetCaret(c.entry);
        // Remembered because the command toggles: the check is that the state changed, whichever
        // state the entry was in.
        const bool expanded = c.entry->isExpanded();
        view.OnOpenCopy();
        ASSERT_EQ(recorder.opened.size(), c.opens ? 1u : 0u) << c.name;
        if (c.opens) {
            EXPECT_EQ(recorder.opened[0].formId, c.formId) << c.name;
            EXPECT_EQ(recorder.opened[0].copyNumber, c.copy) << c.name;
        } else {
            EXPECT_NE(c.entry->isExpanded(), expanded) << c.name;
        }
    }

    // A refused commit keeps the user where he is: nothing opens.
    recorder.opened.clear();
    recorder.commitAccepted = false;
    Tree().SetCaret(AddCopyItem("USDW2"));
    view.OnOpenCopy();
    EXPECT_TRUE(recorder.opened.empty());
}

TEST_F(FormsTreeViewTest, FormsFedOnlyThroughTheirParentsOpenTheRelatedFormsInstead)
{
    view.BuildTree(true);
    // The form is named by its subtitle, or by its title when it has none.
    for (const auto& [form, start] : {std::pair{"USWOTHINC", "The Federal Form 1040, line 21 cannot be opened directly."},
                                      std::pair{"USWDEPR", "The Federal Depreciation Worksheet cannot be opened directly."}}) {
        SCOPED_TRACE(form);
        Tree().SetCaret(AddCopyItem(form));
        TestSupport::DialogScript dialogs;
        std::string text;
        // The text is copied out while the dialog is up, since the dialog is only at hand inside
        // this callback. The command returns after the scripted answer, and the checks follow.
        dialogs.ExpectType<CParentDialog>(platform::IDOK, [&text](CParentDialog& d) { text = d.m_text; });
        view.OnOpenCopy();
        EXPECT_TRUE(recorder.opened.empty());
        // Searching backwards from position 0 can match only at the very start, so this tests a
        // prefix: 0 means the text begins with the expected sentence, and whatever follows it is
        // left open.
        EXPECT_EQ(text.rfind(start, 0), 0u) << text;
    }
}

TEST_F(FormsTreeViewTest, AChildOfAnEmptyShownCopyWaitsForItsEntries)
{
    ICalcForm* main = federal->GetFormCopyAt(federal->GetFormId("USF1040"), 1);
    ICalcForm* statement = Add("USWOTHINC", main);
    ASSERT_NE(statement, nullptr);
    // Clears both flags, so the 1040 counts as empty. Setting HoldsEntries alone is enough later
    // on for the statement to open.
    main->SetFlags(CalcModule::CopyFlag::HoldsEntries | CalcModule::CopyFlag::Required, 0);
    // The 1040 is both the copy on view and the statement's parent, which is the situation the
    // enter-data-first message is for.
    recorder.shown = Address("USF1040", main->GetCopyNumber());
    view.BuildTree(true);
    Tree().SetCaret(Item("USWOTHINC", statement->GetCopyNumber()));
    {
        // The script ends with this block, so the message is expected from this one command and
        // not from the two opens that follow.
        TestSupport::PromptScript prompts;
        prompts.Expect(CFormsTreeView::kEnterDataFirstText, 1);
        view.OnOpenCopy();
    }
    EXPECT_TRUE(recorder.opened.empty());
    // The shown copy itself: already open, nothing to do.
    Tree().SetCaret(Item("USF1040", main->GetCopyNumber()));
    view.OnOpenCopy();
    EXPECT_TRUE(recorder.opened.empty());
    // Once the 1040 holds entries, its statement opens.
    main->SetFlags(CalcModule::CopyFlag::HoldsEntries, 1);
    Tree().SetCaret(Item("USWOTHINC", statement->GetCopyNumber()));
    view.OnOpenCopy();
    ASSERT_EQ(recorder.opened.size(), 1u);
    EXPECT_EQ(recorder.opened[0].copyNumber, statement->GetCopyNumber());
}

TEST_F(FormsTreeViewTest, OpenQnaStartsTheFormsQuestions)
{
    view.BuildTree(true);
    Tree().SetCaret(AddCopyItem("USDW2"));
    EXPECT_TRUE(view.GetCommandState().qna);
    view.OnOpenQnA();
    ASSERT_EQ(recorder.qna.size(), 1u);
    // The two parts are joined so that one comparison covers both the question and the script.
    EXPECT_EQ(recorder.qna[0].question + "_" + recorder.qna[0].script, "IV_USInterview_W2Entry");
    // A worksheet without questions offers none, in the bar and the menu.
    Tree().SetCaret(AddCopyItem("USWOTHINC"));
    EXPECT_FALSE(view.GetCommandState().qna);
    EXPECT_FALSE(view.GetExplorerBar()->OpenQnaButton()->isEnabled());
    // MakeContextMenu hands the menu over to the caller, so the test owns it and has to free it.
    std::unique_ptr<QMenu> menu(view.MakeContextMenu(AddCopyItem("USWOTHINC")));
    ASSERT_NE(menu, nullptr);
    ASSERT_EQ(menu->actions().size(), 3);
    EXPECT_EQ(menu->actions()[0]->text(), "&Open Copy");
    EXPECT_FALSE(menu->actions()[1]->isEnabled()) << "Delete Copy on Add Copy";
    EXPECT_FALSE(menu->actions()[2]->isEnabled()) << "Open Q&A";
}

TEST_F(FormsTreeViewTest, TheTreeFollowsCopiesAddedAndDeletedElsewhere)
{
    view.BuildTree(true);
    EXPECT_EQ(Item("USDW2")->childCount(), 1) << "only Add Copy";
    ICalcForm* copy = Add("USDW2");
    // Despite its name this also brings in copies that are new in the module: the form goes from
    // one child to two.
    view.DropVanishedCopies();
    ASSERT_EQ(Item("USDW2")->childCount(), 2);
    EXPECT_NE(Item("USDW2", copy->GetCopyNumber()), nullptr);
    EXPECT_EQ(Item("USDW2")->data(0, CFormsTreeView::kImageRole).toInt(), Explorer::Image::FormWithCopies);
    // The caret on the copy that goes moves up to its form.
    Item("USDW2")->setExpanded(true);
    Click(Item("USDW2", copy->GetCopyNumber()));
    // The plain click has put the anchor on the copy, and Shift leaves it there. Deleting that
    // copy must therefore reset the anchor to null, or the next Shift click would start from an
    // item that is gone.
    Click(AddCopyItem("USDW2"), Qt::ShiftModifier);
    ASSERT_EQ(1, r.host.GetFederalModule()->DeleteFormCopy(copy, 0));
    view.DropVanishedCopies();
    EXPECT_EQ(Item("USDW2")->childCount(), 1);
    EXPECT_EQ(Tree().GetCaret(), Item("USDW2"));
    EXPECT_TRUE(CFormsTreeCtrl::IsMarked(Item("USDW2")));
    EXPECT_EQ(Tree().GetAnchor(), nullptr);
    EXPECT_EQ(Item("USDW2")->data(0, CFormsTreeView::kImageRole).toInt(), Explorer::Image::Folder);
}

TEST_F(FormsTreeViewTest, FiltersPickedInTheBarRebuildTheTree)
{
    // The module is added and made active before Reload, which is what brings it into both the
    // combo and the tree.
    ASSERT_EQ(1, r.host.AddModule("CA"));
    r.host.FindModule("CA")->SetActive(1);
    view.Reload();
    DisplayControlComboBox* modules = view.GetExplorerBar()->ModuleCombo();
    // The combo lists the module by its code, while the tree shows the same module as California.
    ASSERT_EQ(modules->Popup().GetItemText(2), "CA");
    auto topTexts = [this] {
        std::vector<std::string> texts;
        for (int i = 0; i < Tree().topLevelItemCount(); ++i)
            texts.push_back(Tree().topLevelItem(i)->text(0).toStdString());
        return texts;
    };
    EXPECT_EQ(topTexts(), (std::vector<std::string>{"Federal", "California", "Attachments"}));
    // Choosing in the popup is enough to rebuild the tree, with no further call. The Attachments
    // branch stays whichever module is picked.
    modules->Popup().Choose("Federal");
    EXPECT_EQ(topTexts(), (std::vector<std::string>{"Federal", "Attachments"}));
    // The folder filter works on top of the module filter, so Federal is left with a single
    // folder.
    view.GetExplorerBar()->FolderCombo()->Popup().Choose("Worksheets");
    ASSERT_EQ(Tree().topLevelItem(0)->childCount(), 1);
    EXPECT_EQ(Tree().topLevelItem(0)->child(0)->text(0), "Worksheets");
}

// In an explorer too narrow for the buttons and both combos, the close
// button stays on top and takes the click; the buttons' text is light on
// the dark strip.
TEST(ExplorerBarLayout, TheCloseButtonStaysOnTopOfTheCombosInANarrowExplorer)
{
    TestSupport::EnsureQtApplication();
    CExpBar bar(true);
    bar.resize(300, bar.height());
    bar.show();
    // Lets Qt handle the pending show and layout events before any geometry is read.
    QApplication::processEvents();
    auto* close = bar.findChild<QToolButton*>("ExpClose");
    ASSERT_NE(close, nullptr);
    // Guards the premise: if the combo and the button no longer overlapped at a width of 300, the
    // checks below would pass without proving anything.
    ASSERT_TRUE(bar.FolderCombo()->geometry().intersects(close->geometry())) << "the layout the case is about";
    // Where children overlap, childAt gives the topmost one, so this fails if the combo covers the
    // button.
    EXPECT_EQ(bar.childAt(close->geometry().center()), close);
    int closed = 0;
    // Adds 1 for the close command and 0 for any other, so a click that reached another button
    // would leave the count at 0.
    QObject::connect(&bar, &CExpBar::command, [&closed](int id) { closed += id == CExpBar::kCloseCommand; });
    QTest::mouseClick(close, Qt::LeftButton);
    EXPECT_EQ(closed, 1);
    EXPECT_EQ(bar.OpenButton()->palette().color(QPalette::Active, QPalette::ButtonText), QColor(Qt::white));
}

// The Attachments branch lists the open return's documents ("title - copy
// title" for one linked to a copy), opens them in the viewer or through the
// desktop, adds from New Attachment, deletes after the question, and is read
// again when the views are told the attachments changed.
TEST(FormsTreeAttachments, TheBranchListsOpensAddsAndDeletesTheReturnsDocuments)
{
    TestSupport::EnsureQtApplication();
    AttachmentsTest::OpenReturn open;
    std::vector<std::string> added;
    {
        TestSupport::PromptScript prompts;
        // The records are named after the files: scan.png becomes DOCATTACH_SCAN and w2.pdf
        // becomes DOCATTACH_W2, the keys used further down.
        prompts.ExpectFiles("Add Attachment", {open.Picture("scan.png"), open.File("w2.pdf", "%PDF-1.4 w2")});
        ASSERT_TRUE(open.manager.AddFromDialog(&added));
    }
    open.manager.AddAssociationAndSave("DOCATTACH_SCAN", "Form 1040", "FEDERAL", {}, {}, "USF1040",
                                       open.form1040.copyNumber, 0);
    CFormsTreeView view;
    view.SetModuleHost(&open.r.host);
    view.resize(400, 600);
    view.show();
    view.BuildTree(true);
    CFormsTreeCtrl& tree = *view.GetTreeCtrl();
    // This pointer is kept for the whole test, across additions, deletions and refreshes, so a
    // refresh has to replace the children and leave the root item in place.
    QTreeWidgetItem* root = view.AttachmentsRoot();
    ASSERT_NE(root, nullptr);
    root->setExpanded(true);
    auto texts = [&] {
        std::vector<std::string> under;
        for (int i = 0; i < root->childCount(); ++i)
            under.push_back(root->child(i)->text(0).toStdString());
        return under;
    };
    EXPECT_EQ(texts(), (std::vector<std::string>{"scan - Federal Form 1040 - Untitled copy", "w2", "New Attachment"}));
    EXPECT_EQ(root->data(0, CFormsTreeView::kImageRole).toInt(), Explorer::Image::FormWithCopies);
    // Clears the marks first, so that a following command acts on this row alone unless the test
    // marks more.
    auto select = [&](int row) {
        tree.ClearMarksExcept(nullptr);
        tree.SetCaret(root->child(row));
    };

    select(0);
    {
        const std::unique_ptr<QMenu> menu(view.MakeContextMenu(root->child(0)));
        ASSERT_NE(menu, nullptr);
        ASSERT_EQ(menu->actions().size(), 3);
        EXPECT_EQ(menu->actions()[0]->text(), "&Open Attachment");
        EXPECT_EQ(menu->actions()[1]->text(), "&Delete Attachment");
        EXPECT_TRUE(menu->actions()[1]->isEnabled());
        EXPECT_FALSE(menu->actions()[2]->isEnabled());
    }
    {
        TestSupport::DialogScript dialogs;
        // The picture opens in the built-in viewer, whose title is the document's own without the
        // linked copy's.
        dialogs.Expect("AttachmentViewer", platform::IDCANCEL, [](platform::ui::Dialog& viewer) {
            EXPECT_EQ(viewer.windowTitle().toStdString(), "scan");
        });
        view.OnOpenCopy();
    }
    select(1);
    {
        TestSupport::PromptScript prompts;
        // The PDF goes to the desktop instead, by way of a temporary file. That file is checked
        // again when the document is deleted.
        prompts.ExpectOpen(open.manager.GetTempPath("DOCATTACH_W2"));
        view.OnOpenCopy();
    }

    // New Attachment adds, unlinked.
    select(2);
    {
        TestSupport::PromptScript prompts;
        prompts.ExpectFiles("Add Attachment", {open.File("receipt.pdf", "%PDF-1.4 receipt")});
        view.OnOpenCopy();
    }
    EXPECT_EQ(texts(), (std::vector<std::string>{"receipt", "scan - Federal Form 1040 - Untitled copy", "w2", "New Attachment"}));
    EXPECT_EQ(open.host.changes, 1);

    // New Attachment among the marked entries refuses the whole deletion.
    select(2);
    // The rows have moved since receipt was added: 2 is now w2 and 3 is New Attachment.
    tree.SetItemMark(root->child(3), true);
    {
        TestSupport::PromptScript prompts;
        prompts.Expect(CFormsTreeView::kNewAttachmentDeleteText, platform::IDOK);
        view.OnDeleteCopy();
    }
    select(2);
    {
        TestSupport::PromptScript prompts;
        // A single document is named in the question. Answering No must leave all four entries in
        // place.
        prompts.Expect("Do you wish to delete w2?", platform::IDNO);
        view.OnDeleteCopy();
    }
    EXPECT_EQ(root->childCount(), 4);
    // The path is taken and the file confirmed while the document exists, so that its absence
    // after the deletion means something.
    const std::string w2Copy = open.manager.GetTempPath("DOCATTACH_W2");
    ASSERT_TRUE(std::filesystem::exists(w2Copy)) << "written for the desktop";
    select(0);
    // Marks receipt and w2 but not scan between them, so the general question is asked and only
    // the two marked documents may go.
    tree.SetItemMark(root->child(2), true);
    {
        TestSupport::PromptScript prompts;
        prompts.Expect(CFormsTreeView::kDeleteAttachmentsText, platform::IDYES);
        view.OnDeleteCopy();
    }
    EXPECT_EQ(texts(), (std::vector<std::string>{"scan - Federal Form 1040 - Untitled copy", "New Attachment"}));
    EXPECT_FALSE(open.r.store.KeyExists("DOCATTACH_W2"));
    EXPECT_FALSE(open.r.store.KeyExists("DOCATTACH_RECEIPT"));
    EXPECT_FALSE(std::filesystem::exists(w2Copy));
    // Two documents deleted together count as one change, and neither the refused deletion nor the
    // one answered No added to the count.
    EXPECT_EQ(open.host.changes, 2);

    // A change made elsewhere shows once the views are told.
    open.manager.DeleteAttachment("DOCATTACH_SCAN");
    open.manager.AddAttachmentRecord("DOCATTACH_LONG", std::string(300, 'x') + "\u00e9", "");
    // The first accented letter takes bytes 255 and 256 in UTF-8. A cut after 255 bytes would
    // split it, so the whole letter is dropped and 254 letters remain. In the record above, the
    // 300 plain letters are simply cut at 255.
    open.manager.AddAttachmentRecord("DOCATTACH_ACCENTS", std::string(254, 'a') + "\u00e9\u00e9", "");
    // Changes made directly on the manager do not come from the view, so it has to be told before
    // the entries are compared.
    view.SendMessage(WindowMessage::RefreshAttachments, 0, 0);
    const std::vector<std::string> after = texts();
    ASSERT_EQ(after.size(), 3u);
    // Cut to 255 bytes, never inside a character.
    EXPECT_EQ(after[0], std::string(254, 'a'));
    EXPECT_EQ(after[1], std::string(255, 'x'));
    EXPECT_EQ(after[2], "New Attachment");

    open.manager.DeleteAttachment("DOCATTACH_LONG");
    open.manager.DeleteAttachment("DOCATTACH_ACCENTS");
    view.SendMessage(WindowMessage::RefreshAttachments, 0, 0);
    EXPECT_EQ(texts(), (std::vector<std::string>{"New Attachment"}));
    EXPECT_EQ(root->data(0, CFormsTreeView::kImageRole).toInt(), Explorer::Image::Folder);
}

}  // namespace
