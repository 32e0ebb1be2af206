#pragma once

#include <ctime>
#include <functional>
#include <string>
#include <vector>

#include "print/center/PrintSettings.h"

namespace platform::ui {
class View;
}

class CTaxModule;
class CTaxModuleManager;
class ICalcForm;
class ITaxAppObject;
class QWidget;

// Print jobs: one print request turned into pages. A job has the modules'
// print managers queue what is to be printed into the callback object's
// print-item list, then hands the items to the printer (with optional
// preview) or to one PDF file through OutputPrintItems.
namespace PrintView {
class IPageSurface;
}

namespace PrintJobs {

// What the jobs ask of the program around them.
struct Environment {
    // The surface that draws form and element pages; the program's own when
    // null.
    PrintView::IPageSurface* surface = nullptr;
    // Parent of the windows a job shows.
    QWidget* parent = nullptr;
    // One entry of the firm's activity log.
    std::function<void(const std::string&)> activityLog;
    // Switches the program to another return type (blank forms of another
    // type); false when it could not.
    std::function<bool(int returnType)> switchProduct;
    // The local time now (the Texas forms rule).
    std::function<std::time_t()> now;
    // Told the view that was active when a print view ended (not for PDF
    // output, which makes no view).
    std::function<void(platform::ui::View* owner)> printViewClosed;
};

// The generated reports' pages (depreciation, disposals, capital gains),
// built above printing by the report generator and installed by the program.
class IReportPages {
public:
    struct Page {
        std::string html;  // a whole page; empty when the report has none
        bool landscape = false;
    };
    virtual ~IReportPages() = default;
    // The page of the generated report the print center names (any case),
    // built for printing from the return's current values; an empty page
    // for a name no report has.
    virtual Page PrintedReport(CTaxModuleManager& host, const std::string& name) = 0;
};
// Installs the source of report pages (null: none, the generated reports
// queue nothing); returns the previous one.
IReportPages* SetReportPages(IReportPages* pages);

// The first copy of the named form, made when missing (unless the module
// refuses) and asked to; null when the module has no such form.
ICalcForm* FirstFormCopy(CTaxModule* module, const char* formName, bool make);

// Copies read from settings are honoured up to this many.
inline constexpr int kMaxCopies = 16;

// The single exit of queued output. PDF: writes the file (false when nothing
// is queued) and records its name in the options' produced files. Printer:
// prints or previews, unless pdfOnly, which leaves the items queued.
bool OutputPrintItems(PrintCenter::PrintJobOptions& options, const std::string& title, bool pdfOnly,
                      Environment& environment);

// A state module prints when it is active, is the settings' state module
// whenever that is set, and is not in the no-print list.
bool IsStatePrintable(CTaxModule* module, CTaxModule* stateModule, const std::vector<std::string>& noPrint);

// The Texas rule: a TX return printed after 1 January 2018 01:00 carries
// "Do Not File".
bool TexasFormsOutdated(std::time_t now);
// The notice shown before a state return prints while an active TX return's
// forms are out of date; it never stops the job.
std::string TexasFormsNoticeText(const std::string& productTitle, std::time_t now);
void ShowTexasFormsNotice(CTaxModuleManager& host, std::time_t now);

// The queue steps the jobs share.
void QueueConsumerReturn(CTaxModuleManager& host, int federalCopies, int stateCopies, CTaxModule* stateModule,
                         const std::vector<std::string>& noPrint, bool details, std::time_t now);
void QueueCustomForms(CTaxModuleManager& host, const PrintCenter::PrintCustomReportSettings& settings, bool details);
void QueueNamedReport(CTaxModuleManager& host, CTaxModule* module, const std::string& name);
bool QueueInstructionItems(CTaxModuleManager& host, const PrintCenter::PrintInstructionsSettings& settings);

// The print center's jobs.
bool PrintReturnJob(PrintCenter::PrintReturnSettings& settings, PrintCenter::PrintJobOptions& options,
                    Environment& environment);
bool PrintPrepReturnJob(PrintCenter::PrintPrepReturnSettings& settings, PrintCenter::PrintJobOptions& options,
                        Environment& environment);
bool PrintInstructionsJob(PrintCenter::PrintInstructionsSettings& settings, PrintCenter::PrintJobOptions& options,
                          Environment& environment);
bool PrintCustomFormsJob(PrintCenter::PrintCustomReportSettings& settings, PrintCenter::PrintJobOptions& options,
                         Environment& environment);
bool PrintBlankFormsJob(PrintCenter::PrintBlankFormsSettings& settings, PrintCenter::PrintJobOptions& options,
                        Environment& environment);
bool PrintK1CopiesJob(PrintCenter::PrintK1Settings& settings, PrintCenter::PrintJobOptions& options,
                      Environment& environment);
// Prints or saves as PDF one HTML page (the page text followed by the item
// text) through the federal print manager, after the print dialog titled
// "Print " + name (copies from "Print"/"PrintCopies", no details, preview only
// when allowed). landscape and pageNumbers become the item's flags. False
// when cancelled or nothing printed.
bool PrintHtmlText(CTaxModuleManager& host, const std::string& pageText, const std::string& itemText,
                   const std::string& name, bool previewAllowed, bool landscape, bool pageNumbers,
                   const std::string& pdfFolder, Environment& environment);
// Runs the job of the settings' kind; false for kinds without a job here.
bool RunJob(PrintCenter::PrintSettingsObject& settings, PrintCenter::PrintJobOptions& options,
            Environment& environment);

}  // namespace PrintJobs
