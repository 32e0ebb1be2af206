#include "app/frame/CTaxView.h"

#include <gtest/gtest.h>

#include "interview/scripts/Question.h"
#include "tests/app/frame/FrameFixture.h"

namespace {

using namespace FrameTest;

TEST(TaxViewNames, ReturnTypeNames)
{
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
    Doc()->UpdateAllViews(nullptr, 4);
    EXPECT_NE(view->GetText().find("Renamed.qa6"), std::string::npos);
}

TEST_F(TaxViewTest, TheQuestionMayAlwaysBeLeft)
{
    CMainFrame* frame = Open();
    CTaxView* view = ShowView<CTaxView>(*frame);
    EXPECT_EQ(view->SendMessage(FrameMessage::CommitField, 0, 1), 1);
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

    const stQuestion request = MakeQuestionRequest("IV_USExtension", "FileCA");
    EXPECT_EQ(view->SendMessage(CTaxView::kStartQuestionMessage, 2, reinterpret_cast<LPARAM>(&request)), 1);
    EXPECT_EQ(view->GetStartQuestion(), "IV_USExtension_FileCA");
    EXPECT_EQ(view->GetStartFlags(), 2);
    EXPECT_NE(view->GetText().find("IV_USExtension_FileCA"), std::string::npos) << view->GetText();

    // Without a request nothing changes.
    EXPECT_EQ(view->SendMessage(CTaxView::kStartQuestionMessage, 4, 0), 1);
    EXPECT_EQ(view->GetStartQuestion(), "IV_USExtension_FileCA");
    EXPECT_EQ(view->GetStartFlags(), 2);
}

}  // namespace
