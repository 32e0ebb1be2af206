#include "help/links/PrepFeatureReports.h"

#include "foundation/strings/StrHelpers.h"

namespace HelpLinks {

namespace {

struct Row {
    const char* name;
    PrepReport report;
};
constexpr Row kRows[] = {
    {"report_agi", {8, nullptr}},         {"report_mailing", {12, nullptr}},     {"report_fees", {14, nullptr}},
    {"report_summary", {15, nullptr}},    {"report_billing", {13, nullptr}},     {"report_paidbilling", {37, nullptr}},
    {"report_allbilling", {38, nullptr}}, {"report_se", {9, nullptr}},           {"report_contact", {11, nullptr}},
    {"report_estpay", {10, "ESTIMATEDPAYMENTSREPORT"}},
};

}  // namespace

PrepReport PrepFeatureReport(const std::string& name)
{
    for (const Row& row : kRows)
        if (StrEqualNoCase(name, row.name)) return row.report;
    return {};
}

}  // namespace HelpLinks
