// The client exports and the custom client report as text, without windows:
// the customised export (chosen columns of chosen clients, comma-separated
// or tab-delimited), the comprehensive 1040 export (58 fixed values of each
// chosen client's return) and the custom report's page.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "practice/records/ClientRec.h"

namespace ClientMgr {

inline constexpr const char* kExportFailedText =
    "Unable to export file. Please verify that you have sufficient disk space, and rights to the directory and file.";
inline constexpr const char* kExportSucceededText = "Export Successful";
inline constexpr const char* kExportFileTitle = "Export Preparer's Client Names As";
inline constexpr const char* kCustomizedExportFilter = "Comma Separated (*.csv)|*.csv| Tab Delimited (*.txt)|*.txt||";
inline constexpr const char* kComprehensiveExportFilter = "Comma Separated (*.csv)|*.csv||";
inline constexpr const char* kExportActivityText = "Exported client data to file - ";
inline constexpr const char* kCustomReportTitle = "Client Custom Report";

// A client's text in a client-list column.
using ClientCellText = std::function<std::string(const Tax::ClientRec&, const std::string& column)>;

// The customised export file: a heading line of the column names when
// `headings` (with the first client line only), then one line per client
// whose display name is not empty. `extension` is the file's, without the
// point: "txt" separates values by tabs, anything else by "," with every ","
// in a value removed; the heading is comma-separated for "csv" only. Every
// line ends "\r\n"; a line break inside a value becomes a blank, as does a
// tab in a tab-delimited value.
std::string BuildCustomizedExport(const std::vector<Tax::ClientRec>& clients, const std::vector<std::string>& columns,
                                  bool headings, const std::string& extension, const ClientCellText& cell);

// The custom report's page: the chosen columns as headers, one row per
// client whose display name is not empty; every text escaped.
std::string BuildCustomReport(const std::vector<Tax::ClientRec>& clients, const std::vector<std::string>& columns,
                              const ClientCellText& cell);

// What the comprehensive export reads of the open 1040 return, copy 1 of a
// federal form unless said otherwise; nullopt when the form or field is
// missing.
class IExportReturnValues {
public:
    virtual ~IExportReturnValues() = default;
    virtual std::optional<std::string> Text(const std::string& form, const std::string& field) = 0;
    virtual std::optional<std::int64_t> Amount(const std::string& form, const std::string& field) = 0;
    virtual std::optional<std::int32_t> Int(const std::string& form, const std::string& field) = 0;
    // The field's integer value on every copy of the form, in copy order.
    virtual std::vector<std::int32_t> CopyInts(const std::string& form, const std::string& field) = 0;
};

// The 58 column names of the comprehensive export, in order.
const std::vector<std::string>& ComprehensiveExportHeadings();
// The heading line, "\r\n" included.
std::string ComprehensiveExportHeading();
// One client's 58 values joined by ",", without the line end.
std::string ComprehensiveExportLine(IExportReturnValues& values);

}  // namespace ClientMgr
