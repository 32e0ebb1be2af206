// The print center's exchange with its page: which pages a return offers,
// the page data (settings and lists) handed to the page as a hidden data
// frame, the posted answer read back into a settings object, and how the
// print dialog is set up for each kind of job. Standard library only.
#pragma once

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "print/center/PrintSettings.h"

class CTaxModule;
class CTaxModuleManager;

namespace PrintCenter {

using PageMap = std::map<std::string, std::string>;

// What the print center's return type codes mean.
namespace PrintReturnType {
inline constexpr int Ordinary = 0;
inline constexpr int SaveAsPdf = 1;
inline constexpr int FederalOnly = 2;
inline constexpr int StateOnly = 3;
inline constexpr int FederalEfileCopy = 4;
inline constexpr int StateEfileCopy = 5;
inline constexpr int EfileK1Copies = 6;
}  // namespace PrintReturnType

// Where the print center was opened from.
struct PageContext {
    bool inClientManager = false;
    bool formView = false;
};

// The page numbers whose settings the page gets, in order.
std::vector<int> GetPageList(CTaxModuleManager* host, int returnType, bool inClientManager);

// The page data: every offered page's settings (stored, then the context)
// and lists, the exchange values and the product rules.
PageMap BuildPageData(CTaxModuleManager* host, int page, int returnType, int labelType, bool estimateOnly,
                      CTaxModule* stateModule, const PageContext& context);
// The page data as the page carries it: a JSON script element of the map
// (not run), every key and value a string literal escaped for a script
// element, a value's CR LF as a line feed.
std::string FormatPageData(const PageMap& data);

// The settings object a posted answer asks for (kind = "currentPage"); empty
// without a page or for a page without settings. Counts posted outside
// their page's range are brought into it.
std::shared_ptr<PrintSettingsObject> ParseAnswer(PageMap& posted, CTaxModuleManager* host);
// Brings the counts of a settings object into the ranges of its page.
void ClampCounts(PrintSettingsObject& settings);

// How the print dialog is set up for a job of the settings' kind.
struct PrintDialogSetup {
    std::string title;
    bool checkPortrait = false;
    bool checkLetterPaper = false;
    bool noPreview = false;
    bool noDetails = false;
    bool noDateTime = false;
    bool printerOnly = false;
    bool pdfPreselected = false;
    bool pdfOnly = false;
    bool pdfFolderMode = false;
    // The PDF folder, followed by the default file name for the kinds that
    // write one file.
    std::string pdfPath;
};
PrintDialogSetup GetPrintDialogSetup(PrintSettingsObject& settings, const std::string& pdfFolder);

// The number of clients a multi-client job prints for (0 for other kinds).
std::size_t SelectedClientCount(PrintSettingsObject& settings);

}  // namespace PrintCenter
