/*
 * Looks up the report name of a help page link in a fixed table and returns the report's number,
 * plus the remote switch that only the estimated payments row carries.
 */
#include "help/links/PrepFeatureReports.h"

#include "foundation/constants/ReportIds.h"
#include "foundation/strings/StrHelpers.h"

namespace HelpLinks {

namespace {

struct Row {
    const char* name;
    PrepReport report;
};
namespace ReportId = Reports::ReportId;
constexpr Row kRows[] = {
    {"report_agi", {ReportId::ClientAdjustedGrossIncome, nullptr}},
    {"report_mailing", {ReportId::ClientMailingList, nullptr}},
    {"report_fees", {ReportId::AverageClientFees, nullptr}},
    {"report_summary", {ReportId::PracticeSummary, nullptr}},
    {"report_billing", {ReportId::UnpaidBilling, nullptr}},
    {"report_paidbilling", {ReportId::PaidBilling, nullptr}},
    {"report_allbilling", {ReportId::AllBilling, nullptr}},
    {"report_se", {ReportId::ClientSelfEmployment, nullptr}},
    {"report_contact", {ReportId::ClientContactList, nullptr}},
    {"report_estpay", {ReportId::ClientEstimatedPayments, "ESTIMATEDPAYMENTSREPORT"}},
};

}  // namespace

PrepReport PrepFeatureReport(const std::string& name)
{
    // The whole name has to match, so "REPORT_BILLING" finds the unpaid billing row and cannot
    // land on "report_paidbilling".
    for (const Row& row : kRows)
        if (StrEqualNoCase(name, row.name)) return row.report;
    // The empty PrepReport carries reportId 0.
    return {};
}

}  // namespace HelpLinks
