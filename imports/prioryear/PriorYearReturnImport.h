// The prior year's return of the same type imported into the open return:
// File > Import leads to the interview's import question (in the preparer
// edition the frame hands the command to the client manager first, which
// starts a new client return); the question's button (a page step) lets the
// user pick the return or its backup, imports it and shows the summary of
// the forms it brought in. The batch of client returns imports without the
// picker.
#pragma once

#include <string>

#include "imports/run/ImportRun.h"

namespace PriorReturn {

class PriorYearReturnImport final : public Imports::IImport {
public:
    const char* Title() const override { return "The prior-year return import"; }
    // From the menu, the import question; from its button the picker: the
    // chosen return is imported (cleared first, after asking when the open
    // return holds entries) and an individual return goes on to the personal
    // information. Cancel changes nothing.
    void Run(Imports::IImportContext& context) override;
};

// The return at `path` imported into the open return (cleared first when
// asked); its password is asked when it has one, even in a batch. 1
// imported; 0 refused, with the reason shown.
int ImportFile(Imports::IImportContext& context, const std::string& path, bool clearFirst);

}  // namespace PriorReturn
