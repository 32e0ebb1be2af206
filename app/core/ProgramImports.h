// The data imports in the running program: the owner of the page buttons
// that start them (the R::Imports rows of app/pagerequests/PageButtons.cpp),
// the donation import's sign-in dialog and the hosted 1099 import page's
// hand-back of documents.
#pragma once

#include <string>

#include "app/pagerequests/PageButtonOwner.h"
#include "imports/ofx/Ofx.h"

class CTaxApp;
class CTaxView;

class ProgramImports final : public PageRequests::IPageButtonOwner<CTaxView> {
public:
    explicit ProgramImports(CTaxApp& app) : app_(app) {}

    // IDC_DAIMPORT: the donation import, then the interview goes on.
    // IDC_IMPORTOFX: with the feature "OFX" on and the preparer's import
    // right (5), the brokerage import dialog on the hosted page; after an
    // import "1099 Import Successful!" and the question shown again.
    // IDC_CSVIMPORT: the stock CSV import, then the interview goes on.
    // IDC_BUSINESSCSVIMPORT: the accounting-records import, then the next
    // question once it ran.
    // IDC_W2IMPORT_DATA: the W-2 service's download, then the next question.
    // IDC_K1IMPORT, IDC_K1IMPORTBUS, IDC_K1IMPORT1041: the K-1 import of
    // every, the business or the estate K-1s (ProgramK1Import).
    // IDC_VIEWZIDERERUDAZE: the prior-year PDF import. The other import rows
    // say they are not available yet.
    void OnPageButton(CTaxView& view, const std::string& name, const std::string& script) override;

    // Signs in to the donation service and imports; IDOK once something was
    // imported (the return is then marked modified), IDCANCEL when the user
    // closed the dialog.
    static int ShowDonationImport(CTaxApp& app);

    // The hosted page's documents into the open return. Only the brokerage
    // dialog's page can hand them over (its browser alone trusts the page).
    static void ImportOfxResponse(const std::string& response);

    // The hosted page's address for the open return (service 50, always
    // https), with the copy counts, return type and signed-in preparer.
    std::string BrokeragePageAddress() const;

    // The bounds of a broker sign-on from the dialog (tests make them short).
    void SetOfxLimits(const Tax::OfxLimits& limits) { limits_ = limits; }

    static constexpr const char* kImportSuccessful = "1099 Import Successful!";

private:
    // The brokerage import dialog, after its checks.
    void ImportBrokerage(CTaxView& view);

    CTaxApp& app_;
    Tax::OfxLimits limits_;
};
