#pragma once

#include <functional>

#include "modules/product/ProductInfo.h"

class CTaxModuleManager;
class IFormManager;

namespace Tax {

// The program's own product information: the preparer edition (product code
// 100), the installation's source code kept in the settings (SETTINGS
// SOURCE_CODE, per-user first, then machine-wide), the 1040NR and 1040-SS
// tests read from the federal module, the display name and the default help
// topics of each interview step (from the FAQ link table).
class QuorinProductInfo : public ProductInfo {
public:
    // The federal module's form manager, or null while none is loaded. The
    // host registers it with its back pointer, so this library need not link
    // the host.
    using FederalLookup = std::function<IFormManager*()>;

    QuorinProductInfo();
    ~QuorinProductInfo() override;

    void setModuleManager(CTaxModuleManager* host, FederalLookup federal = {});
    CTaxModuleManager* getModuleManager() const { return host_; }

    // For a type other than 0 the source code is read again from the settings.
    void setReturnType(int returnType) override;
    // Also saves the text in the per-user and the machine-wide settings.
    void setSourceCode(const xstring& sourceCode) override;
    // 1040 returns only: copy 1 of USWRESIDENCY has a value in F1040NR.
    bool is1040NR() override;
    // 1040 returns only: copy 1 of USF1040SS has a value in Print1040SS.
    bool is1040SS() override;
    // The type text, with "-SS" or "NR" for those 1040 returns.
    xstring getProductDisplayName() override;
    // The link texts of the step's three help-topic keys for the current
    // type (zero to three, in topic order); steps outside 1..7 give none.
    xarray<xstring>& getDefaultHelpTopics(int step) override;

    xstring readSourceCodeSetting() const;

private:
    bool federalFieldHasValue(const char* formName, const char* fieldName) const;

    CTaxModuleManager* host_ = nullptr;
    FederalLookup federal_;
};

}  // namespace Tax
