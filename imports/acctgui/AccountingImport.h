// The accounting-records import of a business return: File > Import >
// Accounting Records leads to its import question; the page's button lets
// the user pick a trial balance, match its accounts to tax lines on the
// import page and import them, and the page goes on once it ran.
#pragma once

#include "imports/run/ImportRun.h"

namespace AcctgImport {

class AccountingRecordsImport final : public Imports::IImport {
public:
    const char* Title() const override { return "The accounting-records import"; }
    void Run(Imports::IImportContext& context) override;
};

}  // namespace AcctgImport
