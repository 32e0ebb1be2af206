// The application's printing of the open return: File > Print Return, Print
// Preview and Print to PDF, one form copy through the print dialog, Custom
// Print and Print Setup.
#pragma once

#include "app/core/AppRoles.h"
#include "platform/ui/CmdTarget.h"

class CTaxApp;

// Commands: Print Return, Print Preview (the menu's and the page button's),
// Save Return as PDF, Print to PDF, Custom Print, Print Setup.
class AppPrinting final : public TaxApp::IPrintRole, public platform::ui::CmdTarget {
public:
    explicit AppPrinting(CTaxApp& app) : app_(app) {}

    // The open return through the print dialog, the preview, or the dialog
    // set to PDF output.
    bool PrintOpenReturn(TaxApp::PrintRoad road) override;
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
