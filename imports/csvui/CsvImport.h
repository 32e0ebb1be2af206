// The spreadsheet (stock-transaction CSV) import, the page's IDC_CSVIMPORT
// button (its feature CSVIMPORT and the preparer's import right are its
// row's checks): the user picks a broker's CSV file, whose rows are matched
// to columns and ticked on the import page and written as capital-gain
// copies; the forms view then points at the first imported sale. Cancel
// changes nothing; the page goes on either way.
#pragma once

#include "imports/run/ImportRun.h"

namespace CsvImport {

class SpreadsheetImport final : public Imports::IImport {
public:
    const char* Title() const override { return "The spreadsheet import"; }
    void Run(Imports::IImportContext& context) override;
};

}  // namespace CsvImport
