// The brokerage (1099) import: from File > Import > 1099 Information the
// 1099 import question, from its page button the brokerage import dialog
// on the hosted page; after an import "1099 Import Successful!" and the
// question shown again.
#pragma once

#include <string>

#include "imports/run/ImportRun.h"

namespace Brokerage {

class BrokerageImport final : public Imports::IImport {
public:
    const char* Title() const override { return "The brokerage (1099) import"; }
    void Run(Imports::IImportContext& context) override;

    // The hosted page's address for the open return (service 50, always
    // https), with the copy counts, return type and signed-in preparer.
    static std::string PageAddress(Imports::IImportContext& context);

    static constexpr const char* kImportSuccessful = "1099 Import Successful!";
};

}  // namespace Brokerage
