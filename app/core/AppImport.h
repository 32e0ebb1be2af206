// The application's imports into the open return: the prior year's return
// of the same type; a broker's CSV file of stock sales.
#pragma once

#include <string>

#include "app/core/AppRoles.h"
#include "platform/ui/CmdTarget.h"

class CTaxApp;

// Commands: File > Import > the prior year's return (the interview's import
// question; in the preparer edition the frame hands the command to the
// client manager first, which starts a new client return) and > 1099
// Information (the 1099 import question).
class AppImport final : public TaxApp::IImportRole, public platform::ui::CmdTarget {
public:
    explicit AppImport(CTaxApp& app) : app_(app) {}

    int ImportPriorYearReturn(const std::string& path, bool clearFirst) override;
    void ImportPriorYearReturn() override;
    void ShowCsvImport() override;

    const platform::ui::MessageMap& GetMessageMap() const override;

private:
    void OnImportPriorYearCommand();
    // File > Import > 1099 Information: the 1099 import question, for a
    // preparer with the right to import.
    void OnImport1099Command();
    // The picker of the prior year's return: false when cancelled.
    bool SelectPriorYearReturn(std::string& path);

    CTaxApp& app_;
};
