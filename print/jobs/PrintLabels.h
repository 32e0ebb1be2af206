// Mailing labels: one label for each selected client, the preparer's address
// or any other address, drawn straight on the printer cell by cell on one of
// the label stocks (continuous stocks a page per row).
#pragma once

#include <string>
#include <utility>
#include <vector>

#include "foundation/constants/LabelStock.h"
#include "print/center/PracticeLists.h"
#include "print/center/PrintSettings.h"
#include "print/jobs/PrintJobs.h"

namespace PrintJobs {

// One label placed: its page (from 0), row and column (from 1) and text.
struct LabelCell {
    int page = 0;
    int row = 0;
    int column = 0;
    std::string text;

    friend bool operator==(const LabelCell&, const LabelCell&) = default;
};

// The cells the texts take, each `copies` times, from the starting cell of
// the first sheet on; a later sheet starts at its first cell.
std::vector<LabelCell> LayOutLabels(const std::vector<std::string>& texts, const Tax::LabelStock& stock,
                                    int startRow, int startColumn, int copies);
// The page of a continuous stock in 1/32 inch: width and height.
std::pair<int, int> ContinuousPageSize(const Tax::LabelStock& stock);

// The label text of a client; lines end with CR LF.
std::string ClientLabelText(const PrintCenter::PracticeClientRecord& client, int nameFormat);
// The texts of the settings' kind: the preparer's or other address, or one
// per listed client id (a client listed twice gets two).
std::vector<std::string> LabelTexts(const PrintCenter::PrintPrepLabelsSettings& settings,
                                    const std::vector<PrintCenter::PracticeClientRecord>& clients);

// Draws the texts on the port's printer; false without a printer. An empty
// list prints nothing.
bool PrintLabelSheet(const std::vector<std::string>& texts, const PrintCenter::PrintPrepLabelsSettings& settings,
                     const std::string& documentName);
// Composes the texts, logs the kind printed and prints them.
bool PrintLabelsJob(PrintCenter::PrintPrepLabelsSettings& settings, Environment& environment);

}  // namespace PrintJobs
