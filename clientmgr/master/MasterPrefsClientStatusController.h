// The Client Status tab: the practice's return and pay statuses, each edit
// and delete stored at once.
#pragma once

#include "clientmgr/master/MasterPrefsPageController.h"

namespace MasterPrefs {

class MasterPrefsClientStatusController final : public MasterPrefsPageController {
public:
    using MasterPrefsPageController::MasterPrefsPageController;

    int page() const override { return kClientStatus; }
    void initDataFrame(Html::DataFrameFields& out) override;
    void handleAction(const HtmlBrowser::PostedFields& posted, Html::DataFrameFields& out) override;

    // "New Return" and "Imported" are the statuses the program itself gives
    // returns: never renamed nor deleted (letter case ignored).
    static bool IsProtectedStatus(const std::string& name);

private:
    void onUpdateStatus(const HtmlBrowser::PostedFields& posted, Html::DataFrameFields& out);
};

}  // namespace MasterPrefs
