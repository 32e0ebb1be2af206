#include "app/frame/CFormsSplitterView.h"

#include <gtest/gtest.h>

#include "tests/app/frame/FrameFixture.h"

namespace {

using namespace FrameTest;

class FormsViewTest : public FrameFixture {};

TEST_F(FormsViewTest, ShowsTheFormCopyAskedFor)
{
    CMainFrame* frame = Open();
    CFormsSplitterView* view = ShowView<CFormsSplitterView>(*frame);
    EXPECT_TRUE(view->GetRequestedForm().formName.empty());
    EXPECT_EQ(view->GetText().find("Form:"), std::string::npos) << "nothing asked for yet";

    view->ShowForm({"CA", "CAWPrepCltr", 3, true});
    const std::string text = view->GetText();
    EXPECT_NE(text.find("Module: CA"), std::string::npos) << text;
    EXPECT_NE(text.find("Form: CAWPrepCltr"), std::string::npos) << text;
    EXPECT_NE(text.find("Copy: 3"), std::string::npos) << text;
    EXPECT_EQ(view->GetRequestedForm().copy, 3);
}

}  // namespace
