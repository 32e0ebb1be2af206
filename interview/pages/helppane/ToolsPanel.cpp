/*
 * Picks the assistants that suit the open return and renders them as list items. BuildHtml takes
 * the ids from GetToolIds and looks up each one's texts with GetTool, so the order in which ids
 * are pushed is the order on the page. A missing host or product is read as a plain return rather
 * than as an error.
 */
#include "interview/pages/helppane/ToolsPanel.h"

#include <iterator>

#include "foundation/strings/HtmlEscape.h"
#include "modules/features/DisabledFeatures.h"
#include "modules/host/CTaxModuleManager.h"
#include "modules/product/QuorinProductInfo.h"

namespace {

struct ToolText {
    const char* name;
    const char* description;
};

// A tool's id is its position in this table, and GetToolIds names tools by that number, so a new
// row belongs at the end.
constexpr ToolText kTools[] = {
    {"Dudivozi Rodizozid", "Enter donations and look up their fair market values."},
    {"Stock Assistant", "Enter stock transactions in spreadsheet format."},
    {"Loan Calculator", "Calculate loan payments and view an amortization table."},
    {"Savings Calculator", "Calculate future savings and view a savings schedule."},
    {"Tax Calculator", "Plan your future taxes."},
    {"Calculator", "Access a standard calculator."},
    {"K-1 Export", "Export your K-1 information."},
    {"Forms Assistant", "View all forms, schedules and documents."},
    {"Topics Assistant", "View a complete list of tax return topics."},
};

}  // namespace

ToolsPanel::ToolsPanel(CTaxModuleManager* host, bool prepOnline) : host_(host), prepOnline_(prepOnline) {}

ToolItem ToolsPanel::GetTool(int id)
{
    if (id < 0 || id >= static_cast<int>(std::size(kTools))) return {};
    const ToolText& tool = kTools[id];
    return {tool.name, tool.description, std::string("tools:") + tool.name};
}

std::vector<int> ToolsPanel::GetToolIds() const
{
    std::vector<int> ids;
    // Without a product all the type tests below are false; with no host at all the list becomes
    // 0, 1, 4, 7, 8.
    const Tax::QuorinProductInfo* product = host_ != nullptr ? host_->GetProductInfo() : nullptr;
    const bool preparer = product != nullptr && product->isPreparer();
    const bool business = product != nullptr && product->isBusinessReturn();
    const bool is990 = product != nullptr && product->is990();
    if (!preparer && !business) ids.push_back(0);
    if (!is990) ids.push_back(1);
    if (!business && (host_ == nullptr || host_->GetDisabledFeatures()->isFeatureEnabled("TAXCALC"))) ids.push_back(4);
    ids.push_back(7);
    ids.push_back(8);
    const bool k1Type = product != nullptr && (product->is1065() || product->is1041() || product->is1120S());
    // Export needs all four conditions: a host, a module at index 1, a return of type 1065, 1041
    // or 1120S, and online client data. It is pushed last, so it shows below 7 and 8.
    if (host_ != nullptr && host_->GetModuleAt(1) != nullptr && k1Type && prepOnline_) ids.push_back(6);
    return ids;
}

std::string ToolsPanel::BuildHtml() const
{
    std::string html;
    for (const int id : GetToolIds()) {
        const ToolItem tool = GetTool(id);
        html += "<li>\n";
        html += "<a href=\"" + Tax::HtmlEscape(tool.link) + "\">" + Tax::HtmlEscape(tool.name) + "</a><p>" +
                Tax::HtmlEscape(tool.description) + "</p>\n";
        html += "</li>\n";
    }
    return html;
}
