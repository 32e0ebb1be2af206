// The practice reports a help page's "prepfeature:" link names.
#include <gtest/gtest.h>

#include <string>

#include "foundation/constants/ReportIds.h"
#include "help/links/PrepFeatureReports.h"

namespace {

namespace ReportId = Reports::ReportId;

TEST(PrepFeatureReports, NamesGiveTheirReportWithoutRegardToCase)
{
    // Report 0 stands for a name that gives no report. A null feature means that the report needs
    // none named, which holds for each row except "report_estpay".
    struct Case {
        const char* name;
        int report;
        const char* feature;
    };
    const Case cases[] = {
        {"report_agi", ReportId::ClientAdjustedGrossIncome, nullptr},
        {"REPORT_MAILING", ReportId::ClientMailingList, nullptr},
        {"Report_Fees", ReportId::AverageClientFees, nullptr},
        {"report_summary", ReportId::PracticeSummary, nullptr},
        {"report_billing", ReportId::UnpaidBilling, nullptr},
        {"report_paidbilling", ReportId::PaidBilling, nullptr},
        {"report_allbilling", ReportId::AllBilling, nullptr},
        {"report_se", ReportId::ClientSelfEmployment, nullptr},
        {"report_contact", ReportId::ClientContactList, nullptr},
        {"report_estpay", ReportId::ClientEstimatedPayments, "ESTIMATEDPAYMENTSREPORT"},
        // Whole names only: no leading part, nothing trailing, no other report.
        {"report_", 0, nullptr},             {"report_agi ", 0, nullptr},       {"report_sel", 0, nullptr},
        {"", 0, nullptr},
    };
    // "report_sel" must not be taken for "report_se", nor a trailing blank ignored. The trace adds
    // the row's name to a failure, as all rows share these two checks.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const HelpLinks::PrepReport report = HelpLinks::PrepFeatureReport(c.name);
        EXPECT_EQ(report.reportId, c.report);
        // Building a std::string from a null pointer is undefined, so null is turned into "-"
        // first. This also keeps null apart from an empty string: a feature of "" would fail where
        // null is expected.
        EXPECT_EQ(report.feature == nullptr ? std::string("-") : std::string(report.feature),
                  c.feature == nullptr ? std::string("-") : std::string(c.feature));
    }
}

}  // namespace
