#pragma once

#include <cstdint>
#include <string>
#include <vector>

class CTaxModule;
class CTaxModuleManager;

// The lists the print center and the print jobs choose from. Name and value
// lists are parallel: item i of one belongs to item i of the other.
namespace PrintCenter {

using TextList = std::vector<std::string>;

// "Tax Return", "Reports", ... for the kinds 1 to 10; empty otherwise.
std::string GetSettingsTitle(int kind);
// The filer's name (letters, digits and blanks only) + " 2016 " + title +
// ".pdf".
std::string GetDefaultPdfName(CTaxModuleManager* host, const std::string& title);
// Removes the characters a file name may not carry.
std::string SanitizePdfFileName(std::string name);

// Form copies of a print set in every active module (report titles and
// PrintFormRef texts); a 1040 return leaves out Forms 1040, 1040A and 8453.
void GetPrintSetForms(CTaxModuleManager* host, std::uint32_t printSet, TextList& names, TextList& values);
// The federal Schedule K-1 copies: descriptions and index numbers.
void GetK1Copies(CTaxModuleManager* host, TextList& names, TextList& values);
// The instructions and reports that apply: one pass per active module, or
// over every installed return type in the client manager.
void GetReportList(CTaxModuleManager* host, bool inClientManager, TextList& names);
// One pass (module null: every installed return type), appended to names.
void GetModuleReports(CTaxModuleManager* host, CTaxModule* module, TextList& names);
void GetConsentItems(CTaxModuleManager* host, TextList& names);
std::string GetConsentItemName(int code);
int GetConsentItemCode(const std::string& name);
void GetOrganizers(TextList& values, TextList& names, TextList& relationships);
void GetLabelStocks(TextList& names, TextList& values, TextList& rows, TextList& columns);
// The states installed for a return type, in the type's order.
void GetInstalledStates(int returnType, TextList& names, TextList& values);
// The blank forms the open return type's federal print module offers, each
// marked with its type ("Form W-2 (1040)", "USDW2(1040)").
void GetBlankForms(CTaxModuleManager* host, TextList& names, TextList& values);

}  // namespace PrintCenter
