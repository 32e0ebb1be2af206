// The data imports in the running program: the starter of the rows of the
// imports' list (ImportList.h) from their page buttons and commands, the
// donation import's sign-in dialog and the hosted 1099 import page's
// hand-back of documents.
#pragma once

#include <string>

#include "app/core/ImportList.h"
#include "app/pagerequests/PageButtonOwner.h"
#include "imports/ofx/Ofx.h"

class CTaxApp;
class CTaxView;

class ProgramImports final : public PageRequests::IPageButtonOwner<CTaxView>, public ImportList::IImportHost {
public:
    // The imports' list is complete (its buttons in the page buttons' table)
    // once the program has its imports.
    explicit ProgramImports(CTaxApp& app) : app_(app) { ImportList::Rows(); }

    // The row of the button started on that page; a button of no row says
    // it is not available yet.
    void OnPageButton(CTaxView& view, const std::string& name, const std::string& script) override;
    // The row of a menu command started on the interview view, if it is the
    // active view; false when no row has the command.
    bool RunCommand(int command);
    // A row's import: nothing when its feature is switched off or the
    // preparer lacks its right (each says so), otherwise its run.
    void Start(const ImportList::ImportRow& row, CTaxView* view, const std::string& button);

    CTaxApp& App() const override { return app_; }

    // With the feature "OFX" on and the preparer's import right (the row's
    // checks), the brokerage import dialog on the hosted page; after an
    // import "1099 Import Successful!" and the question shown again.
    void ImportBrokerage(CTaxView& view) override;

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
    CTaxApp& app_;
    Tax::OfxLimits limits_;
};
