// The prior-year PDF import (the interview's PDF import button): unless the
// online switch says the import was withdrawn, the PDF Import dialog; then
// the interview's personal information, whatever happened in the dialog.
// Its menu item (File > Import > Prior Year 1040 PDF Data) stands only with
// the 1040 module installed.
#pragma once

#include "imports/run/ImportRun.h"

namespace PdfImport {

class PriorYearPdfImport final : public Imports::IImport {
public:
    const char* Title() const override { return "The prior-year PDF import"; }
    bool Enabled(Imports::IImportContext& context) const override;
    void Run(Imports::IImportContext& context) override;
};

}  // namespace PdfImport
