// The application's imports into the open return: the prior year's return
// of the same type; a broker's CSV file of stock sales; last year's return
// made elsewhere from its PDF.
#pragma once

#include <string>

#include "app/core/AppRoles.h"
#include "app/core/RoleContext.h"
#include "platform/ui/CmdTarget.h"


// Commands: File > Import > the prior year's return (the interview's import
// question; in the preparer edition the frame hands the command to the
// client manager first, which starts a new client return) and > 1099
// Information (the 1099 import question) and > Prior Year 1040 PDF Data
// (the PDF import question; the item is gone without the 1040 module) and >
// K-1 Information (the K-1 import question) and > W-2 Information (the
// wage question) and, on business returns, > Accounting Records (its import
// question); the cost-basis and next investment import questions (no item).
class AppImport final : public TaxApp::IImportRole, public platform::ui::CmdTarget {
public:
    explicit AppImport(const TaxApp::RoleContext& context)
        : app_(context.app), services_(context.services), return_(context.openReturn), run_(context.run),
          roles_(context.roles)
    {
    }

    int ImportPriorYearReturn(const std::string& path, bool clearFirst) override;
    void ImportPriorYearReturn() override;
    void ShowCsvImport() override;
    bool ShowBusinessCsvImport() override;
    void StartPdfImport() override;

    const platform::ui::MessageMap& GetMessageMap() const override;

private:
    void OnImportPriorYearCommand();
    // File > Import > 1099 Information: the 1099 import question, for a
    // preparer with the right to import.
    void OnImport1099Command();
    // File > Import > W-2 Information: the W-2 summary of a 1040, the wage
    // import question of the other types, for a preparer with the right to
    // import.
    void OnImportW2Command();
    // The cost-basis import question (business returns need its feature).
    void OnImportCostBasisCommand();
    void OnImportInvestmentNextCommand();
    // File > Import > Accounting Records: the accounting-records question.
    void OnImportAccountingRecordsCommand();
    // File > Import > K-1 Information: the K-1 import question, whose buttons
    // import.
    void OnImportK1Command();
    void OnUpdateImportPdf(platform::ui::CmdUI& ui);
    // The picker of an import's CSV file from the user's home folder; empty
    // when cancelled.
    static std::string ChooseCsvFile(const char* title, const char* filter);
    // The picker of the prior year's return: false when cancelled.
    bool SelectPriorYearReturn(std::string& path);
    // The forms view pointed at the imported sales, from `firstCopy` on.
    void ShowImportedSales(int firstCopy);

    platform::ui::Application& app_;
    Tax::IAppServices& services_;
    TaxApp::IAppReturn& return_;
    TaxApp::IAppRun& run_;
    TaxApp::IRoleDirectory& roles_;
};
