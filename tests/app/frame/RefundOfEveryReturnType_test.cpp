// The refund box over the real stand-in federal module of each business
// return type: a small return each, the module's "RefundOwe" and
// "ShowFedRefund", and what the box's federal button shows.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "app/frame/RefundDisplay.h"
#include "foundation/services/AppServices.h"
#include "modules/host/CTaxModule.h"
#include "tests/app/frame/RefundButtonPrint.h"
#include "tests/modules/e2e/RealModuleHost.h"

namespace {

using EndToEnd::RealModuleHost;

struct Entry {
    const char* form;
    const char* field;
    const char* text;
};

struct Case {
    const char* what;
    const char* type;
    int returnType;
    std::vector<Entry> entries;
    std::int64_t refundOwe;  // cents, worked out by hand below
    int showFedRefund;
    Refund::ButtonText federal;
};

// The figures by hand:
// - 1120S, receipts 80,000 and nothing else: the corporation owes no tax of
//   its own and paid none, 0 (the Schedule K income of 80,000 is no refund).
// - 1120S, built-in gains tax 5,000 with 3,000 paid: 2,000 owed.
// - 1120S, tax 1,000 with 2,500 paid: 1,500 overpaid.
// - 1065, receipts 80,000: a partnership pays no income tax, 0 owed (the box
//   says so; it used to stand empty and grey).
// - 1120, receipts 100,000 and 10,000 paid: 100,000 taxable, tax 22,250
//   (15% of 50,000 + 25% of 25,000 + 34% of 25,000), 12,250 owed.
// - 1041, no income and 300 paid: no tax, 300 overpaid.
// - 990, contributions 50,000: no income tax on the return, 0 owed.
const std::vector<Case>& Cases()
{
    using Tax::ReturnType::Form1041;
    using Tax::ReturnType::Form1065;
    using Tax::ReturnType::Form1120;
    using Tax::ReturnType::Form1120S;
    using Tax::ReturnType::Form990;
    static const std::vector<Case> cases = {
        {"1120S owing no tax of its own", "1120S", Form1120S, {{"USF1120S", "GrossReceipts", "80000"}}, 0, 1,
         {"Federal Owed:", "$0", true}},
        {"1120S owing part of its tax", "1120S", Form1120S,
         {{"USF1120S", "GrossReceipts", "80000"}, {"USF1120S", "TotalTax", "5000"}, {"USF1120S", "Payments", "3000"}},
         -200000, 1, {"Federal Owed:", "$2,000", true}},
        {"1120S overpaid", "1120S", Form1120S,
         {{"USF1120S", "TotalTax", "1000"}, {"USF1120S", "Payments", "2500"}}, 150000, 1,
         {"Federal Refund:", "$1,500", true}},
        {"1065 with income", "1065", Form1065, {{"USF1065", "GrossReceipts", "80000"}}, 0, 1,
         {"Federal Owed:", "$0", true}},
        {"1120 owing", "1120", Form1120,
         {{"USF1120", "GrossReceipts", "100000"}, {"USF1120", "Payments", "10000"}}, -1225000, 1,
         {"Federal Owed:", "$12,250", true}},
        {"1041 overpaid", "1041", Form1041, {{"USF1041", "Payments", "300"}}, 30000, 1,
         {"Federal Refund:", "$300", true}},
        {"990 with contributions", "990", Form990, {{"USF990", "Contributions", "50000"}}, 0, 1,
         {"Federal Owed:", "$0", true}},
    };
    return cases;
}

TEST(RefundOfEveryReturnType, TheModuleGivesTheBalanceAndTheBoxShowsItOrNot)
{
    for (const Case& c : Cases()) {
        SCOPED_TRACE(c.what);
        RealModuleHost r(c.returnType, EndToEnd::FederalFiles(c.type));
        ASSERT_TRUE(r.Loaded());
        ASSERT_EQ(1, r.host.InitModuleForms());
        for (const Entry& e : c.entries) r.Enter(e.form, 1, e.field, e.text);

        EXPECT_EQ(r.FederalAmount("RefundOwe"), c.refundOwe);
        // A 1041's federal line shows whatever its module says: it names no flag.
        if (c.returnType != Tax::ReturnType::Form1041) {
            EXPECT_EQ(r.host.GetFederalModule()->GetNamedInt("ShowFedRefund"), c.showFedRefund);
        }

        Refund::RefundBox box;
        box.Update(Refund::ReadModules(r.host, c.returnType, ""));
        EXPECT_EQ(box.Federal(), c.federal);
    }
}

}  // namespace
