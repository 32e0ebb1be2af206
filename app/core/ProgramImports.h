// The data imports in the running program: the owner of the page buttons
// that start them (the R::Imports rows of app/pagerequests/PageButtons.cpp)
// and the donation import's sign-in dialog.
#pragma once

#include <string>

#include "app/pagerequests/PageButtonOwner.h"

class CTaxApp;
class CTaxView;

class ProgramImports final : public PageRequests::IPageButtonOwner<CTaxView> {
public:
    explicit ProgramImports(CTaxApp& app) : app_(app) {}
    // IDC_DAIMPORT: the donation import, then the interview goes on.
    void OnPageButton(CTaxView& view, const std::string& name, const std::string& script) override;

    // Signs in to the donation service and imports; IDOK once something was
    // imported (the return is then marked modified), IDCANCEL when the user
    // closed the dialog.
    static int ShowDonationImport(CTaxApp& app);

private:
    CTaxApp& app_;
};
