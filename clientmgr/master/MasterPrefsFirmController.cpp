/*
 * Answers the Practice tab: the practice id and the firm's locations, one of which is shown in
 * full at a time. initDataFrame sends the lists and the first location, and handleAction then
 * serves the posts that fetch, delete or store a location. getLocData and setLocData carry a
 * location between the store and the page through one shared field table. Both open their own
 * store, so no location is kept in the controller between posts.
 */
#include "clientmgr/master/MasterPrefsFirmController.h"

#include <vector>

#include "clientmgr/master/MasterPrefsServices.h"
#include "foundation/strings/StrHelpers.h"
#include "practice/records/FirmRecords.h"
#include "prepdata/master/MasterDataFactory.h"

namespace MasterPrefs {

namespace {

// The location's members and the page's fields, in one place for the
// reading and the storing direction (SE, IsDefault and the id apart).
struct LocationText {
    const char* field;
    std::string Tax::FirmLocationRec::*member;
};
// Each row works both ways: for City, getLocData copies location.City into "PrepLocation_City",
// and setLocData copies the posted "PrepLocation_City" back into location.City. A field added here
// is therefore shown and stored without further code.
constexpr LocationText kLocationTexts[] = {
    {"PrepLocation_Name", &Tax::FirmLocationRec::FirmName},
    {"PrepLocation_EIN", &Tax::FirmLocationRec::EIN},
    {"PrepLocation_Addr1", &Tax::FirmLocationRec::Addr1},
    {"PrepLocation_Addr2", &Tax::FirmLocationRec::Addr2},
    {"PrepLocation_City", &Tax::FirmLocationRec::City},
    {"PrepLocation_State", &Tax::FirmLocationRec::State},
    {"PrepLocation_Zip", &Tax::FirmLocationRec::Zip},
    {"PrepLocation_Country", &Tax::FirmLocationRec::ForeignCountry},
    {"PrepLocation_Province", &Tax::FirmLocationRec::ForeignProvince},
    {"PrepLocation_PostalCode", &Tax::FirmLocationRec::ForeignPostalCode},
    {"PrepLocation_Phone1", &Tax::FirmLocationRec::Phone1},
    {"PrepLocation_Phone2", &Tax::FirmLocationRec::Phone2},
    {"PrepLocation_ForeignPhone", &Tax::FirmLocationRec::ForeignPhone},
    {"PrepLocation_Fax", &Tax::FirmLocationRec::Fax},
};

// State names and values both get the blank entry, so positions still match: "", "Ohio" beside "",
// "OH". The list is taken by value, which leaves the caller's own unchanged.
std::vector<std::string> WithEmptyFirst(std::vector<std::string> list)
{
    list.insert(list.begin(), std::string());
    return list;
}

}  // namespace

void MasterPrefsFirmController::initDataFrame(Html::DataFrameFields& out)
{
    out["action"] = "InitDataFrame";
    out["IsPrepOnline"] = Html::DataFrameFlag(services().IsPrepOnline());
    std::vector<Tax::FirmLocationRec> locations;
    // Kept outside the block so that the store is closed before getLocData opens another one at
    // the end.
    bool listed = false;
    {
        const auto store = Tax::CreateMasterDataMan(1, "MasterPrefsFirmController::initDataFrame", false);
        Tax::FirmRec firm;
        out["PrepPracticeID"] = store->GetFirm(firm) ? firm.PracticeID : std::string();
        listed = store->GetFirmLocationList(locations);
    }
    std::vector<std::string> names;
    std::vector<std::string> ids;
    if (listed)
        for (const Tax::FirmLocationRec& location : locations) {
            names.push_back(location.FirmName);
            ids.push_back(std::to_string(location.LocationID));
        }
    out["LocationList"] = Html::DataFrameList(names);
    out["LocationIDList"] = Html::DataFrameList(ids);
    out["CountriesList"] = Html::DataFrameList(WithEmptyFirst(services().NamedChoices("PrepForeignCountry").labels));
    const ChoiceList states = services().NamedChoices("PrepState");
    out["StateNames"] = Html::DataFrameList(WithEmptyFirst(states.labels));
    out["StateValues"] = Html::DataFrameList(WithEmptyFirst(states.values));
    // Without a location to show, -1 is asked for, the id setLocData treats as a new location.
    getLocData(listed && !locations.empty() ? locations.front().LocationID : -1, out);
}

void MasterPrefsFirmController::getLocData(int locationId, Html::DataFrameFields& out)
{
    Tax::FirmLocationRec location;
    // A failed read is replaced by a fresh record, so no half-filled location reaches the page.
    // The id sent back is then the fresh record's, not the requested one.
    if (!Tax::CreateMasterDataMan(1, "MasterPrefsFirmController::getLocData", false)->GetFirmLocation(locationId, location))
        location = Tax::FirmLocationRec();
    out["PrepLocation_ID"] = std::to_string(location.LocationID);
    out["PrepLocation_IsDefault"] = Html::DataFrameFlag(location.IsDefault);
    out["PrepLocation_SE"] = std::to_string(location.SE);
    for (const LocationText& text : kLocationTexts) out[text.field] = location.*text.member;
}

// Does not check the right itself: both callers ask for kEditPractice first, and a new caller must
// do the same. The record is built from the post alone; nothing is merged in from the stored
// location here.
int MasterPrefsFirmController::setLocData(const HtmlBrowser::PostedFields& posted)
{
    Tax::FirmLocationRec location;
    location.LocationID = PostedNumber(posted, "PrepLocation_ID");
    location.IsDefault = PostedText(posted, "PrepLocation_IsDefault") == "1";
    // Stored as 0 or 1 only: a posted 2 becomes 1.
    location.SE = PostedNumber(posted, "PrepLocation_SE") != 0 ? 1 : 0;
    for (const LocationText& text : kLocationTexts) location.*text.member = PostedText(posted, text.field);
    const auto store = Tax::CreateMasterDataMan(2, "MasterPrefsFirmController::setLocData", false);
    if (location.LocationID == -1)
        store->AddFirmLocation(location);
    else
        store->UpdateFirmLocation(location.LocationID, location);
    // Read from the record after the store has handled it, so that an added location can return
    // its new id in place of -1.
    return location.LocationID;
}

// Each handler sets the answer's action itself; a post with another action leaves the answer
// untouched.
void MasterPrefsFirmController::handleAction(const HtmlBrowser::PostedFields& posted, Html::DataFrameFields& out)
{
    const std::string action = PostedText(posted, "action");
    if (action == "UpdateSettings")
        onUpdateSettings(posted, out);
    else if (action == "GetLocation")
        onGetLocation(posted, out);
    else if (action == "UpdateLocation")
        onUpdateLocation(posted, out);
}

void MasterPrefsFirmController::onUpdateSettings(const HtmlBrowser::PostedFields& posted, Html::DataFrameFields& out)
{
    // A page without the right posts no practice fields; the right is asked
    // again here all the same.
    if (!services().CheckRight(Right::kEditPractice, false)) return;
    // Only the offline edition stores the practice id. The firm is read first so that its other
    // members are written back as they were; if that read fails, the firm is not saved, but the
    // location below still is.
    if (!services().IsPrepOnline()) {
        const auto store = Tax::CreateMasterDataMan(2, "MasterPrefsFirmController::onUpdateSettings", false);
        Tax::FirmRec firm;
        if (store->GetFirm(firm)) {
            firm.PracticeID = StrTrimmed(PostedText(posted, "PrepPracticeID"));
            store->SaveFirm(firm);
        }
    }
    // A new location's id goes back to the page: a second save (the setup
    // wizard saves on leaving the step and again on Close) updates it
    // instead of adding another.
    out["action"] = "UpdateSettings";
    out["PrepLocation_ID"] = std::to_string(setLocData(posted));
}

void MasterPrefsFirmController::onGetLocation(const HtmlBrowser::PostedFields& posted, Html::DataFrameFields& out)
{
    out["action"] = "GetLocation";
    const int id = PostedNumber(posted, "GetLocation_ID");
    // A delete answers with the action alone and no location fields. Fetching a location asks for
    // no right; deleting one does.
    if (PostedText(posted, "GetLocation_Delete") == "1") {
        if (services().CheckRight(Right::kEditPractice, false))
            Tax::CreateMasterDataMan(2, "MasterPrefsFirmController::onGetLocation", false)->DeleteFirmLocation(id);
        return;
    }
    getLocData(id, out);
}

void MasterPrefsFirmController::onUpdateLocation(const HtmlBrowser::PostedFields& posted, Html::DataFrameFields& out)
{
    // Checked before anything is put into the answer, so a refusal adds neither action nor id.
    if (!services().CheckRight(Right::kEditPractice, false)) return;
    out["action"] = "UpdateLocation";
    out["locationID"] = std::to_string(setLocData(posted));
}

}  // namespace MasterPrefs
