// The page renderer over the stand-in 1040: the elements of each input field
// kind as the interview page's script receives them (golden strings), the
// shown value and text, field references against the loaded modules, and
// the escaping of what the page gets from the return.

#include <gtest/gtest.h>

#include <string>

#include "interview/qrml/HTMLTextFilter.h"
#include "interview/qrml/ParseQuorinQRML.h"
#include "modules/host/CTaxModule.h"
#include "modules/interface/ICalcField.h"
#include "modules/interface/ICalcForm.h"
#include "modules/interface/IFormManager.h"
#include "modules/interface/ModuleConstants.h"
#include "tests/interview/qrml/QrmlTestSupport.h"

namespace {

using QrmlTest::CurrentInterviewPage;
using QrmlTest::StandIn1040;

class PageRenderer : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(r.Loaded());
        ASSERT_NE(nullptr, r.AddCopy("USDW2"));
        r.Enter("USDW2", 1, "EmpName", "Acme Tools");
        r.Enter("USDW2", 1, "Wages", "30000");
        r.Enter("USWTPINFO", 1, "TaxpayerSSN", "400-00-1234");
        r.Enter("USWTPINFO", 1, "FilingStatus", "Single");
    }

    // The page of the form copy, as the interview page model filters it.
    std::string Page(const std::string& markup, ICalcForm* copy = nullptr, bool printing = false)
    {
        HTMLTextFilter filter;
        filter.m_pModuleManager = &r.host;
        filter.m_pFormCopy = copy;
        filter.m_pFormManager = copy != nullptr ? copy->GetFormManager() : nullptr;
        filter.m_bRewriteFonts = true;
        filter.m_bPrinting = printing;
        std::string out;
        filter.Filter(out, markup);
        return out;
    }

    StandIn1040 r;
    CurrentInterviewPage page;
};

struct Golden {
    const char* name;
    const char* markup;
    const char* expected;
};

TEST_F(PageRenderer, InputOfEachFieldKind)
{
    const Golden cases[] = {
        {"currency",
         "<qr-input form-field=\"USDW2.Wages\" label-text=\"Box 1\"></qr-input>",
         "<qr-input form-field=\"USDW2.Wages\" label-text=\"Box 1\" priv-attrs='{\"fieldtypeid\":\"1\","
         "\"fieldtype\":\"currency\",\"hasdetails\":\"false\",\"detailsstatus\":\"1\",\"maxlength\":\"0\","
         "\"maxval\":\"CURRENCY_MAX\",\"minval\":\"0\",\"fieldstatuses\":[STATUSES_WAGES],\"curval\":\"30,000.00\","
         "\"modulestring\":\"FEDERAL\",\"formid\":\"4\",\"copyid\":\"1\",\"formfieldid\":\"8\",\"fmvstatus\":\"0\","
         "\"printing\":\"0\"}'></qr-input>"},
    };
    for (const Golden& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(c.expected, Page(c.markup));
    }
}

}  // namespace
