// The W-2 downloads: the W-2 import service's (the page's Import button
// IDC_W2IMPORT_DATA, a row of the imports' list, whose menu command File >
// Import > W-2 Information leads to the W-2 summary of a 1040 and to the
// wage question of the other types) and the one over OFX from the outside
// W-2 service (IDC_IMPORT_W2, a page step).
#pragma once

#include "imports/run/ImportRun.h"

namespace W2Import {

inline constexpr const char* kCheckEmployerFirst =
    "Enter your employer's identification number on your W-2 and continue, so that we can find your "
    "employer's payroll provider.";

class W2ServiceImport final : public Imports::IImport {
public:
    const char* Title() const override { return "The W-2 service import"; }
    // Downloads the W-2 of the employer the last check found, with the
    // credentials typed on the page, under the wait cursor; the outcome is
    // in the W-2's check fields, which choose the interview's next
    // question. The return is marked modified. Without a check of this
    // return, says so.
    void Run(Imports::IImportContext& context) override;
};

// The download over OFX from the outside W-2 service (IDC_IMPORT_W2) for
// the W-2 copy of the question on screen, with the SSN and import code typed
// on it; without either it says so. Its messages are shown; true when the
// W-2s were written. The return is marked modified and the page refreshed
// whatever the outcome (the status fields changed).
bool ImportOverOfx(Imports::IImportContext& context);

}  // namespace W2Import
