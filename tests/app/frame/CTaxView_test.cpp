/*
 * Checks the tax view through its text, its answers to messages, the start question it keeps and
 * its step tabs. Where the return type matters to the view, it is set in services_ before the
 * return is opened, and the view is then shown through the frame. Later changes are followed by
 * UpdateAllViews, on which the view reads them again. The name and tab tables are checked without
 * a frame, since they depend on the return type alone.
 */
#include "app/frame/CTaxView.h"

#include <gtest/gtest.h>

#include "foundation/constants/WindowMessages.h"
#include "interview/scripts/Question.h"
#include "view/controls/CDIBButton.h"
#include "tests/app/frame/FrameFixture.h"

namespace {

using namespace FrameTest;

TEST(TaxViewNames, ReturnTypeNames)
{
    // None and an unknown value such as 42 both give an empty name, so a caller gets a string in
    // either case.
    const std::pair<int, const char*> cases[] = {
        {Tax::ReturnType::Form1040, "1040"}, {Tax::ReturnType::Form1120S, "1120S"},
        {Tax::ReturnType::Form1120, "1120"}, {Tax::ReturnType::Form1065, "1065"},
        {Tax::ReturnType::Form1041, "1041"}, {Tax::ReturnType::Form990, "990"},
        {Tax::ReturnType::None, ""},         {42, ""},
    };
    for (const auto& [type, name] : cases) EXPECT_EQ(CTaxView::ReturnTypeName(type), name) << type;
}

class TaxViewTest : public FrameFixture {};

TEST_F(TaxViewTest, ShowsTheReturnTypeTheFileAndTheNote)
{
    services_.SetReturnType(Tax::ReturnType::Form1120S);
    CMainFrame* frame = Open("Acme.qa6");
    CTaxView* view = ShowView<CTaxView>(*frame);
    ASSERT_NE(view, nullptr);
    const std::string text = view->GetText();
    EXPECT_NE(text.find("Form 1120S"), std::string::npos) << text;
    EXPECT_NE(text.find("Acme.qa6"), std::string::npos) << text;
    EXPECT_NE(text.find("shown as text"), std::string::npos) << text;

    // A later change of the return is shown on the next update.
    Doc()->SetPathName((folder_ / "Renamed.qa6").string(), false);
    // With a null sender no view is left out of the update, so the tax view rebuilds its text with
    // the new path.
    Doc()->UpdateAllViews(nullptr, 4);
    EXPECT_NE(view->GetText().find("Renamed.qa6"), std::string::npos);
}

TEST_F(TaxViewTest, TheQuestionMayAlwaysBeLeft)
{
    CMainFrame* frame = Open();
    CTaxView* view = ShowView<CTaxView>(*frame);
    // The result 1 gives leave to move on. The next check takes the other way in, through the
    // frame to whichever view is active.
    EXPECT_EQ(view->SendMessage(WindowMessage::CommitEntry, 0, 1), 1);
    EXPECT_TRUE(frame->SendToActiveView(1, 0));
}

}  // namespace

namespace {

using namespace FrameTest;

class TaxViewStartTest : public FrameFixture {};

TEST_F(TaxViewStartTest, TheStartQuestionIsKeptAndShown)
{
    CMainFrame* frame = Open();
    CTaxView* view = ShowView<CTaxView>(*frame);
    EXPECT_EQ(view->GetStartQuestion(), "IV_USInterview_Step1") << "before any request";
    EXPECT_EQ(view->GetStartFlags(), 0);

    // The two parts are joined by an underscore, which gives IV_USExtension_FileCA. The view gets
    // the request's address as LPARAM, and the wParam 2 becomes the start flags.
    const stQuestion request = MakeQuestionRequest("IV_USExtension", "FileCA");
    EXPECT_EQ(view->SendMessage(WindowMessage::StartQuestion, 2, reinterpret_cast<LPARAM>(&request)), 1);
    EXPECT_EQ(view->GetStartQuestion(), "IV_USExtension_FileCA");
    EXPECT_EQ(view->GetStartFlags(), 2);
    EXPECT_NE(view->GetText().find("IV_USExtension_FileCA"), std::string::npos) << view->GetText();

    // Without a request nothing changes.
    EXPECT_EQ(view->SendMessage(WindowMessage::StartQuestion, 4, 0), 1);
    // The null request is answered with 1 but ignored as a whole: its wParam 4 does not replace
    // the flags of 2.
    EXPECT_EQ(view->GetStartQuestion(), "IV_USExtension_FileCA");
    EXPECT_EQ(view->GetStartFlags(), 2);
}

}  // namespace

namespace {

TEST(TaxViewNames, TheSecondStepTabsFaceByReturnType)
{
    const std::tuple<int, const char*, const char*> cases[] = {
        {Tax::ReturnType::Form1040, "IDB_TAB_STEP2_PREP", "Pro Features Tab"},
        {Tax::ReturnType::Form1065, "IDB_TAB_STEP2_SCORP", "K-1 Wizard Tab"},
        {Tax::ReturnType::Form1120S, "IDB_TAB_STEP2_SCORP", "K-1 Wizard Tab"},
        {Tax::ReturnType::Form1041, "IDB_TAB_STEP2_SCORP", "K-1 Wizard Tab"},
        {Tax::ReturnType::Form1120, "IDB_TAB_STEP2_CCORP", "Officers Tab"},
        {Tax::ReturnType::Form990, "IDB_TAB_STEP2_CCORP", "Officers Tab"},
        {Tax::ReturnType::None, "IDB_TAB_STEP2_PREP", "Pro Features Tab"},
    };
    for (const auto& [type, face, text] : cases) {
        // Reset for each row, so a text left over from the row before cannot pass for one that
        // StepTwoFace failed to set.
        const char* windowText = nullptr;
        EXPECT_STREQ(MainViewStepBar::StepTwoFace(type, &windowText), face) << type;
        EXPECT_STREQ(windowText, text) << type;
    }
}

class TaxViewWindowTest : public FrameTest::FrameFixture {};

TEST_F(TaxViewWindowTest, TheSecondStepTabIsReloadedWhenTheReturnTypeChanges)
{
    services_.SetReturnType(Tax::ReturnType::Form1120S);
    CMainFrame* frame = Open("Acme.qa6");
    CTaxView* view = ShowView<CTaxView>(*frame);
    ASSERT_NE(view, nullptr);
    ASSERT_NE(view->StepBar().StepTab(2), nullptr);
    EXPECT_EQ(view->StepBar().StepTab(2)->accessibleName().toStdString(), "K-1 Wizard Tab");
    EXPECT_EQ(view->StepBar().StepTab(2)->GetCaption(), "K-1 Wizard");
    // The type changes behind the view's back; the update that follows makes it reload the tab,
    // from K-1 Wizard to Officers.
    services_.SetReturnType(Tax::ReturnType::Form1120);
    Doc()->UpdateAllViews(nullptr, 4);
    EXPECT_EQ(view->StepBar().StepTab(2)->accessibleName().toStdString(), "Officers Tab");
    EXPECT_EQ(view->StepBar().StepTab(2)->GetCaption(), "Officers");
    EXPECT_EQ(view->StepBar().StepTab(2)->focusPolicy(), Qt::ClickFocus) << "only the first step tab is a tab stop";
    EXPECT_EQ(view->StepBar().StepTab(1)->focusPolicy(), Qt::StrongFocus);
}

}  // namespace
