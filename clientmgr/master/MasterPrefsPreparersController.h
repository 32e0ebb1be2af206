// The Preparers tab: the practice's preparers listed, opened in the preparer
// editor, deleted (local) or deactivated and activated again (online), and
// the login's default preparer (local).
#pragma once

#include <vector>

#include "clientmgr/master/MasterPrefsPageController.h"
#include "practice/records/PreparerRecords.h"

namespace MasterPrefs {

// The refusals of the Deactivate link.
inline constexpr const char* kCannotDeactivateSelfText = "You cannot deactivate yourself.";
inline constexpr const char* kCannotDeactivateOwnerText = "You cannot deactivate the Practice Owner.";

class MasterPrefsPreparersController final : public MasterPrefsPageController {
public:
    using MasterPrefsPageController::MasterPrefsPageController;

    int page() const override { return kPreparers; }
    void initDataFrame(Html::DataFrameFields& out) override;
    void handleAction(const HtmlBrowser::PostedFields& posted, Html::DataFrameFields& out) override;

    // The status an online preparer's row shows.
    static std::string StatusText(const Tax::PreparerRec& preparer);

private:
    void writeFields(Html::DataFrameFields& out, const char* action, const std::string& caller);
    void writePrepList(const std::vector<Tax::PreparerRec>& preparers, Html::DataFrameFields& out);
    void onEditPreparer(const HtmlBrowser::PostedFields& posted);
    void onUpdateSettings(const HtmlBrowser::PostedFields& posted);
};

}  // namespace MasterPrefs
