/*
 * Runs poppler's command-line tools through the shell and hands back what they print. Page sizes
 * and text both come through RunCommand, which gives an empty string when the pipe cannot be
 * opened.
 */
#include "tests/support/PdfTools.h"

#include <cstdio>
#include <cstdlib>
#include <regex>

namespace TestSupport {

bool HavePopplerTools()
{
    return std::system("command -v pdfinfo >/dev/null 2>&1 && command -v pdftotext >/dev/null 2>&1") == 0;
}

std::string RunCommand(const std::string& command)
{
    std::string out;
    if (FILE* pipe = popen(command.c_str(), "r")) {
        char buffer[4096];
        while (std::size_t n = std::fread(buffer, 1, sizeof buffer, pipe))
            out.append(buffer, n);
        pclose(pipe);
    }
    return out;
}

std::vector<std::string> PdfPageSizes(const std::string& pdf)
{
    std::vector<std::string> sizes;
    // With a page range pdfinfo prints a numbered size line per page, the form the pattern needs:
    // "Page 2 size: 612 x 792 pts" becomes "612x792".
    const std::string info = RunCommand("pdfinfo -f 1 -l 9999 '" + pdf + "' 2>/dev/null");
    static const std::regex line(R"(Page +\d+ size: +([0-9.]+) x ([0-9.]+) pts)");
    for (auto it = std::sregex_iterator(info.begin(), info.end(), line); it != std::sregex_iterator(); ++it)
        sizes.push_back((*it)[1].str() + "x" + (*it)[2].str());
    return sizes;
}

std::string PdfText(const std::string& pdf)
{
    return RunCommand("pdftotext -layout '" + pdf + "' - 2>/dev/null");
}

}  // namespace TestSupport
