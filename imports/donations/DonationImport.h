// The donation import, the page's IDC_DAIMPORT button: signs in to the
// donation service and imports; the page shows the imported donations and
// goes on, and they go on to the assistant that values them.
#pragma once

#include "imports/run/ImportRun.h"

namespace DonationImport {

class DonationSignInImport final : public Imports::IImport {
public:
    const char* Title() const override { return "The donation import"; }
    void Run(Imports::IImportContext& context) override;
};

// The sign-in dialog and the import: true once something was imported (the
// return is then marked modified), false when the user closed the dialog.
bool ShowDialog(Imports::IImportContext& context);

}  // namespace DonationImport
