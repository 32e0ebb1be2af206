// The practice reports a help page's "prepfeature:" link names.
#include <gtest/gtest.h>

#include <string>

#include "help/links/PrepFeatureReports.h"

namespace {

TEST(PrepFeatureReports, NamesGiveTheirReportWithoutRegardToCase)
{
    struct Case {
        const char* name;
        int report;
        const char* feature;
    };
    const Case cases[] = {
        {"report_agi", 8, nullptr},          {"REPORT_MAILING", 12, nullptr},   {"Report_Fees", 14, nullptr},
        {"report_summary", 15, nullptr},     {"report_billing", 13, nullptr},   {"report_paidbilling", 37, nullptr},
        {"report_allbilling", 38, nullptr},  {"report_se", 9, nullptr},         {"report_contact", 11, nullptr},
        {"report_estpay", 10, "ESTIMATEDPAYMENTSREPORT"},
        // Whole names only: no leading part, nothing trailing, no other report.
        {"report_", 0, nullptr},             {"report_agi ", 0, nullptr},       {"report_sel", 0, nullptr},
        {"", 0, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const HelpLinks::PrepReport report = HelpLinks::PrepFeatureReport(c.name);
        EXPECT_EQ(report.reportId, c.report);
        EXPECT_EQ(report.feature == nullptr ? std::string("-") : std::string(report.feature),
                  c.feature == nullptr ? std::string("-") : std::string(c.feature));
    }
}

}  // namespace
