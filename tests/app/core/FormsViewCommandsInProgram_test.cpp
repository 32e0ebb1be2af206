// The forms view's commands on the program's own main window: the form
// toolbar's Print (one copy to PDF through the print dialog), the not yet
// printable notice, the commands that say they are not available, quick
// entry from the explorer, and the details buttons brought into view in a
// narrow form pane.

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QComboBox>
#include <QToolBar>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QMenu>
#include <QScrollBar>
#include <QSplitter>
#include <QTest>
#include <QToolButton>
#include <QTreeWidgetItem>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "app/program/ProgramFrameServices.h"
#include "attachments/manager/AttachmentHost.h"
#include "attachments/manager/DocumentManager.h"
#include "attachments/ui/CAttachments.h"
#include "app/frame/CMainFrame.h"
#include "app/frame/CTaxBar.h"
#include "forms/edit/CMaskedEdit.h"
#include "forms/explorer/CExpBar.h"
#include "forms/explorer/CFormsTreeCtrl.h"
#include "forms/explorer/CFormsTreeView.h"
#include "forms/quickentry/CQuickEntry.h"
#include "forms/quickentry/W2StateWageCheck.h"
#include "forms/toolbar/CFormBar.h"
#include "forms/toolbar/FormBarCommands.h"
#include "forms/window/CDetailsWnd.h"
#include "foundation/constants/CommandIds.h"
#include "foundation/constants/WindowMessages.h"
#include "foundation/strings/StrHelpers.h"
#include "help/center/CHelpBrowserWnd.h"
#include "help/center/CHelpDialog.h"
#include "help/center/HelpCenter.h"
#include "modules/access/FormLocator.h"
#include "modules/host/CTaxModule.h"
#include "modules/interface/ModuleConstants.h"
#include "platform/ui/CmdUI.h"
#include "platform/ui/DialogResponder.h"
#include "print/view/CTaxPrinterDlg.h"
#include "tests/app/core/FormsProgramFixture.h"
#include "tests/support/DialogScript.h"
#include "tests/support/ModalAnswer.h"
#include "tests/support/PdfTools.h"
#include "tests/support/PromptScript.h"

namespace {

namespace fs = std::filesystem;
using ViewKind = TaxApp::ViewKind;

int DifferingPixels(const QImage& one, const QImage& other)
{
    if (one.size() != other.size()) return one.width() * one.height();
    int differing = 0;
    for (int y = 0; y < one.height(); ++y)
        for (int x = 0; x < one.width(); ++x) differing += one.pixel(x, y) != other.pixel(x, y) ? 1 : 0;
    return differing;
}

// Pixels whose grey level differs by more than a reader could miss: a label
// drawn in nearly the colour behind it counts as not drawn.
int ContrastingPixels(const QImage& one, const QImage& other)
{
    if (one.size() != other.size()) return one.width() * one.height();
    int contrasting = 0;
    for (int y = 0; y < one.height(); ++y)
        for (int x = 0; x < one.width(); ++x)
            contrasting += std::abs(qGray(one.pixel(x, y)) - qGray(other.pixel(x, y))) > 64 ? 1 : 0;
    return contrasting;
}

class FormsViewCommands : public FormsProgramTest::FormsProgram {
protected:
    // A new copy of the federal form, shown in the forms view.
    void OpenNewForm(const char* form)
    {
        app->Views().SwitchView(ViewKind::Forms);
        Pump();
        app->GetMainWnd()->show();
        Pump();
        ASSERT_TRUE(app->Views().OpenForm({"FEDERAL", form, 0, false}));
        Pump();
    }
    void OpenNewW2()
    {
        ASSERT_NO_FATAL_FAILURE(OpenNewForm("USDW2"));
        ASSERT_EQ(Window()->GetLayoutName(), "USDW2");
    }
    QToolButton* BarButton(int command) const { return FormPane()->GetFormBar()->Button(command); }
    // The copy's entry clicked in the forms explorer, and its context menu
    // (null without the entry).
    std::unique_ptr<QMenu> CopyMenu(const FormRec& copy)
    {
        CFormsTreeView* explorer = FormsView()->GetTreeView();
        QTreeWidgetItem* item = explorer->FindItem(copy);
        if (item == nullptr)
            return nullptr;
        CFormsTreeCtrl* tree = explorer->GetTreeCtrl();
        tree->scrollToItem(item);
        QTest::mouseClick(tree->viewport(), Qt::LeftButton, {}, tree->visualItemRect(item).center());
        return std::unique_ptr<QMenu>(explorer->MakeContextMenu(item));
    }
    static QAction* MenuItem(QMenu* menu, const char* text)
    {
        for (QAction* action : menu != nullptr ? menu->actions() : QList<QAction*>())
            if (action->text() == text)
                return action;
        return nullptr;
    }
};

// A state's form shown in the forms view marks the state as begun (its
// STATEQNAY), as the state's interview does; a federal form leaves it.
TEST_F(FormsViewCommands, AStatesFormShownMarksTheStateAsBegun)
{
    CTaxModule* california = theModuleManager.FindModule("CA");
    ASSERT_NE(california, nullptr) << "the stand-in CA module is staged with the 1040";
    california->SetActive(1);
    IFormManager* state = california->GetFormManager();
    ASSERT_NE(state, nullptr);
    ASSERT_EQ(state->GetNamedInt("STATEQNAY"), 0);
    ASSERT_NO_FATAL_FAILURE(OpenNewForm("USDW2"));
    EXPECT_EQ(state->GetNamedInt("STATEQNAY"), 0) << "a federal form";
    ASSERT_TRUE(app->Views().OpenForm({"CA", "CA540", 1, false}));
    Pump();
    ASSERT_EQ(Window()->GetLayoutName(), "CA540");
    EXPECT_EQ(state->GetNamedInt("STATEQNAY"), 1);
}

// Print on the form toolbar prints the copy shown, with the value still
// being typed, through the print dialog titled for the form.
TEST_F(FormsViewCommands, PrintOnTheToolbarWritesTheShownCopyWithTheValueBeingTyped)
{
    OpenNewW2();
    ASSERT_TRUE(TabTo("Wages"));
    QTest::keyClicks(&Entry()->Edit(), "27500");  // not tabbed out of
    const fs::path file = TestSupport::MakeTempDir("pdf") / "W2.pdf";
    std::string title;
    const auto printer = TestSupport::AnswerModal<CTaxPrinterDlg>([&](CTaxPrinterDlg& dialog) {
        title = dialog.windowTitle().toStdString();
        if (auto* pdf = dialog.findChild<QAbstractButton*>("toPdf"))
            pdf->setChecked(true);
        dialog.findChild<QLineEdit*>("pdfPath")->setText(QString::fromStdString(file.string()));
        dialog.accept();
    });
    QTest::mouseClick(BarButton(CFormBar::kPrintCopy), Qt::LeftButton);
    Pump();
    EXPECT_EQ(title.rfind("Print ", 0), 0u) << title;
    EXPECT_NE(title.find("W-2"), std::string::npos) << title;
    EXPECT_EQ(Amount("USDW2", "Wages"), 2750000) << "committed before printing";
    ASSERT_TRUE(fs::exists(file));
    if (TestSupport::HavePopplerTools()) {
        const std::string text = TestSupport::PdfText(file.string());
        EXPECT_TRUE(text.find("27,500") != std::string::npos || text.find("27500") != std::string::npos) << text;
        EXPECT_EQ(text.find("1040"), std::string::npos) << "only the W-2 is printed";
    }
}

// File > Print Form (Ctrl+P) over the forms view prints the copy shown, as
// the toolbar's Print does.
TEST_F(FormsViewCommands, PrintFormInTheFileMenuPrintsTheShownCopy)
{
    OpenNewW2();
    auto* frame = dynamic_cast<CMainFrame*>(app->GetMainWnd());
    ASSERT_NE(frame, nullptr);
    platform::ui::CmdUI ui(platform::ui::ID_FILE_PRINT);
    frame->OnCmdMsg(platform::ui::ID_FILE_PRINT, platform::ui::CmdCode::UpdateUI, &ui);
    EXPECT_TRUE(ui.IsEnabled());
    std::string title;
    const auto printer = TestSupport::AnswerModal<CTaxPrinterDlg>([&](CTaxPrinterDlg& dialog) {
        title = dialog.windowTitle().toStdString();
        dialog.reject();
    });
    frame->SendMessage(platform::ui::WM_COMMAND, platform::ui::ID_FILE_PRINT);
    Pump();
    EXPECT_NE(title.find("W-2"), std::string::npos) << "the print dialog of the copy shown: " << title;
}

// The bank application form printed twice: the first print's fees stay in
// the first-print fields, the latest print's replace the latest-print ones.
TEST_F(FormsViewCommands, TheBankApplicationKeepsItsFirstAndLatestPrint)
{
    ASSERT_NO_FATAL_FAILURE(OpenNewForm("USWRALAPP"));
    const fs::path folder = TestSupport::MakeTempDir("bankapp");
    CTaxModule* federal = theModuleManager.GetFederalModule();
    const auto printWithFee = [&](const char* fee, const char* file) {
        FormLocator(&theModuleManager, "USWRALAPP", 1, true).SetText("RepPrepFee", 0, fee);
        const auto printer = TestSupport::AnswerModal<CTaxPrinterDlg>([&](CTaxPrinterDlg& dialog) {
            if (auto* pdf = dialog.findChild<QAbstractButton*>("toPdf"))
                pdf->setChecked(true);
            dialog.findChild<QLineEdit*>("pdfPath")->setText(QString::fromStdString((folder / file).string()));
            dialog.accept();
        });
        QTest::mouseClick(BarButton(CFormBar::kPrintCopy), Qt::LeftButton);
        Pump();
        EXPECT_TRUE(printer.Answered());
    };
    printWithFee("100", "First.pdf");
    EXPECT_EQ(federal->GetNamedAmount("RepFPrepFee"), 10000);
    EXPECT_EQ(federal->GetNamedAmount("RepLPrepFee"), 10000);
    const std::string firstTime = federal->GetNamedTextString("RepFTimeDate").c_str();
    EXPECT_FALSE(firstTime.empty());

    printWithFee("150", "Second.pdf");
    EXPECT_EQ(federal->GetNamedAmount("RepFPrepFee"), 10000) << "the first print is kept";
    EXPECT_EQ(federal->GetNamedAmount("RepLPrepFee"), 15000);
    EXPECT_EQ(std::string(federal->GetNamedTextString("RepFTimeDate").c_str()), firstTime);
}

// The Edit menu acts on the field being edited in the forms view, as the
// field's own menu does: Mark as Estimate checks and unchecks, Undo takes
// the typing back.
TEST_F(FormsViewCommands, TheEditMenuActsOnTheFieldBeingEdited)
{
    OpenNewW2();
    auto* frame = dynamic_cast<CMainFrame*>(app->GetMainWnd());
    ASSERT_NE(frame, nullptr);
    const auto state = [&](platform::ui::CommandId id) {
        platform::ui::CmdUI ui(id);
        frame->OnCmdMsg(id, platform::ui::CmdCode::UpdateUI, &ui);
        return std::pair<bool, int>(ui.IsEnabled(), ui.Check());
    };
    ASSERT_TRUE(TabTo("Wages"));
    EXPECT_FALSE(state(CMaskedEdit::kOverrideField).first) << "wages are typed, not calculated";
    EXPECT_EQ(state(CMaskedEdit::kMarkAsEstimate), std::make_pair(true, 0));
    frame->SendMessage(platform::ui::WM_COMMAND, CMaskedEdit::kMarkAsEstimate);
    Pump();
    EXPECT_EQ(state(CMaskedEdit::kMarkAsEstimate), std::make_pair(true, 1));

    QTest::keyClicks(&Entry()->Edit(), "12");
    EXPECT_TRUE(state(platform::ui::ID_EDIT_UNDO).first);
    frame->SendMessage(platform::ui::WM_COMMAND, platform::ui::ID_EDIT_UNDO);
    EXPECT_NE(Entry()->Edit().text().toStdString(), "12");

    // Edit > Calculator starts the calculator of Tools > Calculator.
    app->WriteProfileString("SETTINGS", "CALCULATOR", "/opt/calc/bin/calc");
    TestSupport::PromptScript prompts;
    prompts.ExpectOpen("/opt/calc/bin/calc");
    frame->SendMessage(platform::ui::WM_COMMAND, ProgramCommand::Calculator);
    Pump();
    EXPECT_EQ(prompts.Prompts().size(), 1u);
}

// Edit > Show Calendar opens the calendar on a date field of the forms view
// and, named Hide Calendar then, closes it; it is offered on dates only.
TEST_F(FormsViewCommands, ShowCalendarInTheEditMenuTogglesTheCalendarOnADate)
{
    ASSERT_NO_FATAL_FAILURE(OpenNewForm("USW8283Wks"));
    auto* frame = dynamic_cast<CMainFrame*>(app->GetMainWnd());
    ASSERT_NE(frame, nullptr);
    struct Shown {
        bool enabled;
        std::string text;
    };
    // The item's state and the text the menu would show.
    class TextUI : public platform::ui::CmdUI {
    public:
        using CmdUI::CmdUI;
        void SetText(const std::string& text) override { shown = text; }
        std::string shown;
    };
    const auto state = [&] {
        TextUI ui(ProgramCommand::ShowCalendar);
        frame->OnCmdMsg(ProgramCommand::ShowCalendar, platform::ui::CmdCode::UpdateUI, &ui);
        return Shown{ui.IsEnabled(), ui.shown};
    };
    ASSERT_TRUE(TabTo("Dategave"));
    if (Entry()->IsCalendarOpen())
        Entry()->ToggleCalendar();
    ASSERT_FALSE(Entry()->IsCalendarOpen());
    EXPECT_TRUE(state().enabled);
    EXPECT_EQ(state().text, "S&how Calendar");
    frame->SendMessage(platform::ui::WM_COMMAND, ProgramCommand::ShowCalendar);
    Pump();
    EXPECT_TRUE(Entry()->IsCalendarOpen());
    EXPECT_EQ(state().text, "&Hide Calendar");
    frame->SendMessage(platform::ui::WM_COMMAND, ProgramCommand::ShowCalendar);
    Pump();
    EXPECT_FALSE(Entry()->IsCalendarOpen());
    const std::uint16_t formId = Window()->GetFormRec().formId;
    Entry()->GoToField(Federal()->GetFieldId(formId, "Basis", 0), formId);
    Pump();
    ASSERT_EQ(CurrentFieldName(), "Basis");
    EXPECT_FALSE(state().enabled) << "an amount has no calendar";
}

// The toolbar's calculator starts the calculator of Tools > Calculator;
// Instructions goes to the same help as the edit's menu: the help center on
// the form's instructions.
TEST_F(FormsViewCommands, ToolbarCalculatorAndInstructions)
{
    OpenNewW2();
    app->WriteProfileString("SETTINGS", "CALCULATOR", "/opt/calc/bin/calc");
    {
        TestSupport::PromptScript prompts;
        prompts.ExpectOpen("/opt/calc/bin/calc");
        QTest::mouseClick(BarButton(CFormBar::kCalculator), Qt::LeftButton);
        Pump();
        EXPECT_EQ(prompts.Prompts().size(), 1u);
    }
    QTest::mouseClick(BarButton(CFormBar::kFormInstructions), Qt::LeftButton);
    Pump();
    ASSERT_NE(HelpCenter::Dialog(), nullptr);
    EXPECT_EQ(HelpCenter::Dialog()->HelpWindow()->Book(), "FEDERAL INSTRUCTIONS");
    EXPECT_TRUE(StrContainsNoCase(HelpCenter::Dialog()->HelpWindow()->CurrentPage(), "w2"))
        << HelpCenter::Dialog()->HelpWindow()->CurrentPage();
    HelpCenter::Close();
}

// Attach on the form toolbar of a new return: saved first, then the
// Attachments dialog of Form 1040 keeps the files added, the explorer lists
// them under Attachments with the copy's title, and the button's picture
// shows the copy has attachments.
TEST_F(FormsViewCommands, AttachOnTheToolbarKeepsDocumentsWithTheShownCopy)
{
    app->Views().SwitchView(ViewKind::Forms);
    Pump();
    app->GetMainWnd()->show();
    Pump();
    ASSERT_EQ(Window()->GetLayoutName(), "USF1040");
    EXPECT_EQ(FormPane()->GetFormBar()->AttachPicture(), CFormBar::kAttachPicture);

    TestSupport::PromptScript prompts;
    prompts.Expect("You must save your return before attaching a document to it.", platform::IDYES)
        .ExpectFiles("", {(fs::path(ClientData()) / "Attached.qa6").string()})
        .ExpectFiles("Add Attachment", FormsProgramTest::WriteScans());
    std::vector<std::string> rows;
    std::string caption;
    TestSupport::DialogScript dialogs;
    dialogs.ExpectType<CAttachments>(platform::IDCANCEL, [&](CAttachments& dialog) {
        caption = dialog.windowTitle().toStdString();
        dialog.Button(CAttachments::kAddButton)->click();
        for (int i = 0; i < dialog.List()->count(); ++i)
            rows.push_back(dialog.List()->item(i)->text().toStdString());
    });
    QTest::mouseClick(BarButton(CFormBar::kAttachFile), Qt::LeftButton);
    Pump();
    EXPECT_EQ(caption, "Attachments - Form 1040");
    EXPECT_EQ(rows, (std::vector<std::string>{"scan", "w2"}));
    EXPECT_TRUE(fs::exists(fs::path(ClientData()) / "Attached.qa6"));

    QTreeWidgetItem* root = FormsView()->GetTreeView()->AttachmentsRoot();
    ASSERT_NE(root, nullptr);
    std::vector<std::string> entries;
    for (int i = 0; i < root->childCount(); ++i)
        entries.push_back(root->child(i)->text(0).toStdString());
    EXPECT_EQ(entries, (std::vector<std::string>{"scan - Federal Form 1040 - Untitled copy",
                                                 "w2 - Federal Form 1040 - Untitled copy", "New Attachment"}));
    EXPECT_EQ(FormPane()->GetFormBar()->AttachPicture(), CFormBar::kAttachedPicture);

    // Again: View on "scan" shows it in the viewer captioned "scan"; Remove on
    // "w2" drops it from the list, the explorer and the temporary folder.
    TestSupport::PromptScript again;
    again.Expect(CAttachments::kRemoveQuestionText, platform::IDYES);
    std::string viewerCaption;
    std::string w2Copy;
    TestSupport::DialogScript second;
    second.ExpectType<CAttachments>(platform::IDCANCEL, [&](CAttachments& dialog) {
        ASSERT_EQ(dialog.List()->count(), 2);
        TestSupport::DialogScript viewer;
        viewer.Expect("AttachmentViewer", platform::IDCANCEL,
                      [&](platform::ui::Dialog& shown) { viewerCaption = shown.windowTitle().toStdString(); });
        dialog.List()->setCurrentRow(0);
        dialog.Button(CAttachments::kViewButton)->click();
        w2Copy = Attachments::OpenReturnManager().GetTempPath(dialog.Keys()[1]);
        ASSERT_TRUE(Attachments::OpenReturnManager().extractAttachment(dialog.Keys()[1]));
        dialog.List()->setCurrentRow(1);
        dialog.Button(CAttachments::kRemoveButton)->click();
        rows.clear();
        for (int i = 0; i < dialog.List()->count(); ++i)
            rows.push_back(dialog.List()->item(i)->text().toStdString());
    });
    QTest::mouseClick(BarButton(CFormBar::kAttachFile), Qt::LeftButton);
    Pump();
    EXPECT_EQ(viewerCaption, "scan");
    EXPECT_EQ(rows, (std::vector<std::string>{"scan"}));
    EXPECT_FALSE(w2Copy.empty());
    EXPECT_FALSE(fs::exists(w2Copy));
    entries.clear();
    // The save may have built the tree afresh.
    root = FormsView()->GetTreeView()->AttachmentsRoot();
    ASSERT_NE(root, nullptr);
    for (int i = 0; i < root->childCount(); ++i)
        entries.push_back(root->child(i)->text(0).toStdString());
    EXPECT_EQ(entries, (std::vector<std::string>{"scan - Federal Form 1040 - Untitled copy", "New Attachment"}));
}

// What a bar's button cannot do is drawn greyed, on every bar over the forms:
// on the form toolbar the 1040 takes no new copy and, alone, has no copy
// before or after it; the explorer's bar and the navigation bar have their
// own disabled buttons. A button drawn the same either way invites clicks
// that do nothing.
TEST_F(FormsViewCommands, DisabledBarButtonsAreDrawnGreyed)
{
    app->Views().SwitchView(ViewKind::Forms);
    Pump();
    app->GetMainWnd()->show();
    Pump();
    ASSERT_NE(Window(), nullptr);
    ASSERT_EQ(Window()->GetLayoutName(), "USF1040");
    // The bars follow the commands' states on the frame's idle pass.
    app->GetMainWnd()->SendMessage(WindowMessage::ValuesChanged);
    Pump();
    std::vector<std::pair<std::string, QWidget*>> disabled;
    for (int command : {CFormBar::kNewCopy, CFormBar::kPreviousCopy, CFormBar::kNextCopy}) {
        ASSERT_FALSE(BarButton(command)->isEnabled()) << command;
        disabled.emplace_back("form toolbar " + std::to_string(command), BarButton(command));
    }
    const std::pair<const char*, QWidget*> bars[] = {
        {"explorer bar", FormsView()->GetTreeView()->GetExplorerBar()},
        {"navigation bar", dynamic_cast<CMainFrame&>(*app->GetMainWnd()).GetTaxBar()},
    };
    for (const auto& [name, bar] : bars) {
        ASSERT_NE(bar, nullptr) << name;
        for (QAbstractButton* button : bar->findChildren<QAbstractButton*>())
            if (button->isVisible() && !button->isEnabled())
                disabled.emplace_back(std::string(name) + " " + button->toolTip().toStdString(), button);
    }
    for (const auto& [name, button] : disabled) {
        SCOPED_TRACE(name);
        const QImage greyed = button->grab().toImage();
        button->setEnabled(true);
        const QImage usable = button->grab().toImage();
        button->setEnabled(false);
        EXPECT_GT(DifferingPixels(greyed, usable), 0) << "drawn as if it could be clicked";
    }
}

// A strip button under the pointer keeps its label readable: the hover panel
// was drawn light under the white label, so "Open" or "New Copy" vanished
// as the pointer reached them.
TEST_F(FormsViewCommands, AStripButtonUnderThePointerKeepsItsLabelReadable)
{
    OpenNewW2();
    const std::pair<const char*, QWidget*> strips[] = {
        {"form toolbar", FormPane()->GetFormBar()},
        {"explorer bar", FormsView()->GetTreeView()->GetExplorerBar()},
    };
    for (const auto& [name, strip] : strips) {
        ASSERT_NE(strip, nullptr) << name;
        int checked = 0;
        for (QToolButton* button : strip->findChildren<QToolButton*>()) {
            if (!button->isVisible() || button->text().isEmpty()) continue;
            SCOPED_TRACE(std::string(name) + " " + button->text().toStdString());
            const bool enabled = button->isEnabled();
            button->setEnabled(true);
            button->setAttribute(Qt::WA_UnderMouse, true);
            const QImage labelled = button->grab().toImage();
            const QString text = button->text();
            button->setText(QString(text.size(), QChar(' ')));
            const QImage blank = button->grab().toImage();
            button->setText(text);
            button->setAttribute(Qt::WA_UnderMouse, false);
            button->setEnabled(enabled);
            EXPECT_GT(ContrastingPixels(labelled, blank), 2) << "the label vanishes under the pointer";
            ++checked;
        }
        EXPECT_GT(checked, 0) << name;
    }
}

// A form whose printing is switched off says so and offers the update check
// instead of the print dialog.
TEST_F(FormsViewCommands, AFormNotYetPrintableOffersTheUpdateCheck)
{
    app->Views().SwitchView(ViewKind::Forms);
    Pump();
    if (!theModuleManager.GetDisabledFeatures()->isFormPrintDisabled("USF1040SS"))
        GTEST_SKIP() << "no form is switched off for printing in this build's feature tables";
    IFormManager* forms = Federal();
    const std::uint16_t formId = forms->GetFormId("USF1040SS");
    ASSERT_NE(formId, 0);
    ICalcForm* copy = forms->AddFormCopy(formId, CalcModule::AddCopyMode::New, nullptr);
    ASSERT_NE(copy, nullptr);
    FormRec rec;
    rec.moduleIndex = 1;
    rec.formId = formId;
    rec.copyNumber = copy->GetCopyNumber();
    Window()->SendMessage(WindowMessage::CloseCopy, 0, 0);
    Window()->SetFormRec(rec);
    ASSERT_TRUE(Window()->LoadFormLayout());
    TestSupport::PromptScript prompts;
    prompts.Expect("This form is not currently available for printing.\n\nLook for it in a program update of Quorin 2016!",
                   platform::IDNO);
    FormPane()->OnFormCommand(CFormBar::kPrintCopy);
    Pump();
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
}

// Quick Entry in the explorer's menu of a copy: the value typed there is
// stored when the window closes (after the W-2 question), and the forms
// view and the 1040 show it.
TEST_F(FormsViewCommands, QuickEntryFromTheExplorerStoresWhatIsTypedThere)
{
    OpenNewW2();
    ASSERT_TRUE(TabTo("Wages"));
    Type("1000");
    CFormsSplitterView* view = FormsView();
    view->GetFormsView()->ShowMainForm();
    Pump();
    FormRec w2;
    w2.moduleIndex = 1;
    w2.formId = Federal()->GetFormId("USDW2");
    w2.copyNumber = 1;
    CFormsTreeView* explorer = view->GetTreeView();
    std::unique_ptr<QMenu> menu = CopyMenu(w2);
    QAction* quick = MenuItem(menu.get(), "&Quick Entry");
    ASSERT_NE(quick, nullptr);

    TestSupport::PromptScript prompts;
    prompts.Expect(std::string(W2StateWageCheck::kMessage) + CQuickEntry::kContinueText, platform::IDYES);
    TestSupport::DialogScript dialogs;
    dialogs.ExpectType<CQuickEntry>(platform::IDCANCEL, [this](CQuickEntry& dialog) {
        EXPECT_EQ(dialog.GetFormRec().copyNumber, 1);
        dialog.show();
        Pump();
        CFormWnd* window = dialog.GetFormWindow();
        auto* entry = dynamic_cast<FormFieldEntry*>(window->GetEntry());
        ASSERT_NE(entry, nullptr);
        for (int i = 0; i < 200; ++i) {
            ICalcField* field = window->GetCurrentField();
            char name[64] = {};
            if (field != nullptr)
                Federal()->GetFieldName(name, sizeof name, window->GetFormRec().formId, field->GetFieldId());
            if (std::string(name) == "Wages")
                break;
            // The dialog's own focus child, active window or not.
            QWidget* target = dialog.focusWidget() != nullptr ? dialog.focusWidget() : &entry->Edit();
            QTest::keyClick(target, Qt::Key_Tab);
            Pump();
        }
        ASSERT_EQ(window->GetCurrentField()->GetFieldId(),
                  Federal()->GetFieldId(window->GetFormRec().formId, "Wages", 0));
        entry->Edit().selectAll();
        QTest::keyClicks(&entry->Edit(), "4200");  // committed by the close
    });
    quick->trigger();
    Pump();
    EXPECT_EQ(dialogs.Pending(), 0u);
    EXPECT_EQ(Amount("USDW2", "Wages"), 420000);
    EXPECT_EQ(Amount("USF1040", "Wages"), 420000);
    EXPECT_NE(Window()->GetFormCopy(), nullptr) << "the forms view still shows its copy";
    EXPECT_NE(explorer->FindItem(w2), nullptr);
}

// Quick entry of the very copy the forms view shows, with nothing typed:
// closing it leaves the copy to the view, still there and still shown.
TEST_F(FormsViewCommands, QuickEntryOfTheViewsEmptyCopyLeavesItShown)
{
    OpenNewW2();
    const std::uint16_t w2 = Federal()->GetFormId("USDW2");
    ASSERT_EQ(Federal()->GetCopyCount(w2), 1);
    FormRec shown;
    shown.moduleIndex = 1;
    shown.formId = w2;
    shown.copyNumber = 1;
    std::unique_ptr<QMenu> menu = CopyMenu(shown);
    QAction* quick = MenuItem(menu.get(), "&Quick Entry");
    ASSERT_NE(quick, nullptr);
    {
        TestSupport::DialogScript dialogs;
        dialogs.ExpectType<CQuickEntry>(platform::IDCANCEL, [&](CQuickEntry& dialog) {
            EXPECT_EQ(dialog.GetFormRec().copyNumber, shown.copyNumber);
        });
        quick->trigger();
        Pump();
        EXPECT_EQ(dialogs.Pending(), 0u);
    }
    EXPECT_EQ(Federal()->GetCopyCount(w2), 1);
    ASSERT_TRUE(Window()->CheckCopy()) << "the forms view lost its copy";
    EXPECT_EQ(Window()->GetFormRec().formId, w2);
    EXPECT_EQ(Window()->GetFormRec().copyNumber, shown.copyNumber);
    EXPECT_NE(Window()->GetFormCopy()->HasFlag(CalcModule::CopyFlag::Shown), 0);
    EXPECT_NE(FormsView()->GetTreeView()->FindItem(shown), nullptr);
}

// In a form pane too narrow for the W-2's wages and the buttons right of
// them, tabbing there scrolls the buttons into view.
TEST_F(FormsViewCommands, TheDetailsButtonsComeIntoViewInANarrowFormPane)
{
    OpenNewW2();
    // The explorer takes all but 720 pixels: the wages' edit still shows,
    // the buttons right of it would not.
    app->GetMainWnd()->resize(1400, 900);
    Pump();
    QSplitter* splitter = FormsView()->GetSplitter();
    const int total = splitter->width();
    ASSERT_GT(total, 900);
    splitter->setSizes({total - 720, 720});
    Pump();
    ASSERT_TRUE(TabTo("Wages"));
    Pump();
    CDetailsWnd& buttons = Entry()->DetailsButtons();
    ASSERT_TRUE(buttons.isVisible());
    const QRect area = Window()->viewport()->rect();
    EXPECT_TRUE(area.contains(buttons.geometry())) << "buttons at " << buttons.geometry().x() << ","
                                                   << buttons.geometry().y() << " width "
                                                   << buttons.geometry().width() << " in " << area.width();
    EXPECT_GE(Entry()->Edit().geometry().left(), 0);
}

// A report the Reports menu opens as a form shows the page's left edge, its
// captions, even in a pane narrower than the way to its first field.
TEST_F(FormsViewCommands, AReportFormOpensAtThePagesLeftEdgeInANarrowPane)
{
    OpenNewW2();
    app->GetMainWnd()->resize(1400, 900);
    Pump();
    QSplitter* splitter = FormsView()->GetSplitter();
    const int total = splitter->width();
    splitter->setSizes({total - 420, 420});
    Pump();
    auto* frame = dynamic_cast<CMainFrame*>(app->GetMainWnd());
    ASSERT_NE(frame, nullptr);
    frame->SendMessage(platform::ui::WM_COMMAND, ProgramCommand::ReportWithholdingSummary);
    Pump();
    ASSERT_NE(Window(), nullptr);
    ASSERT_EQ(Window()->GetLayoutName(), "USWPrepSumm");
    ASSERT_GT(Window()->horizontalScrollBar()->maximum(), 0) << "the page is wider than the pane";
    EXPECT_EQ(Window()->horizontalScrollBar()->value(), 0) << "the captions are in view";
    // Moving on by the keys still brings a field across into view.
    ASSERT_NE(Window()->GetCurrentItem(), 0);
}

// What the frame passes on (the explorer bar's words, the form's title,
// new states) reaches the forms explorer while the forms show; the report
// view has the frame's own bar with Print.
TEST_F(FormsViewCommands, TheFramesExplorerMessagesReachTheFormsExplorer)
{
    OpenNewW2();
    CExpBar* bar = FormsView()->GetTreeView()->GetExplorerBar();
    auto* frame = dynamic_cast<CMainFrame*>(app->GetMainWnd());
    ASSERT_NE(frame, nullptr);
    bar->DeleteButton()->setEnabled(true);
    frame->SendMessage(WindowMessage::ExplorerBarCommand, 0, reinterpret_cast<platform::ui::LPARAM>("disable_delete"));
    EXPECT_FALSE(bar->DeleteButton()->isEnabled());
    const char* title = "Wage and Tax Statement (Employer 1)";
    frame->SendMessage(WindowMessage::FormTitle, 0, reinterpret_cast<platform::ui::LPARAM>(title));
    EXPECT_EQ(FormPane()->GetFormBar()->GetTitle(), title);

    // A state joins: the module filter offers it.
    CTaxModule* state = theModuleManager.FindModule("CA");
    if (state == nullptr) {
        ASSERT_EQ(1, theModuleManager.AddModule("CA"));
        state = theModuleManager.FindModule("CA");
    }
    state->SetActive(1);
    ASSERT_EQ(bar->ModuleCombo()->Popup().ItemCount(), 2) << "All, Federal";
    ProgramFrameServices(*app).RefreshExplorerFilters();
    ASSERT_EQ(bar->ModuleCombo()->Popup().ItemCount(), 3);
    EXPECT_EQ(bar->ModuleCombo()->Popup().GetItemText(2), "CA");

    app->Views().SwitchView(ViewKind::Report);
    Pump();
    CExpBar* strip = frame->GetExplorerStrip();
    ASSERT_NE(strip, nullptr);
    EXPECT_FALSE(frame->GetExplorerBar()->isHidden());
    EXPECT_TRUE(strip->PrintButton()->isVisibleTo(strip));
    EXPECT_FALSE(strip->DeleteButton()->isVisibleTo(strip));
}

// Help in the Attachments dialog: F1 and the dialog's Help button open the
// program help at the dialog's own topic, beside the dialog.
TEST_F(FormsViewCommands, HelpInTheAttachmentsDialogOpensItsTopic)
{
    app->Views().SwitchView(ViewKind::Forms);
    Pump();
    app->GetMainWnd()->show();
    Pump();
    TestSupport::PromptScript prompts;
    prompts.Expect("You must save your return before attaching a document to it.", platform::IDYES)
        .ExpectFiles("", {(fs::path(ClientData()) / "Helped.qa6").string()});
    std::vector<std::string> opened;
    const auto record = [&](const char* how) {
        CHelpDialog* center = HelpCenter::Dialog();
        if (center == nullptr || center->History().Current() == nullptr) {
            opened.push_back(std::string(how) + ": no help");
            return;
        }
        opened.push_back(std::string(how) + ": " + *center->History().Current());
        HelpCenter::Close();
        Pump();
    };
    // The dialog runs modal as in the program, so that F1 finds it in front.
    struct ShownModal {
        platform::ui::DialogResponder* previous = platform::ui::SetDialogResponder(nullptr);
        ~ShownModal() { platform::ui::SetDialogResponder(previous); }
    } shown;
    auto answer = TestSupport::AnswerModal<CAttachments>([&](CAttachments& dialog) {
        QTest::keyClick(dialog.List(), Qt::Key_F1);
        Pump();
        record("F1");
        QPushButton* help = dialog.Button(CAttachments::kHelpButton);
        if (help != nullptr) {
            EXPECT_EQ(help->text().toStdString(), "&Help");
            QTest::mouseClick(help, Qt::LeftButton);
            Pump();
            record("Help");
        } else {
            ADD_FAILURE() << "the dialog has no Help button";
        }
        dialog.OnCancel();
    });
    QTest::mouseClick(BarButton(CFormBar::kAttachFile), Qt::LeftButton);
    Pump();
    EXPECT_TRUE(answer.Answered());
    EXPECT_EQ(opened, (std::vector<std::string>{"F1: PROGRAM HELP/DIALOGS.HTM#ATTACHMENTS",
                                                "Help: PROGRAM HELP/DIALOGS.HTM#ATTACHMENTS"}));
}

// Saving the return leaves the explorer as the user had it: a folder and the
// Attachments entry opened by the user stay open and the chosen attachment
// stays the caret, through Save and Save As.
TEST_F(FormsViewCommands, SavingKeepsTheExplorersOpenedEntriesAndCaret)
{
    app->Views().SwitchView(ViewKind::Forms);
    app->GetMainWnd()->resize(1600, 1000);
    app->GetMainWnd()->show();
    Pump();
    CFormsTreeView& explorer = *FormsView()->GetTreeView();
    CFormsTreeCtrl& tree = *explorer.GetTreeCtrl();
    // A folder of the return the shown form is not in, by its text.
    QTreeWidgetItem* federal = tree.topLevelItem(0);
    ASSERT_NE(federal, nullptr);
    std::string folderText;
    for (int i = 0; i < federal->childCount() && folderText.empty(); ++i)
        if (!federal->child(i)->isExpanded() && federal->child(i)->childCount() > 0)
            folderText = federal->child(i)->text(0).toStdString();
    ASSERT_FALSE(folderText.empty());
    const auto folder = [&] {
        for (int i = 0; i < tree.topLevelItem(0)->childCount(); ++i)
            if (tree.topLevelItem(0)->child(i)->text(0).toStdString() == folderText)
                return tree.topLevelItem(0)->child(i);
        return static_cast<QTreeWidgetItem*>(nullptr);
    };
    const auto scan = [&]() -> QTreeWidgetItem* {
        QTreeWidgetItem* root = explorer.AttachmentsRoot();
        for (int i = 0; root != nullptr && i < root->childCount(); ++i)
            if (CFormsTreeView::AttachmentKeyOf(root->child(i)) == "DOCATTACH_SCAN")
                return root->child(i);
        return nullptr;
    };
    const auto openByClick = [&](QTreeWidgetItem* item) {
        tree.scrollToItem(item);
        const QRect row = tree.visualItemRect(item);
        // The branch arrow left of the entry's text.
        QTest::mouseClick(tree.viewport(), Qt::LeftButton, {}, QPoint(row.left() - tree.indentation() / 2, row.center().y()));
        Pump();
    };
    const auto savedAs = [&](const char* name) {
        TestSupport::PromptScript prompts;
        prompts.ExpectFiles("", {(fs::path(ClientData()) / name).string()});
        app->GetMainWnd()->SendMessage(platform::ui::WM_COMMAND, platform::ui::ID_FILE_SAVE_AS);
        Pump();
    };
    const auto userChoices = [&] {
        ASSERT_NE(folder(), nullptr);
        if (!folder()->isExpanded())
            openByClick(folder());
        ASSERT_NE(explorer.AttachmentsRoot(), nullptr);
        if (!explorer.AttachmentsRoot()->isExpanded())
            openByClick(explorer.AttachmentsRoot());
        ASSERT_TRUE(folder()->isExpanded());
        ASSERT_TRUE(explorer.AttachmentsRoot()->isExpanded());
        ASSERT_NE(scan(), nullptr);
        tree.scrollToItem(scan());
        QTest::mouseClick(tree.viewport(), Qt::LeftButton, {}, tree.visualItemRect(scan()).center());
        Pump();
        ASSERT_EQ(tree.GetCaret(), scan());
    };
    const auto kept = [&](const char* when) {
        ASSERT_NE(folder(), nullptr) << when;
        EXPECT_TRUE(folder()->isExpanded()) << when << ": " << folderText;
        ASSERT_NE(explorer.AttachmentsRoot(), nullptr) << when;
        EXPECT_TRUE(explorer.AttachmentsRoot()->isExpanded()) << when;
        ASSERT_NE(scan(), nullptr) << when;
        EXPECT_EQ(tree.GetCaret(), scan()) << when;
        EXPECT_TRUE(CFormsTreeCtrl::IsMarked(scan())) << when;
    };

    savedAs("Explored.qa6");
    {
        TestSupport::PromptScript prompts;
        prompts.ExpectFiles("Add Attachment", FormsProgramTest::WriteScans());
        ASSERT_TRUE(Attachments::OpenReturnManager().AddFromDialog(nullptr));
        explorer.RefreshAttachments();
    }

    userChoices();
    Doc()->SetModifiedFlag(true);
    app->GetMainWnd()->SendMessage(platform::ui::WM_COMMAND, platform::ui::ID_FILE_SAVE);
    Pump();
    EXPECT_FALSE(Doc()->IsModified());
    kept("after Save");

    userChoices();
    savedAs("Explored again.qa6");
    kept("after Save As");
}

}  // namespace
