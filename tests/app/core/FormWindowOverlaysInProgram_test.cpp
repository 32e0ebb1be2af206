// The form window's overlays in the running program, driven by the keys,
// the mouse and the menu bar: the edit, the choice list and an open calendar
// go with their item when the form scrolls or the view is laid out anew,
// they take the value font at the window's zoom, and Edit > Clear All
// Estimates is offered whatever item is current.
#include <gtest/gtest.h>

#include <QAbstractItemView>
#include <QApplication>
#include <QCalendarWidget>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QScrollBar>
#include <QTest>
#include <QToolButton>
#include <cmath>
#include <string>

#include "app/frame/CFormsSplitterView.h"
#include "app/frame/CFormsView.h"
#include "forms/edit/CFormCombo.h"
#include "forms/edit/CMaskedEdit.h"
#include "forms/toolbar/CFormBar.h"
#include "forms/window/CFormWnd.h"
#include "forms/window/FormFieldEntry.h"
#include "foundation/constants/CommandIds.h"
#include "modules/interface/ICalcField.h"
#include "modules/interface/ICalcForm.h"
#include "modules/interface/ModuleConstants.h"
#include "platform/ui/MenuResources.h"
#include "tests/app/core/FormsProgramFixture.h"
#include "tests/support/PromptScript.h"
#include "view/controls/CCalendarWnd.h"

namespace {

using ViewKind = TaxApp::ViewKind;

class FormWindowOverlays : public FormsProgramTest::FormsProgram {
protected:
    void OpenNewForm(const char* form, int height = 700, int copy = 0)
    {
        app->Views().SwitchView(ViewKind::Forms);
        app->Views().SetReturnMenu();
        Pump();
        auto* frame = dynamic_cast<QMainWindow*>(app->GetMainWnd());
        frame->resize(1100, height);
        frame->show();
        Pump();
        ASSERT_TRUE(app->Views().OpenForm({"FEDERAL", form, copy, false}));
        Pump();
    }
    // The current item's box on screen (device units, scrolled).
    QRect CurrentBox() const
    {
        const FormLayout::Record* record = Window()->FindItem(Window()->GetCurrentItem());
        return record != nullptr ? Window()->DeviceBox(*record) : QRect();
    }
    // A click in the vertical scroll bar: in its trough below the handle a
    // page on, on its down arrow a line.
    void ScrollDownByTheScrollBar(bool page)
    {
        QScrollBar* bar = Window()->verticalScrollBar();
        ASSERT_TRUE(bar->isVisible()) << "the form is longer than its window: " << bar->maximum() << " "
                                      << Window()->viewport()->height();
        const int before = bar->value();
        QTest::mouseClick(bar, Qt::LeftButton, {}, QPoint(bar->width() / 2, bar->height() - (page ? 30 : 4)));
        Pump();
        ASSERT_GT(bar->value(), before) << "the form scrolled";
    }
    // A menu of the menu bar opened with the mouse and its item's action.
    QAction* OpenMenuItem(const char* menuText, int command)
    {
        QMenuBar* bar = dynamic_cast<QMainWindow*>(app->GetMainWnd())->menuBar();
        QAction* menuItem = nullptr;
        for (QAction* action : bar->actions())
            if (action->text() == menuText) menuItem = action;
        if (menuItem == nullptr) return nullptr;
        QTest::mouseClick(bar, Qt::LeftButton, {}, bar->actionGeometry(menuItem).center());
        Pump();
        return platform::ui::MenuResources::FindCommand(*bar, command);
    }
};

// Scrolled by the scroll bar with the wages being typed, the form takes the
// edit along: it stands over the wages' box, wherever that went, and the
// typing still goes into the wages (the edit stayed where it was, over
// another part of the form, bound to the hidden field).
TEST_F(FormWindowOverlays, TheEditGoesWithItsItemWhenTheFormScrolls)
{
    ASSERT_NO_FATAL_FAILURE(OpenNewForm("USDW2"));
    ASSERT_TRUE(TabTo("Wages"));
    CMaskedEdit& edit = Entry()->Edit();
    ASSERT_TRUE(edit.isVisible());
    QTest::keyClicks(&edit, "5100");
    const QRect before = edit.geometry();
    ASSERT_NO_FATAL_FAILURE(ScrollDownByTheScrollBar(true));
    EXPECT_NE(edit.geometry().top(), before.top());
    EXPECT_EQ(edit.geometry().bottom(), CurrentBox().bottom()) << "the edit stands over its own box";
    QTest::keyClick(&edit, Qt::Key_Tab);
    Pump();
    EXPECT_EQ(Amount("USDW2", "Wages"), 510000);
}

// The W-2's back button, clicked while the wages are being typed, stores
// them and goes back to the form shown before it.
TEST_F(FormWindowOverlays, TheBackButtonStoresTheTypingAndGoesBack)
{
    app->Views().SwitchView(ViewKind::Forms);
    Pump();
    app->GetMainWnd()->show();
    // Both forms opened as the explorer opens them: each a place of the history.
    ASSERT_TRUE(app->Views().OpenForm({"FEDERAL", "USF1040", 1, true}));
    Pump();
    ASSERT_EQ(Window()->GetLayoutName(), "USF1040");
    ASSERT_TRUE(app->Views().OpenForm({"FEDERAL", "USDW2", 0, true}));
    Pump();
    ASSERT_EQ(Window()->GetLayoutName(), "USDW2");
    QToolButton& back = Entry()->BackButton();
    ASSERT_TRUE(back.isVisible());
    ASSERT_TRUE(TabTo("Wages"));
    QTest::keyClicks(&Entry()->Edit(), "5100");
    QTest::mouseClick(&back, Qt::LeftButton);
    Pump();
    EXPECT_EQ(Amount("USDW2", "Wages"), 510000);
    EXPECT_EQ(Window()->GetLayoutName(), "USF1040");
    EXPECT_FALSE(back.isVisible()) << "the 1040 keeps no place for it";
}

// A date's open calendar goes with its edit when the form scrolls and when
// the forms view is laid out anew (the explorer shown beside it).
TEST_F(FormWindowOverlays, AnOpenCalendarFollowsItsDate)
{
    // A window shorter than the form, so that it scrolls.
    ASSERT_NO_FATAL_FAILURE(OpenNewForm("USWTPINFO", 420, 1));
    ASSERT_TRUE(TabTo("TaxpayerDOB")) << CurrentFieldName();
    if (!Entry()->IsCalendarOpen()) Entry()->ToggleCalendar();
    ASSERT_TRUE(Entry()->IsCalendarOpen());
    QCalendarWidget* calendar = Entry()->Calendar().Window();
    ASSERT_NE(calendar, nullptr);
    CMaskedEdit& edit = Entry()->Edit();
    const auto underTheEdit = [&] {
        return calendar->isHidden() || calendar->pos() == edit.mapToGlobal(QPoint(0, edit.height()));
    };
    ASSERT_TRUE(underTheEdit());
    ASSERT_NO_FATAL_FAILURE(ScrollDownByTheScrollBar(false));
    EXPECT_TRUE(calendar->isVisible());
    EXPECT_TRUE(underTheEdit()) << "after the scroll";
    // The explorer shown or hidden beside the form moves the form.
    const QPoint editBefore = edit.mapToGlobal(QPoint());
    FormsView()->OnShowTree(0);
    Pump();
    ASSERT_NE(edit.mapToGlobal(QPoint()), editBefore) << "the form moved";
    EXPECT_TRUE(Entry()->IsCalendarOpen());
    EXPECT_TRUE(underTheEdit()) << "after the view was laid out anew";
}

// The overlays take the value font at the window's zoom; the choice list is
// as wide as its widest entry with its scroll bar and an "X", plus 10.
TEST_F(FormWindowOverlays, TheOverlaysFollowTheZoomAndTheChoicesFitTheirEntries)
{
    ASSERT_NO_FATAL_FAILURE(OpenNewForm("USDW2"));
    ASSERT_TRUE(TabTo("Wages"));
    const int small = Entry()->Edit().font().pixelSize();
    // Zoomed in twice with the form bar's button.
    QToolButton* zoomIn = FormPane()->GetFormBar()->Button(CFormBar::kZoomIn);
    ASSERT_NE(zoomIn, nullptr);
    for (int i = 0; i < 2; ++i) {
        QTest::mouseClick(zoomIn, Qt::LeftButton);
        Pump();
    }
    ASSERT_TRUE(TabTo("FedWH"));
    const int large = Entry()->Edit().font().pixelSize();
    EXPECT_GT(large, small) << "the edit's text grows with the zoom";
    EXPECT_EQ(large, std::lround(CFormWnd::FieldFont().pixelSize() * Window()->ViewportExtent() / 96.0) - 2);

    ASSERT_TRUE(app->Views().OpenForm({"FEDERAL", "USWTPINFO", 1, false}));
    Pump();
    ASSERT_TRUE(TabTo("State"));
    CFormCombo& choices = Entry()->Combo();
    ASSERT_TRUE(choices.isVisible());
    const QFontMetrics metrics(choices.font());
    int widest = 10;
    for (int i = 0; i < choices.count(); ++i) widest = std::max(widest, metrics.horizontalAdvance(choices.itemText(i)));
    const int fitted =
        widest + Window()->style()->pixelMetric(QStyle::PM_ScrollBarExtent) + metrics.horizontalAdvance(QLatin1Char('X'));
    EXPECT_EQ(choices.width(), fitted + 10);
    EXPECT_GE(choices.view()->minimumWidth(), fitted);
    EXPECT_LE(choices.geometry().right(), Window()->viewport()->width()) << "moved left, clear of the right edge";
}

// Edit > Clear All Estimates is offered while a check box is the current
// item (no edit shows), and clears the estimates of every form.
TEST_F(FormWindowOverlays, ClearAllEstimatesIsOfferedOnACheckBox)
{
    ASSERT_NO_FATAL_FAILURE(OpenNewForm("USDW2"));
    ASSERT_TRUE(TabTo("Wages"));
    Type("1000");
    ICalcField* wages = Window()->GetFormCopy()->GetField(
        Federal()->GetFieldId(Window()->GetFormRec().formId, "Wages", 0));
    ASSERT_NE(wages, nullptr);
    wages->SetFlags(CalcModule::FieldFlag::Estimate, 1);
    ASSERT_TRUE(TabTo("Stat"));
    ASSERT_FALSE(Entry()->Edit().isVisible()) << "a check box has no edit";

    QAction* item = OpenMenuItem("&Edit", ProgramCommand::ClearAllEstimates);
    ASSERT_NE(item, nullptr);
    EXPECT_TRUE(item->isEnabled());
    TestSupport::PromptScript prompts;
    prompts.Expect("Are you sure you want to clear all estimates on all forms?", platform::IDYES);
    auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
    ASSERT_NE(menu, nullptr);
    QTest::mouseClick(menu, Qt::LeftButton, {}, menu->actionGeometry(item).center());
    Pump();
    EXPECT_EQ(prompts.Prompts().size(), 1u);
    EXPECT_EQ(wages->HasFlag(CalcModule::FieldFlag::Estimate), 0);
}

}  // namespace
