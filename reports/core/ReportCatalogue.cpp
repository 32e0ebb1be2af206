#include "reports/core/ReportCatalogue.h"

#include <climits>

#include "foundation/strings/StrHelpers.h"

namespace Reports {

namespace {

constexpr const char* kFallbackTitle = "Quorin 2016 Reports";

bool IsCorporation(ReturnKind kind)
{
    return kind == ReturnKind::SCorporation || kind == ReturnKind::Corporation;
}

// "Shareholder", "Beneficiary" or "Partner": who receives the K-1s.
const char* Recipient(ReturnKind kind)
{
    if (IsCorporation(kind)) return "Shareholder";
    if (kind == ReturnKind::Fiduciary) return "Beneficiary";
    return "Partner";
}

// The one text of an id that is both the view's caption and its history
// title; empty where the id has none.
std::string OwnCaption(int reportId, ReturnKind kind)
{
    switch (reportId) {
    case 1: return "2016 Depreciation Summary";
    case 2: return "Future Years Depreciation Summary";
    case 3:
    case 4: return "Electronic Filing Error Report";
    case 5: return std::string(Recipient(kind)) + " List";
    case 6: return std::string(Recipient(kind)) + " Distributive Share";
    case 7: return "2016 Disposal Summary";
    case 8: return "2016 Adjusted Gross Income";
    case 9: return "2016 Self-Employment";
    case 10: return "2017 Federal Estimated Tax Payments";
    case 11: return "2016 Client Contact List";
    case 12: return "2016 Client Mailing List";
    case 13: return "2016 Unpaid Billing Report";
    case 14: return "2016 Average Client Fees Report";
    case 15: return "2016 Practice Summary Report";
    case 16: return "2016 Short Term Capital Gains Summary";
    case 17: return "2016 Long Term Capital Gains Summary";
    case 18: return "2016 State Depreciation Summary";
    case 37: return "2016 Paid Billing Report";
    case 38: return "2016 Billing Report";
    // The basis report knows shareholders only on an S corporation.
    case 40: return kind == ReturnKind::SCorporation ? "Shareholder Basis Summary" : "Partner Basis Summary";
    default: return {};
    }
}

}  // namespace

std::string GetReportTitle(int reportId, ReturnKind kind)
{
    switch (reportId) {
    case 1:
    case 2:
    case 18: return "2016 Depreciation Report";
    case 5: return std::string("2016 ") + Recipient(kind) + " List";
    case 6: return std::string("2016 ") + Recipient(kind) + " Distributive Share Report";
    case 7:
    case 8:
    case 9:
    case 10:
    case 11:
    case 12:
    case 13:
    case 14:
    case 15:
    case 16:
    case 17:
    case 37:
    case 38: return OwnCaption(reportId, kind);
    case 40: return "2016 " + OwnCaption(40, kind) + " Report";
    default: return kFallbackTitle;
    }
}

std::string GetReportCaption(int reportId, ReturnKind kind)
{
    std::string caption = OwnCaption(reportId, kind);
    return caption.empty() ? "2016 Depreciation Summary" : caption;
}

std::string GetReportHistoryTitle(int reportId, ReturnKind kind)
{
    return OwnCaption(reportId, kind);
}

PrintStyle DialogPrintStyle(int reportId, ReturnKind kind)
{
    const bool corporation = IsCorporation(kind);
    switch (reportId) {
    case 1: return {"Depr_Report", false};
    case 2: return {"Depr_Next_Year_Report", false};
    case 3: return {"EF_Report", false};
    case 4: return {"EF_State_Report", false};
    case 5: return {corporation ? "Shareholder_List_Report" : "Partner_List_Report", false};
    case 6: return {corporation ? "Shareholder_Details_Report" : "Partner_Details_Report", true};
    case 7: return {"Disposal_Report", true};
    case 8: return {"Client_AGI_Report", false};
    case 9: return {"Client_Report", false};
    case 10: return {"Client_Estimated_Payments_Report", false};
    case 11: return {"Client_Contact_Report", false};
    case 12: return {"Client_Mailing_Report", false};
    case 13: return {"Unpaid_Billing_Report", false};
    case 14: return {"Client_Fees_Report", false};
    case 15: return {"Client_Practice_Summary", false};
    case 16: return {"ST_Capgain_Report", false};
    case 17: return {"LT_Capgain_Report", false};
    case 18: return {"State_Depr_Report", true};
    case 22: return {"Lookahead", false};
    case 23: return {"Payment_Sched_Report", false};
    case 24: return {"Interest_Sched_Report", false};
    case 25: return {"Accuracy_Report", false};
    case 28: return {"National_Avg", false};
    case 29: return {"Client Manager Report", true};
    case 30: return {"EF_Filing_Inst", false};
    case 31: return {"Filing_Inst", false};
    case 32: return {"Custom_Print", true};
    case 33: return {"EF_Client_Report", true};
    case 34: return {"Client_Refund_Changed", false};
    case 35: return {"EF_Manager_Report", true};
    case 36: return {"Depr_Next_Year_Report", true};
    case 37: return {"Paid_Billing_Report", false};
    case 38: return {"All_Billing_Report", false};
    case 39: return {"Carescope", false};
    case 40:
        return {kind == ReturnKind::SCorporation ? "Shareholder_Basis_Summary_Report" : "Partner_Basis_Summary_Report",
                true};
    default: return {};
    }
}

PrintStyle ViewPrintStyle(int reportId, ReturnKind kind)
{
    switch (reportId) {
    case 1:
    case 2:
    case 7:
    case 18:
    case 40: return {DialogPrintStyle(reportId, kind).name, true};
    case 5: return {OwnCaption(5, kind), true};
    case 6: return {std::string(Recipient(kind)) + " Distributive Share Report", true};
    case 16:
    case 17: return {DialogPrintStyle(reportId, kind).name, false};
    default: return {"Report", false};
    }
}

std::string ReportPageHead(int reportId, ReturnKind kind)
{
    return "<html><head><title>" + GetReportTitle(reportId, kind) +
           "</title><STYLE type=\"text/css\">a{color:#0000FF}</style></head><body>";
}

std::string ReportPageTail()
{
    return "</body></html>";
}

std::string ExtractPageBody(std::string_view page)
{
    std::string body(page);
    std::size_t start = AsciiLower(body).find("<body");
    if (start != std::string::npos) {
        const std::size_t close = body.find('>', start);
        if (close != std::string::npos) body.erase(0, close + 1);
    }
    const std::size_t end = AsciiLower(body).find("</body>");
    if (end != std::string::npos) body.erase(end);
    return body;
}

int ReadLeadingNumber(std::string_view text)
{
    long long value = 0;
    for (char c : text) {
        if (!AsciiIsDigit(c)) break;
        value = value * 10 + (c - '0');
        if (value > INT_MAX) return INT_MAX;
    }
    return static_cast<int>(value);
}

ReportLink ClassifyReportLink(std::string_view address)
{
    if (AsciiUpper(std::string(address)).find("SORT:") != std::string::npos)
        return {LinkKind::Sort, address.size() > 5 ? ReadLeadingNumber(address.substr(5)) : 0};
    constexpr std::string_view kRefundChanged = "sortrefundchanged:";
    if (address.substr(0, kRefundChanged.size()) == kRefundChanged)
        return {LinkKind::SortRefundChanged, ReadLeadingNumber(address.substr(kRefundChanged.size()))};
    if (StrStartsWithNoCase(address, "taxform:")) return {LinkKind::TaxForm, 0};
    if (StrStartsWithNoCase(address, "javascript:")) return {LinkKind::Script, 0};
    return {};
}

}  // namespace Reports
