// The General tab: the firm-wide filing and printing, miscellaneous
// (invoices) and calculation options every new return receives, each
// section stored only with its own right.
#pragma once

#include "clientmgr/master/MasterPrefsPageController.h"

namespace MasterPrefs {

class MasterPrefsGeneralController final : public MasterPrefsPageController {
public:
    using MasterPrefsPageController::MasterPrefsPageController;

    int page() const override { return kGeneral; }
    void initDataFrame(Html::DataFrameFields& out) override;
    void handleAction(const HtmlBrowser::PostedFields& posted, Html::DataFrameFields& out) override;

private:
    void onUpdateSettings(const HtmlBrowser::PostedFields& posted);
};

}  // namespace MasterPrefs
