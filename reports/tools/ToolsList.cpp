/*
 * Decides which tools a return offers, writes them as the launcher page and turns a chosen code
 * into a program command. One ToolEntry carries a tool's name, text and code together, so the page
 * and the lookup of a clicked link can work from the same list. Finding a desktop calculator is
 * separate and leaves the search itself to the caller's function.
 */
#include "reports/tools/ToolsList.h"

#include "foundation/constants/CommandIds.h"

namespace Reports {

std::vector<ToolEntry> ToolsFor(bool is990, bool is1040)
{
    std::vector<ToolEntry> tools;
    // The flags only leave out or add single entries; a return that is neither kind gets four
    // tools.
    if (!is990)
        tools.push_back({"Stock Assistant", " - - Enter stock transactions in spreadsheet format.", kToolStockAssistant});
    tools.push_back({"Loan Calculator", " - - Calculate loan payments and view an amortization table.", kToolLoanCalculator});
    tools.push_back({"Savings Calculator", " - - Calculate future savings and view a savings schedule.",
                     kToolSavingsCalculator});
    if (is1040) tools.push_back({"Tax Calculator", " - - Plan your future taxes.", kToolTaxCalculator});
    tools.push_back({"Calculator", " - - Access a standard calculator.", kToolCalculator});
    return tools;
}

std::string ToolsCenterPage(const std::vector<ToolEntry>& tools)
{
    std::string page = "<HTML><STYLE type=\"text/css\"></STYLE><BODY topmargin=\"0\" leftmargin=\"0\" marginwidth=\"0\" "
                       "marginheight=\"0\">";
    for (const ToolEntry& tool : tools) {
        page += "<p><A HREF=\"";
        // The name serves as link target and caption and goes in unescaped, as does the text, so
        // neither may hold a quote or mark-up characters.
        page += tool.name;
        page += "\"><B><FONT SIZE = 3>";
        page += tool.name;
        page += "</FONT></B></A>";
        page += tool.text;
    }
    return page + "</BODY></HTML>";
}

int ToolCommand(int code)
{
    switch (code) {
    case kToolStockAssistant: return ProgramCommand::StockAssistant;
    case kToolLoanCalculator: return ProgramCommand::LoanCalculator;
    case kToolSavingsCalculator: return ProgramCommand::SavingsCalculator;
    case kToolTaxCalculator: return ProgramCommand::TaxCalculator;
    case kToolCalculator: return ProgramCommand::Calculator;
    // Covers a dialog that ended without a choice.
    default: return 0;
    }
}

const std::vector<std::string>& DesktopCalculatorNames()
{
    static const std::vector<std::string> names = {"gnome-calculator", "kcalc", "mate-calc", "galculator",
                                                   "qalculate-gtk", "xcalc"};
    return names;
}

std::optional<std::string> FindDesktopCalculator(const std::string& setting,
                                                 const std::function<std::string(const std::string&)>& findExecutable)
{
    if (!setting.empty()) {
        // A bare name is looked up on the path; a path is taken as it is.
        if (setting.find('/') != std::string::npos) return setting;
        // An empty result means not found. A bare name that is not found falls through to the
        // built-in names, whose order is the order of preference.
        std::string found = findExecutable(setting);
        if (!found.empty()) return found;
    }
    for (const std::string& name : DesktopCalculatorNames()) {
        std::string found = findExecutable(name);
        if (!found.empty()) return found;
    }
    return std::nullopt;
}

}  // namespace Reports
