#include "app/frame/CFormsSplitterView.h"
#include "app/frame/CFormsView.h"

#include <gtest/gtest.h>

#include <QApplication>

#include "forms/explorer/CFormsTreeView.h"
#include "foundation/constants/WindowMessages.h"
#include "tests/app/frame/FrameFixture.h"

namespace {

using namespace FrameTest;

class FormsViewTest : public FrameFixture {};

TEST_F(FormsViewTest, ShowsTheFormCopyAskedFor)
{
    CMainFrame* frame = Open();
    CFormsView* view = ShowView<CFormsSplitterView>(*frame)->GetFormsView();
    EXPECT_TRUE(view->GetRequestedForm().formName.empty());
    EXPECT_EQ(view->GetText().find("Form:"), std::string::npos) << "nothing asked for yet";

    view->ShowForm({"CA", "CAWPrepCltr", 3, true});
    const std::string text = view->GetText();
    EXPECT_NE(text.find("Module: CA"), std::string::npos) << text;
    EXPECT_NE(text.find("Form: CAWPrepCltr"), std::string::npos) << text;
    EXPECT_NE(text.find("Copy: 3"), std::string::npos) << text;
    EXPECT_EQ(view->GetRequestedForm().copy, 3);
}

// While no copy is shown there is no current module: the view and the main
// frame that asks it answer 0 (the view once answered 1, which a caller
// would take for a module's address).
TEST_F(FormsViewTest, WithNoCopyShownThereIsNoCurrentModule)
{
    CMainFrame* frame = Open();
    CFormsSplitterView* view = ShowView<CFormsSplitterView>(*frame);
    EXPECT_EQ(view->SendMessage(WindowMessage::CurrentModule), 0) << "nothing asked for";
    EXPECT_EQ(frame->SendMessage(WindowMessage::CurrentModule), 0);
    CFormsView* pane = view->GetFormsView();
    pane->ShowForm({"CA", "CAWPrepCltr", 3, true});
    EXPECT_NE(pane->GetText().find("No form copy is shown."), std::string::npos) << pane->GetText();
    EXPECT_EQ(view->SendMessage(WindowMessage::CurrentModule), 0) << "a copy that could not be shown";
    EXPECT_EQ(frame->SendMessage(WindowMessage::CurrentModule), 0);
}

// On a fresh profile the explorer opens at the default width for the view's
// width; its folded pane (minimum width, out of sight) is not remembered as
// the user's width.
TEST_F(FormsViewTest, ExplorerOpensAtItsDefaultWidthOnAFreshProfile)
{
    CMainFrame* frame = Open();
    frame->resize(1400, 900);
    frame->show();
    QApplication::processEvents();
    CFormsSplitterView* view = ShowView<CFormsSplitterView>(*frame);
    QApplication::processEvents();
    ASSERT_GE(view->width(), 1100);
    EXPECT_EQ(view->GetTreeView()->width(), 450);
    EXPECT_EQ(services_.GetProfileInt("FORMSTREE", "FORMSSPLITTERWIDTH", 0), 450);
}

}  // namespace
