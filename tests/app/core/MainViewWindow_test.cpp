// The interview view's window on the real main window over the stand-in
// 1040 modules, offscreen: where its children stand, what it paints, its
// keys, its panes and messages, and a return walked by clicks and keys.
#include <gtest/gtest.h>

#include <QImage>
#include <algorithm>
#include <QLabel>
#include <QTextBrowser>

#include "app/core/StartupObjects.h"
#include "app/frame/CFormsSplitterView.h"
#include "app/frame/CRefundBox.h"
#include "app/frame/CTaxBar.h"
#include "app/frame/RefundDisplay.h"
#include "attachments/review/ImageImport.h"
#include "document/taxdoc/CTaxDoc.h"
#include "document/taxdoc/InterfaceStats.h"
#include "forms/window/CFormWnd.h"
#include "forms/edit/CMaskedEdit.h"
#include "forms/window/FormFieldEntry.h"
#include "foundation/constants/CommandIds.h"
#include "foundation/constants/WindowMessages.h"
#include "help/center/HelpCenter.h"
#include "modules/host/CTaxModule.h"
#include "modules/interface/IFormManager.h"
#include "modules/interface/ModuleConstants.h"
#include "platform/core/FileOps.h"
#include "tests/app/core/InterviewProgram.h"
#include "tests/support/PromptScript.h"
#include "tests/support/QtApp.h"
#include "view/controls/CDIBButton.h"

namespace {

using InterviewProgramTest::InterviewProgram;

class MainViewWindow : public InterviewProgram {
protected:
    static void SetUpTestSuite() { TestSupport::EnsureQtApplication(); }
    static IFormManager& Federal() { return *theModuleManager.GetFederalModule()->GetFormManager(); }
    static std::uint16_t FieldId(const char* form, const char* field)
    {
        return Federal().GetFieldId(Federal().GetFormId(form), field, 0);
    }
    void Go(const char* script, const char* question)
    {
        stQuestion request;
        request.m_strScript = script;
        request.m_strName = question;
        Interview()->SendMessage(WindowMessage::StartQuestion, 0, reinterpret_cast<platform::ui::LPARAM>(&request));
        Pump();
    }
    void Command(int id)
    {
        Interview()->SendMessage(platform::ui::WM_COMMAND, static_cast<platform::ui::WPARAM>(id), 0);
        Pump();
    }
    void Idle()
    {
        Frame()->SendMessage(WindowMessage::ValuesChanged);
        Pump();
    }
    // The frame sized so that its view has that size; shown and active,
    // so clicks and keys reach the view's children.
    void SizeView(int width, int height)
    {
        QWidget* frame = Frame();
        frame->show();
        frame->activateWindow();
        Pump();
        frame->resize(frame->size() + QSize(width, height) - Interview()->size());
        Pump();
        // Below the frame's least size the view alone takes it (its
        // children then lie partly outside the frame).
        if (Interview()->size() != QSize(width, height)) {
            Interview()->resize(width, height);
            Pump();
        }
    }
    QWidget* Page() const { return Interview()->findChild<QTextBrowser*>("interviewText"); }
    // Puts the form window's entry on a field and types into it.
    void TypeInto(const char* field, const char* text)
    {
        CFormWnd* form = Interview()->FormPane().FormWindow();
        form->SendMessage(WindowMessage::GoToField, FieldId("USDW2", field), Federal().GetFormId("USDW2"));
        Pump();
        auto* entry = dynamic_cast<FormFieldEntry*>(form->GetEntry());
        ASSERT_NE(entry, nullptr);
        QWidget* focus = QApplication::focusWidget();
        ASSERT_NE(focus, nullptr);
        ASSERT_EQ(focus, static_cast<QWidget*>(&entry->Edit()));
        ASSERT_TRUE(form->isAncestorOf(focus)) << "the field's entry has the focus";
        QTest::keyClicks(focus, text);
        Pump();
    }
    std::uint16_t FormKeys() const
    {
        InterfaceStats usage;
        InterfaceStats::Read(&theDataManager, usage);
        return usage.Get(InterfaceStats::FormKeysPressed);
    }
};

TEST_F(MainViewWindow, TabsPageAndBoxesStandByTheViewsWidth)
{
    NewReturn();
    ASSERT_NE(Interview(), nullptr);
    struct Case {
        int width;
        int scale;
        int tabsAt;
        int pageAt;
        int boxAt;
        int boxTop;
        int pageRight;  // where the page's frame ends
    };
    // Wide: centred, the boxes beside the row. At 130 % the row moves left
    // to leave them room. Narrow: the row at 10, the boxes under its band
    // against the right edge (10 from it), the page ending 20 before them.
    for (const Case& c : {Case{1400, 100, 222, 223, 1198, 23, 1178}, Case{1400, 130, 42, 43, 1220, 23, 1200},
                          Case{1010, 100, 10, 11, 830, 99, 810}, Case{960, 100, 10, 0, 780, 99, 760}}) {
        SCOPED_TRACE(c.width);
        app->WriteProfileInt("SETTINGS", "IVRESIZE", c.scale);
        SizeView(c.width, 700);
        Interview()->RecalcLayout();
        CDIBButton* first = Interview()->StepBar().StepTab(1);
        ASSERT_NE(first, nullptr);
        EXPECT_EQ(first->pos(), QPoint(c.tabsAt, 23));
        int x = c.tabsAt;
        for (int step = 1; step <= 7; ++step) {
            EXPECT_EQ(Interview()->StepBar().StepTab(step)->x(), x) << "step " << step;
            x += Interview()->StepBar().StepTab(step)->width();
        }
        const int rowEnd = x + (c.scale == 130 ? 202 : 0) + 76;
        EXPECT_EQ(Interview()->WindowLayout().Last().tabRowEnd, rowEnd);
        EXPECT_EQ(Interview()->WindowLayout().Last().pageRight, c.pageRight);
        EXPECT_EQ(Page()->geometry(), QRect(c.pageAt, 91, c.pageRight - c.tabsAt - 1, 700 - 147));
        // The sub-step tabs under the first step tab.
        auto* subStep = Interview()->findChild<CDIBButton*>("interviewSubStep0");
        ASSERT_NE(subStep, nullptr);
        EXPECT_EQ(subStep->pos(), QPoint(c.tabsAt, 23 + first->height()));
        // The refund boxes, the help pane under them.
        CDIBButton* federal = Interview()->RefundBox()->FederalButton();
        const QRect federalRect(federal->mapTo(Interview(), QPoint(0, 0)), federal->size());
        EXPECT_EQ(federalRect.topLeft(), QPoint(c.boxAt, c.boxTop));
        CDIBButton* state = Interview()->RefundBox()->StateButton();
        EXPECT_EQ(state->mapTo(Interview(), QPoint(0, 0)), QPoint(c.boxAt, c.boxTop + state->height()));
        EXPECT_EQ(Interview()->HelpPane()->geometry(),
                  QRect(c.boxAt + 1, c.boxTop + 2 * federal->height() + 5, federal->width(),
                        700 - 154 - (c.boxTop - 23)));
    }
}

// The right-most column of the button its amount is drawn in: the button
// drawn with and without its amount; -1 when nothing was drawn.
int AmountRightEdge(CDIBButton& button)
{
    const std::string amount = button.GetValueText();
    const QImage with = button.grab().toImage();
    button.SetValueText("");
    const QImage without = button.grab().toImage();
    button.SetValueText(amount);
    int right = -1;
    for (int y = 0; y < with.height() && y < without.height(); ++y)
        for (int x = 0; x < with.width() && x < without.width(); ++x)
            if (with.pixel(x, y) != without.pixel(x, y)) right = std::max(right, x);
    return right;
}

// On the screens the program meets, and a narrow window, at the normal and
// the largest interview size: the whole refund box, with its caption and
// amount (a six-figure balance due), stands inside the view, clear of the
// step tabs and the page.
TEST_F(MainViewWindow, TheRefundBoxAndItsTextStayInsideTheViewAtEveryWindowSize)
{
    NewReturn();
    CDIBButton* federal = Interview()->RefundBox()->FederalButton();
    CDIBButton* state = Interview()->RefundBox()->StateButton();
    const auto inView = [this](const QWidget* box) {
        return Interview()->rect().contains(QRect(box->mapTo(Interview(), QPoint(0, 0)), box->size()));
    };
    // The amount grows while the window stands: the boxes widen to hold it
    // and still stand inside.
    app->WriteProfileInt("SETTINGS", "IVRESIZE", 130);
    Frame()->show();
    Frame()->resize(1366, 768);
    Pump();
    Idle();
    const int narrow = federal->width();
    Enter("USWTPINFO", "FilingStatus", "Single");
    IFormManager& forms = Federal();
    ASSERT_NE(forms.AddFormCopy(forms.GetFormId("USDW2"), CalcModule::AddCopyMode::New, nullptr), nullptr);
    Enter("USDW2", "Wages", "450000");
    Enter("USDW2", "FedWH", "0");
    Idle();
    ASSERT_EQ(federal->GetCaption(), "Federal Owed:");
    ASSERT_GE(federal->GetValueText().size(), 8u) << federal->GetValueText();  // "$123,456"
    EXPECT_GT(federal->width(), narrow);
    EXPECT_EQ(state->width(), federal->width()) << "one column";
    EXPECT_TRUE(inView(federal) && inView(state));

    struct Case {
        const char* name;
        int width;
        int height;
        int scale;
    };
    for (const Case& c : {Case{"1366 x 768", 1366, 768, 100}, Case{"1366 x 768 at 130 %", 1366, 768, 130},
                          Case{"1600 x 1000", 1600, 1000, 100}, Case{"1600 x 1000 at 130 %", 1600, 1000, 130},
                          Case{"1920 x 1080 at 130 %", 1920, 1080, 130}, Case{"narrow, 1024 x 768", 1024, 768, 100}}) {
        SCOPED_TRACE(c.name);
        app->WriteProfileInt("SETTINGS", "IVRESIZE", c.scale);
        Frame()->show();
        Frame()->resize(c.width, c.height);
        Pump();
        Interview()->RecalcLayout();
        Pump();
        ASSERT_LE(Interview()->width(), c.width);
        for (CDIBButton* box : {federal, state}) {
            const QRect at(box->mapTo(Interview(), QPoint(0, 0)), box->size());
            EXPECT_TRUE(inView(box)) << box->objectName().toStdString() << " at " << at.x() << "," << at.y() << " "
                                     << at.width() << "x" << at.height() << " in a view " << Interview()->width()
                                     << " wide";
            EXPECT_FALSE(at.intersects(Page()->geometry())) << "clear of the page";
            for (int step = 1; step <= 7; ++step)
                EXPECT_FALSE(at.intersects(Interview()->StepBar().StepTab(step)->geometry())) << "clear of step " << step;
        }
        const int amountEnd = AmountRightEdge(*federal);
        EXPECT_GE(amountEnd, 0) << "the amount is drawn";
        EXPECT_LT(amountEnd, federal->width() - 2) << "the amount ends inside the box's border";
    }
}

TEST_F(MainViewWindow, FormPaneStatesMoveThePageTheFormAndTheirButtons)
{
    NewReturn();
    Go("IV_USInterview", "W2Entry");
    ASSERT_EQ(Shown(), "IV_USINTERVIEW_W2ENTRY");
    SizeView(1400, 700);
    CFormWnd* form = Interview()->FormPane().FormWindow();
    ASSERT_NE(form, nullptr);
    CDIBButton* close = Interview()->FormPane().Button(ProgramCommand::FormPaneClose);
    CDIBButton* up = Interview()->FormPane().Button(ProgramCommand::FormPaneUp);
    CDIBButton* down = Interview()->FormPane().Button(ProgramCommand::FormPaneDown);
    CDIBButton* formTitle = Interview()->FormPane().Button(ProgramCommand::FormTitleTab);
    CDIBButton* documentTitle = Interview()->FormPane().Button(ProgramCommand::DocumentTitleTab);

    // Normal: the page takes about half, the form the rest with its buttons.
    const int pageHeight = static_cast<int>(700 * 0.51) - 11;
    EXPECT_EQ(Page()->geometry(), QRect(223, 91, 955, pageHeight));
    EXPECT_EQ(form->geometry(), QRect(248, 91 + pageHeight + 50, 955 - 42, 700 - (91 + pageHeight) - 120));
    EXPECT_TRUE(form->isVisible());
    EXPECT_TRUE(close->isVisible() && up->isVisible() && formTitle->isVisible() && documentTitle->isVisible());
    EXPECT_FALSE(down->isVisible());
    EXPECT_EQ(close->y(), 91 + pageHeight + 17);
    EXPECT_EQ(up->x() + up->width(), close->x());

    // Maximised: the page gives way, the form fills the page's place.
    QTest::mouseClick(up, Qt::LeftButton);
    Pump();
    EXPECT_EQ(Interview()->FormPane().State(), 2);
    EXPECT_FALSE(Page()->isVisible());
    EXPECT_EQ(form->geometry(), QRect(248, 91 + 35, 955 - 42, 700 - 91 - 102));
    EXPECT_TRUE(close->isVisible() && down->isVisible());
    EXPECT_FALSE(up->isVisible());
    EXPECT_EQ(close->y(), 100);
    EXPECT_EQ(down->y(), 100);
    EXPECT_EQ(formTitle->pos(), QPoint(248, 100));
    // A new size keeps the form where it is.
    SizeView(1400, 760);
    EXPECT_EQ(form->geometry(), QRect(248, 126, 955 - 42, 760 - 126 - 67));

    // Closed: only the up button and the title tabs remain, the page
    // takes the height.
    QTest::mouseClick(close, Qt::LeftButton);
    Pump();
    EXPECT_EQ(app->GetProfileInt("SETTINGS", "MINIMIZEFORMWND", 0), 1);
    EXPECT_FALSE(form->isVisible());
    EXPECT_TRUE(Page()->isVisible());
    EXPECT_EQ(Page()->height(), 760 - 187);
    EXPECT_TRUE(up->isVisible() && formTitle->isVisible() && documentTitle->isVisible());
    EXPECT_FALSE(close->isVisible() || down->isVisible());
    EXPECT_EQ(up->y(), 760 - 86);

    // The stored choice holds at the next question until up is pressed.
    Go("IV_USInterview", "W2Entry");
    EXPECT_FALSE(form->isVisible());
    QTest::mouseClick(up, Qt::LeftButton);
    Pump();
    EXPECT_TRUE(form->isVisible());
    EXPECT_EQ(app->GetProfileInt("SETTINGS", "MINIMIZEFORMWND", 1), 0);
}

TEST_F(MainViewWindow, TheDocumentTabShowsItsPaneAndTheFormTabComesBack)
{
    NewReturn();
    Go("IV_USInterview", "W2Entry");
    SizeView(1010, 700);
    CFormWnd* form = Interview()->FormPane().FormWindow();
    ASSERT_NE(form, nullptr);
    QTest::mouseClick(Interview()->FormPane().Button(ProgramCommand::DocumentTitleTab), Qt::LeftButton);
    Pump();
    EXPECT_TRUE(Interview()->FormPane().DocumentPaneShown());
    EXPECT_TRUE(Interview()->FormPane().DocumentPane()->isVisible());
    EXPECT_FALSE(form->isVisible());
    EXPECT_EQ(Interview()->FormPane().DocumentPane()->geometry(), form->geometry());
    // A return without attachments: the pane's browser shows the documents
    // overview.
    CImageImportBottomBrowser* documents = Interview()->FormPane().DocumentBrowser();
    ASSERT_NE(documents, nullptr);
    EXPECT_EQ(documents->GetDlgCtrlID(), CImageImportBottomBrowser::kControlId);
    EXPECT_TRUE(documents->PdfViewerEnabled());
    EXPECT_NE(platform::ReadWholeFile(documents->PageFilePath()).value_or("").find("Documents kept with your return"), std::string::npos);
    EXPECT_TRUE(Interview()->FormPane().Button(ProgramCommand::DocumentTitleTab)->GetCheck());

    QTest::mouseClick(Interview()->FormPane().Button(ProgramCommand::FormTitleTab), Qt::LeftButton);
    Pump();
    EXPECT_FALSE(Interview()->FormPane().DocumentPane()->isVisible());
    EXPECT_TRUE(form->isVisible());

    // A question without a form shows neither.
    Go("IV_USInterview", "Step1");
    EXPECT_FALSE(form->isVisible());
    EXPECT_FALSE(Interview()->FormPane().DocumentPane()->isVisible());
    EXPECT_FALSE(Interview()->FormPane().Button(ProgramCommand::DocumentTitleTab)->isVisible());
}

TEST_F(MainViewWindow, TheBackgroundHasTheTabBandThePanelAndThePageFrame)
{
    NewReturn();
    Go("IV_USInterview", "W2Entry");
    SizeView(1010, 700);
    const QImage image = Interview()->grab().toImage();
    const QRect s1 = Interview()->StepBar().StepTab(1)->geometry();
    const int t = Interview()->WindowLayout().Last().tabRowEnd;
    const QRect page = Page()->geometry();
    const QRect form = Interview()->FormPane().FormWindow()->geometry();
    struct Probe {
        const char* what;
        QPoint at;
        QColor colour;
    };
    const Probe probes[] = {
        {"tab band", {t - 5, s1.bottom() + 10}, QColor(255, 255, 255)},
        {"band end line", {t, 70}, QColor(173, 183, 191)},
        {"tab row rest", {t - 20, 40}, QColor(251, 252, 252)},
        {"page frame", {s1.left(), 400}, QColor(229, 234, 237)},
        {"page frame bottom", {500, 700 - 51}, QColor(229, 234, 237)},
        {"form panel", {s1.left() + 12, form.top() + 20}, QColor(247, 249, 250)},
        {"panel border", {s1.left() + 10, form.top() + 20}, QColor(209, 216, 222)},
        {"panel top border", {500, page.bottom() + 1 + 5}, QColor(209, 216, 222)},
        {"page", {s1.left() + 5, 700 - 60}, QColor(255, 255, 255)},
        {"outside", {t + 5, 690}, QColor(251, 252, 252)},
    };
    for (const Probe& probe : probes)
        EXPECT_EQ(image.pixelColor(probe.at), probe.colour) << probe.what << " at " << probe.at.x() << "," << probe.at.y();
}

TEST_F(MainViewWindow, EnterAndTabMoveBetweenTheFormsFieldsAndTypingIsCounted)
{
    NewReturn();
    Go("IV_USInterview", "W2Entry");
    SizeView(1010, 700);
    CFormWnd* form = Interview()->FormPane().FormWindow();
    ASSERT_NE(form, nullptr);
    ASSERT_TRUE(form->isVisible());
    const std::uint16_t before = FormKeys();
    TypeInto("Wages", "60000");
    EXPECT_EQ(FormKeys(), before + 5) << "each key typed in the form";
    const int wagesItem = form->GetCurrentItem();
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    Pump();
    EXPECT_EQ(form->GetCurrentItem(), wagesItem + 1) << "Enter moves to the next field";
    EXPECT_EQ(FormLocator(&theModuleManager, "USDW2", 1, true).GetText("Wages", 0), "60000.00")
        << "and the value was stored";
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    Pump();
    EXPECT_EQ(form->GetCurrentItem(), wagesItem + 2);
    EXPECT_EQ(FormKeys(), before + 5) << "moving is not typing";
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab, Qt::ShiftModifier);
    Pump();
    EXPECT_EQ(form->GetCurrentItem(), wagesItem + 1) << "Shift+Tab moves back";
}

TEST_F(MainViewWindow, ChildrenAnswerToolTipsAndTheViewItsMessages)
{
    NewReturn();
    SizeView(1010, 700);
    CTaxView* view = Interview();
    EXPECT_EQ(view->WindowLayout().ToolHitTest(view->StepBar().StepTab(3)->geometry().center()), 118);
    ASSERT_EQ(view->HelpPane()->width(), view->RefundBox()->FederalButton()->width());
    ASSERT_GT(view->HelpPane()->width(), 0);
    EXPECT_EQ(view->WindowLayout().ToolHitTest(view->HelpPane()->geometry().center()), MainViewHelpPane::kControlId);
    EXPECT_EQ(view->WindowLayout().ToolHitTest(QPoint(2, 2)), -1);
    EXPECT_EQ(view->SendMessage(WindowMessage::AnsweredOne, 0, 0), 1);
    EXPECT_EQ(view->SendMessage(WindowMessage::AnsweredZeroFirst, 0, 0), 0);
    EXPECT_EQ(view->SendMessage(WindowMessage::AnsweredZeroSecond, 0, 0), 0);
    EXPECT_EQ(view->SendMessage(WindowMessage::CurrentModule, 0, 0), reinterpret_cast<platform::ui::LRESULT>(theModuleManager.GetFederalModule()));
    EXPECT_NE(view->SendMessage(WindowMessage::CurrentFormRec, 0, 0), 0);
    EXPECT_EQ(view->SendMessage(WindowMessage::FieldChanged, 0, 0), 0) << "no form window to forward to";
    // A help link handed over is opened in the help center and freed by
    // the view.
    EXPECT_EQ(view->SendMessage(WindowMessage::HelpLink, reinterpret_cast<platform::ui::WPARAM>(new std::string("topic:program help/default")), 0), 1);
    EXPECT_TRUE(HelpCenter::IsOpen());
    HelpCenter::Close();
    EXPECT_EQ(view->SendMessage(WindowMessage::HelpLink, 0, 0), 1);
    // The question shown again stays the question.
    const std::string shown = Shown();
    EXPECT_EQ(view->SendMessage(WindowMessage::RefreshQuestion, 0, 0), 1);
    EXPECT_EQ(Shown(), shown);
    // The page kind follows the question's script.
    EXPECT_EQ(view->PageKind(), 2);
    EXPECT_EQ(view->StepBar().StepTab(2)->accessibleName().toStdString(), "Pro Features Tab");
}

// The view's help-pane role makes the pane and rebuilds it.
class MainViewWithAHelpPane : public MainViewWindow, public IHelpPaneSource {
protected:
    std::unique_ptr<ProgramAppServices> MakeServices() override
    {
        return std::make_unique<InterviewProgramTest::ServicesWithHelpPane>(*app, *this);
    }
    QWidget* MakeHelpPane(QWidget* parent) override { return made = new QLabel("help", parent); }
    void RebuildHelpPane(QWidget& pane, const stQuestion& question) override
    {
        EXPECT_EQ(&pane, made);
        rebuilt.push_back(question.FullName());
    }

    QLabel* made = nullptr;
    std::vector<std::string> rebuilt;
};

TEST_F(MainViewWithAHelpPane, TheHelpPaneComesFromItsRoleAndIsRebuiltAtEachQuestion)
{
    NewReturn();
    ASSERT_NE(Interview(), nullptr);
    EXPECT_EQ(Interview()->HelpPane(), made);
    ASSERT_FALSE(rebuilt.empty());
    EXPECT_EQ(rebuilt.back(), "IV_USInterview_Step1");
    Go("IV_USInterview", "W2Entry");
    EXPECT_EQ(rebuilt.back(), "IV_USInterview_W2Entry");
}

TEST_F(MainViewWindow, LeavingTheInterviewRecordsItAsTheLastView)
{
    NewReturn();
    ASSERT_NE(Interview(), nullptr);
    app->WriteProfileString("SETTINGS", "LAST VIEW OPENED", "");
    QTest::mouseClick(Frame()->GetTaxBar()->Button(103), Qt::LeftButton);
    Pump();
    ASSERT_NE(dynamic_cast<CFormsSplitterView*>(Frame()->GetActiveView()), nullptr);
    EXPECT_EQ(app->GetProfileString("SETTINGS", "LAST VIEW OPENED", ""), "Interview");
}

// The user's road by clicks and keys: a new 1040 on its first question,
// answers and Continue, a step tab, a W-2 typed into its form under the
// page changing the refund box, Back with the values, the form in the forms
// view and back, and the saved return resuming where it was.
TEST_F(MainViewWindow, ANewReturnWalkedByClicksAndKeys)
{
    NewReturn();
    ASSERT_NE(Interview(), nullptr);
    ASSERT_EQ(Shown(), "IV_USINTERVIEW_STEP1");
    SizeView(1010, 700);
    Enter("USWTPINFO", "TaxpayerFName", "Robin");
    Enter("USWTPINFO", "FilingStatus", "Single");
    Click(Interview()->ContinueButton());
    EXPECT_NE(Shown(), "IV_USINTERVIEW_STEP1");

    // The Federal Q&A tab jumps to its step.
    QTest::mouseClick(Interview()->StepBar().StepTab(3), Qt::LeftButton);
    Pump();
    ASSERT_EQ(Shown(), "IV_USINTERVIEW_STEP3");
    EXPECT_EQ(Interview()->StepBar().CurrentStep(), 3);
    EXPECT_TRUE(Interview()->StepBar().StepTab(3)->GetCheck());
    EXPECT_FALSE(Interview()->StepBar().StepTab(1)->GetCheck());

    // Yes to a W-2: its page with the form under it.
    FormLocator(&theModuleManager, "USTopicList", 1, true).SetCheck("HasW2", 0, true);
    Click(Interview()->ContinueButton());
    ASSERT_EQ(Shown(), "IV_USINTERVIEW_W2ENTRY");
    ASSERT_NE(Interview()->FormPane().FormWindow(), nullptr);
    ASSERT_TRUE(Interview()->FormPane().FormWindow()->isVisible());
    TypeInto("Wages", "60000");
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    TypeInto("FedWH", "7000");
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    Pump();
    Idle();
    const std::int64_t result = theModuleManager.GetFederalModule()->GetNamedAmount("RefundOwe");
    ASSERT_NE(result, 0) << "the module computed the return";
    CDIBButton* federal = Interview()->RefundBox()->FederalButton();
    EXPECT_EQ(federal->GetCaption(), result < 0 ? "Federal Owed:" : "Federal Refund:");
    EXPECT_EQ(federal->GetValueText(), Refund::AmountText(result < 0 ? -result : result));

    Click(Interview()->ContinueButton());
    EXPECT_EQ(Shown(), "IV_USINTERVIEW_W2REVIEW");
    Click(Interview()->BackButton());
    ASSERT_EQ(Shown(), "IV_USINTERVIEW_W2ENTRY");
    EXPECT_NE(Interview()->PageHost().Html().find("60,000"), std::string::npos) << "the page shows the wages again";

    // The form in the forms view, and back to the question.
    ASSERT_TRUE(app->Views().OpenForm({"FEDERAL", "USDW2", Interview()->ViewFormRec().copyNumber, true}));
    Pump();
    EXPECT_EQ(Interview(), nullptr) << "the forms view is showing";
    Frame()->SendMessage(platform::ui::WM_COMMAND, ProgramCommand::GoBack, 0);
    Pump();
    ASSERT_NE(Interview(), nullptr);
    EXPECT_EQ(Shown(), "IV_USINTERVIEW_W2ENTRY");

    // Saved, a new return, the saved one opened through File > Open: the
    // welcome-back page leads back to the question.
    auto* document = dynamic_cast<CTaxDoc*>(Interview()->GetDocument());
    ASSERT_NE(document, nullptr);
    const std::string path = (TestSupport::MakeTempDir("returns") / "Walk.q16").string();
    ASSERT_TRUE(document->OnSaveDocument(path));
    app->WriteProfileInt("SETTINGS", "SHOWWELCOMEBACK", 1);
    NewReturn();
    ASSERT_EQ(Shown(), "IV_USINTERVIEW_STEP1");
    {
        TestSupport::PromptScript prompts;
        prompts.ExpectFiles("Open", {path});
        app->OnFileOpen();
        Pump();
    }
    ASSERT_NE(Interview(), nullptr);
    ASSERT_EQ(Shown(), "IV_USINTERVIEW_WELCOMEBACKDESKTOP");
    Interview()->OnHtmlButton("IDC_LEFTOFF", "");
    Pump();
    EXPECT_EQ(Shown(), "IV_USINTERVIEW_W2ENTRY");
    EXPECT_EQ(FormLocator(&theModuleManager, "USDW2", 1, true).GetText("Wages", 0), "60000.00");
}

}  // namespace
