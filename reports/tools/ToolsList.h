// What the Tools Center offers on a return and what each choice starts, and
// how the desktop calculator is found: no window.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace Reports {

// The codes the Tools Center ends with, one per tool.
inline constexpr int kToolStockAssistant = 3546;
inline constexpr int kToolLoanCalculator = 33027;
inline constexpr int kToolSavingsCalculator = 33026;
inline constexpr int kToolTaxCalculator = 33224;
inline constexpr int kToolCalculator = 32784;

struct ToolEntry {
    const char* name;  // the link's target and its caption
    const char* text;  // what follows the link
    int code;
};

// The tools of a return, in the order they are listed.
std::vector<ToolEntry> ToolsFor(bool is990, bool is1040);
// The launcher's page: one paragraph with a link per tool.
std::string ToolsCenterPage(const std::vector<ToolEntry>& tools);
// The program command a code starts; 0 for none.
int ToolCommand(int code);

// The desktop calculators looked for on the path, in order.
const std::vector<std::string>& DesktopCalculatorNames();
// The calculator program to start: the setting when it names one, else the
// first desktop calculator `findExecutable` finds; none when neither.
std::optional<std::string> FindDesktopCalculator(const std::string& setting,
                                                 const std::function<std::string(const std::string&)>& findExecutable);

}  // namespace Reports
