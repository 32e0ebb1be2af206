// The Practice tab: the practice id and the practice's first location (name,
// EIN, self-employed mark, address, contact numbers); also the single-location
// reads, deletes and stores a location editor posts.
#pragma once

#include "clientmgr/master/MasterPrefsPageController.h"

namespace MasterPrefs {

class MasterPrefsFirmController final : public MasterPrefsPageController {
public:
    using MasterPrefsPageController::MasterPrefsPageController;

    int page() const override { return kPractice; }
    void initDataFrame(Html::DataFrameFields& out) override;
    void handleAction(const HtmlBrowser::PostedFields& posted, Html::DataFrameFields& out) override;

private:
    // The location's fields; a location that cannot be read gives the
    // fields of a new one (id -1, the default location).
    void getLocData(int locationId, Html::DataFrameFields& out);
    // Stores the posted location (id -1 adds it); its id afterwards, -1 when
    // an add failed.
    int setLocData(const HtmlBrowser::PostedFields& posted);
    void onUpdateSettings(const HtmlBrowser::PostedFields& posted, Html::DataFrameFields& out);
    void onGetLocation(const HtmlBrowser::PostedFields& posted, Html::DataFrameFields& out);
    void onUpdateLocation(const HtmlBrowser::PostedFields& posted, Html::DataFrameFields& out);
};

}  // namespace MasterPrefs
