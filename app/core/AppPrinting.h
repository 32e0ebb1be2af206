// The application's printing of the open return: File > Print Return, Print
// Preview and Print to PDF, the direct print commands (one form copy, the
// interview's print buttons), Custom Print and Print Setup.
#pragma once

#include "app/core/AppRoles.h"
#include "platform/ui/CmdTarget.h"
#include "print/jobs/DirectPrint.h"

class CTaxApp;

// Commands: Print Return, Print Preview (the menu's and the page button's),
// Save Return as PDF, Print to PDF, Custom Print, Print Setup.
class AppPrinting final : public TaxApp::IPrintRole, public platform::ui::CmdTarget {
public:
    explicit AppPrinting(CTaxApp& app) : app_(app) {}

    // The open return through the print dialog, the preview, or the dialog
    // set to PDF output.
    bool PrintOpenReturn(TaxApp::PrintRoad road) override;
    // The copy as the current form (the direct print command); false when
    // the return has no such copy.
    bool PrintFormCopy(const FormRec& copy) override;

    // Custom Print's notice while the print center is not built.
    static constexpr const char* kCustomPrintNotAvailable = "Custom Print (the print center) is not available yet.";

    const platform::ui::MessageMap& GetMessageMap() const override;

private:
    // Printing the return marks it for paper filing with its state returns.
    void OnFilePrint();
    void OnFilePrintPreview();
    void OnFilePrintPdf();
    // The print center's custom page; its feature switch off: the feature
    // notice.
    void OnCustomPrint();
    // The print layer's printer selection.
    void OnPrintSetup();

    CTaxApp& app_;
};

// What the direct print commands ask of the program: the main window, the
// activity log, the PDF folder, the preparer's PrintClient right and the
// return's bank application record.
PrintJobs::DirectPrint ProgramDirectPrint(CTaxApp& app);
