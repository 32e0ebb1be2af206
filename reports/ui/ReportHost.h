// What the report windows ask of the program above them: the return's
// module host, the links that are not a report's own, printing, the
// navigation history. The program's answer is app/program/ProgramReports; tests
// bring their own.
#pragma once

#include <string>

class CTaxModuleManager;

namespace Reports {

class IReportHost {
public:
    virtual ~IReportHost() = default;

    virtual CTaxModuleManager& Modules() = 0;
    // A link of a report page that is no sort link: a form copy, a help page,
    // a web address. The link is followed after the window's own handling.
    virtual void HandleLink(const std::string& address) = 0;
    // The current preparer may print client data; when not, he has been told.
    virtual bool MayPrint() = 0;
    // Prints a whole page under a document name.
    virtual void PrintPage(const std::string& html, const std::string& name, bool landscape) = 0;
    // Prints copy 1 of a federal form instead of a page; false when the
    // return has no such copy.
    virtual bool PrintFormCopy(const std::string& formName) = 0;
    // Today as the footer of a page the browser prints ("%m/%d/%Y").
    virtual std::string TodayText() = 0;
    // Back to the place before the report view.
    virtual void GoBack() = 0;
    // The report view now shows this report: the caption and history entry.
    virtual void ReportShown(int reportId, const std::string& caption) = 0;
};

}  // namespace Reports
