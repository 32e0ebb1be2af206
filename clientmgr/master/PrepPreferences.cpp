/*
 * Carries the preferences between three cached records and one page. The constructor reads the
 * records into members, and DataFrame turns those members into page fields without changing them.
 * A post runs the other way: the attached states have a step of their own, then the rest of the
 * form replaces the members and UpdatePreferences merges them into freshly read records, so record
 * fields the page does not know survive. Two tables of keys and member pointers serve both
 * directions, which keeps the names sent and the names read alike.
 */
#include "clientmgr/master/PrepPreferences.h"

#include <algorithm>

#include "clientmgr/master/MasterPrefsPageController.h"
#include "clientmgr/master/MasterPrefsServices.h"
#include "foundation/log/ILogger.h"
#include "modules/product/ProductInfo.h"
#include "prepdata/prefs/LocalDataCache.h"
#include "prepdata/prefs/LocalDataFactory.h"

namespace MasterPrefs {

namespace {

const char* Flag(bool on)
{
    return on ? "true" : "false";
}

// The page's flags with the value each stands for, defaults or current.
struct FlagField {
    const char* key;
    bool PrepPreferenceValues::*member;
};
// Only boxes belong here, because a post is read by the presence of the key and not by its value.
// The two either-or choices, name order and opening view, post the name of the chosen side and are
// handled apart.
constexpr FlagField kCheckBoxes[] = {
    {"displayApptReminders", &PrepPreferenceValues::displayApptReminders},
    {"showClientPreview", &PrepPreferenceValues::showClientPreview},
    {"maskSSN", &PrepPreferenceValues::maskSSN},
    {"refreshClientList", &PrepPreferenceValues::refreshClientList},
    {"autoAttachStates", &PrepPreferenceValues::autoAttachStates},
    {"showQrdOffer", &PrepPreferenceValues::showQrdOffer},
    {"printCoverBasedOnOffset", &PrepPreferenceValues::printCoverBasedOnOffset},
    {"printCoverCentered", &PrepPreferenceValues::printCoverCentered},
    {"showRefundIndicator", &PrepPreferenceValues::showRefundIndicator},
    {"showPrepTips", &PrepPreferenceValues::showPrepTips},
    {"importNotes", &PrepPreferenceValues::importNotes},
};

struct TextField {
    const char* key;
    std::string PrepPreferenceValues::*member;
};
// Each of these keys is also in `kRequiredKeys`, so a form lacking one is refused before any value
// is replaced. A text added here needs the same entry there.
constexpr TextField kTexts[] = {
    {"appointmentColor", &PrepPreferenceValues::appointmentColor},
    {"birthdayColor", &PrepPreferenceValues::birthdayColor},
    {"eventColor", &PrepPreferenceValues::eventColor},
    {"apptStartTime", &PrepPreferenceValues::apptStartTime},
    {"apptEndTime", &PrepPreferenceValues::apptEndTime},
};

// What every OK of the page posts; a form without one of them is not the
// page's and stores nothing.
constexpr const char* kRequiredKeys[] = {"clientManagerSortSelection", "appointmentColor", "birthdayColor",
                                         "eventColor",                 "apptStartTime",    "apptEndTime",
                                         "displayClientName",          "openReturnDestination"};

// Serves the current values with an empty suffix and the defaults with "Default", so `maskSSN`
// goes out as "maskSSN" and "maskSSNDefault". Each either-or choice fills two keys with opposite
// flags: with `displayClientNameFirstLast` false, the first-last key says "false" and the
// last-first key "true".
void WriteValues(Html::DataFrameFields& out, const PrepPreferenceValues& values, const std::string& suffix)
{
    for (const TextField& text : kTexts) out[text.key + suffix] = values.*text.member;
    for (const FlagField& flag : kCheckBoxes) out[flag.key + suffix] = Flag(values.*flag.member);
    out["displayClientNameFirstLast" + suffix] = Flag(values.displayClientNameFirstLast);
    out["displayClientNameLastFirst" + suffix] = Flag(!values.displayClientNameFirstLast);
    out["openReturnDisplayForms" + suffix] = Flag(values.openReturnDisplayForms);
    out["openReturnDisplayQA" + suffix] = Flag(!values.openReturnDisplayForms);
}

std::string WithoutBlanks(std::string text)
{
    text.erase(std::remove(text.begin(), text.end(), ' '), text.end());
    return text;
}

// Table entries without a title cannot be offered by name and are left out; the rest keep the
// table's order.
std::vector<std::string> NamedColumns()
{
    std::vector<std::string> names;
    for (const Tax::ClientMgrColumnDef& entry : Tax::GetClientMgrColumnTable())
        if (!entry.title.empty()) names.push_back(entry.title);
    return names;
}

}  // namespace

// "New York" becomes "New_York". The grid sent to the page and the look-up in the post both use
// this, so a change here alters both sides of the exchange together.
std::string PrepPreferences::StateKey(const std::string& stateName)
{
    std::string key = stateName;
    std::replace(key.begin(), key.end(), ' ', '_');
    return key;
}

PrepPreferences::PrepPreferences(IMasterPrefsServices& services)
    : services_(services), apptTabHidden_(services.IsPrepOnline())
{
    const auto cache = Tax::CreateLocalDataMan(1, "PrepPreferences::PrepPreferences", false);
    Tax::ClientMgrPrefsRec clientMgr;
    cache->GetClientMgrPrefs(clientMgr);
    // The stored sort is an index into this list, so the names must be in place before it can
    // become a name. With three columns, 0 to 2 pick one, while 3 or -1 leaves `sortColumn_`
    // empty.
    for (const Tax::ClientMgrColumnRec& column : clientMgr.PrepPrefsClientMgrColumns) displayed_.push_back(column.Name);
    // A negative index reads as a large one: no sort column.
    if (static_cast<unsigned>(clientMgr.SortColumn) < displayed_.size())
        sortColumn_ = displayed_[static_cast<std::size_t>(clientMgr.SortColumn)];
    sortAscending_ = clientMgr.SortAscending != 0;
    values_.showClientPreview = clientMgr.ClientMgrPreview != 0;
    values_.maskSSN = clientMgr.ClientMgrMaskSSN != 0;
    values_.refreshClientList = clientMgr.ClientMgrAutoRefresh != 0;
    values_.displayClientNameFirstLast = clientMgr.ClientMgrFirstNameFirst != 0;

    Tax::ApptMgrPrefsRec appt;
    // The hidden tab is tested first, so the record is not even asked for in an online practice.
    // An empty stored text leaves the default standing, which spares the page a blank colour or
    // hour; the reminder flag has no empty state and is taken as it is.
    if (!apptTabHidden_ && cache->GetApptMgrPrefs(appt)) {
        // "Pale Green" as stored by older programs is the page's "PaleGreen".
        if (!appt.apptColor.empty()) values_.appointmentColor = WithoutBlanks(appt.apptColor);
        if (!appt.birthdayColor.empty()) values_.birthdayColor = WithoutBlanks(appt.birthdayColor);
        if (!appt.genEventColor.empty()) values_.eventColor = WithoutBlanks(appt.genEventColor);
        if (!appt.startTime.empty()) values_.apptStartTime = appt.startTime;
        if (!appt.endTime.empty()) values_.apptEndTime = appt.endTime;
        values_.displayApptReminders = appt.showReminders;
    }

    Tax::PrepPrefsRec prep;
    // Without a record the defaults of `PrepPreferenceValues` stay and no state counts as
    // attached.
    if (cache->GetPrepPrefs(prep)) {
        // Only 2 means the forms view; any other number, 0 included, reads as the question view
        // and is stored as 1 by the next OK.
        values_.openReturnDisplayForms = prep.InitialReturnView == 2;
        values_.showRefundIndicator = prep.RefundOweIndicator != 0;
        values_.showQrdOffer = prep.ShowQRDOffer != 0;
        values_.showPrepTips = prep.ShowTips != 0;
        values_.printCoverBasedOnOffset = prep.PrintOffsetCoverSheet != 0;
        values_.printCoverCentered = prep.CenterPrepCoverSheet != 0;
        values_.importNotes = prep.ImportClientNotes != 0;
        values_.autoAttachStates = prep.StateAutoAttach != 0;
        // Holds abbreviations, as the record does, for the look-ups in DataFrame. A post gathers
        // its choice in `chosenStates_` and leaves this set alone.
        autoAttachStates_.insert(prep.AutoAttachStates.begin(), prep.AutoAttachStates.end());
    }
}

// Only the hidden appointment tab is redirected; any other index is kept unchecked. It has to be
// called before DataFrame, which copies the result into the page's fields.
void PrepPreferences::SetInitialFrame(int tab)
{
    initialFrame_ = tab == kAppointmentTab && apptTabHidden_ ? kClientManagerTab : tab;
}

Html::DataFrameFields PrepPreferences::DataFrame() const
{
    Html::DataFrameFields out;
    out["initialFrame"] = std::to_string(initialFrame_);
    out["hideApptMgr"] = apptTabHidden_ ? "1" : "0";

    const std::vector<Tax::ClientMgrColumnDef> table = Tax::GetClientMgrColumnTable();
    std::vector<std::string> named = NamedColumns();
    std::vector<std::string> sortedNames = named;
    std::sort(sortedNames.begin(), sortedNames.end());
    std::vector<std::string> hidden;
    // The hidden list is every titled column not displayed, in alphabetical order, while the
    // displayed list keeps the preparer's own order. With titles C, A, B and only A displayed,
    // this gives B, C. A displayed name the table no longer has still stays in the displayed list.
    for (const std::string& name : sortedNames)
        if (std::find(displayed_.begin(), displayed_.end(), name) == displayed_.end()) hidden.push_back(name);
    out["displayColumnsItems"] = Html::DataFrameList(displayed_);
    out["notDisplayColumnsItems"] = Html::DataFrameList(hidden);
    // Name and direction travel as one text, which ReadPostedPreferences takes apart by the same
    // suffixes. Without a sort column the key is not sent at all.
    if (!sortColumn_.empty())
        out["clientManagerSortSelectedItem"] = sortColumn_ + (sortAscending_ ? kAscendingSuffix : kDescendingSuffix);

    WriteValues(out, values_, "");

    // The states three to a row, read down the columns; a row without a third
    // state gets an empty cell.
    const Tax::xarray<Tax::xstring> states = Tax::AllStateNames();
    const std::size_t n = states.size();
    // Adding 0.8 before cutting off the fraction rounds a third up to whole rows: 48 states give
    // 16.8 and so 16 rows, 49 give 17.13 and 50 give 17.47, both 17.
    const std::size_t rows = static_cast<std::size_t>(static_cast<double>(n) / 3 + 0.8);
    std::vector<std::string> grid;
    std::vector<std::string> attached;
    // The page knows a state by its key, the record by its abbreviation, so membership is tested
    // with one and reported with the other.
    auto addState = [&](const std::string& name) {
        grid.push_back(StateKey(name));
        if (autoAttachStates_.count(Tax::StateAbbreviation(name.c_str())) != 0) attached.push_back(StateKey(name));
    };
    // With 50 names and 17 rows, row 0 takes names 0, 17 and 34. Row 16 takes 16 and 33, and as 50
    // is past the end it gets "nostate16"; the row number keeps such filler cells distinct.
    for (std::size_t r = 0; r < rows; ++r) {
        if (r < n) addState(states[r]);
        if (r + rows < n) addState(states[r + rows]);
        if (r + 2 * rows < n)
            addState(states[r + 2 * rows]);
        else
            grid.push_back("nostate" + std::to_string(r));
    }
    out["stateGrid"] = Html::DataFrameList(grid);
    out["attachedStates"] = Html::DataFrameList(attached);

    // The default lists come from the table alone, so they do not depend on what is stored: shown
    // columns in table order, the others sorted.
    std::vector<std::string> defaultShown;
    std::vector<std::string> defaultHidden;
    for (const Tax::ClientMgrColumnDef& entry : table)
        if (!entry.title.empty() && entry.shownByDefault != 0) defaultShown.push_back(entry.title);
    for (const std::string& name : sortedNames)
        if (std::find(defaultShown.begin(), defaultShown.end(), name) == defaultShown.end())
            defaultHidden.push_back(name);
    out["displayColumnsItemsDefault"] = Html::DataFrameList(defaultShown);
    out["notDisplayColumnsItemsDefault"] = Html::DataFrameList(defaultHidden);
    // A newly made set of values is the set of defaults. Sending it along lets the page reset
    // itself without a second post.
    WriteValues(out, PrepPreferenceValues{}, "Default");
    return out;
}

bool PrepPreferences::OnPost(const HtmlBrowser::PostedFields& posted)
{
    OnSaveAutoAttachStates(posted);
    if (HasPosted(posted, "cancel")) return false;
    return ReadPostedPreferences(posted);
}

void PrepPreferences::OnSaveAutoAttachStates(const HtmlBrowser::PostedFields& posted)
{
    statesChanged_ = false;
    chosenStates_.clear();
    // Anything but the exact text "true" leaves the stored states alone. The flag and the list
    // were cleared first, so nothing is left from an earlier call.
    if (PostedText(posted, "saveAutoAttachStates") != "true") return;
    statesChanged_ = true;
    // The state names drive the search, not the posted keys, so unknown keys are ignored and the
    // result follows the order of the names. With no state ticked the list is empty, and since
    // `statesChanged_` is set that empty list is stored, which clears the choice.
    for (const Tax::xstring& name : Tax::AllStateNames())
        if (PostedText(posted, StateKey(name)) == "true") chosenStates_.push_back(Tax::StateAbbreviation(name.c_str()));
    UpdateAutoAttachStates();
}

void PrepPreferences::UpdateAutoAttachStates()
{
    if (!statesChanged_) return;
    const auto cache = Tax::CreateLocalDataMan(2, "PrepPreferences::UpdateAutoAttachStates", false);
    Tax::PrepPrefsRec prep;
    // The whole record is read before one field is replaced, so that saving it does not reset the
    // preparer's other options. UpdatePreferences likewise leaves `AutoAttachStates` as it finds
    // it.
    cache->GetPrepPrefs(prep);
    prep.AutoAttachStates = chosenStates_;
    cache->SavePrepPrefs(prep);
}

bool PrepPreferences::ReadPostedPreferences(const HtmlBrowser::PostedFields& posted)
{
    // All keys are checked before the first member changes, so a refused form leaves the sort, the
    // columns and the options as they were.
    for (const char* key : kRequiredKeys) {
        if (!HasPosted(posted, key)) {
            Tax::Log(2, (std::string("PrepPreferences::ReadPostedPreferences the form lacks ") + key).c_str());
            return false;
        }
    }
    const std::string selection = PostedText(posted, "clientManagerSortSelection");
    // "Name - Ascending" has the suffix at position 4, so "Name" is the column. The ascending
    // suffix is looked for first and decides when both occur.
    if (const auto at = selection.find(kAscendingSuffix); at != std::string::npos) {
        sortAscending_ = true;
        sortColumn_ = selection.substr(0, at);
    } else if (const auto down = selection.find(kDescendingSuffix); down != std::string::npos) {
        sortAscending_ = false;
        sortColumn_ = selection.substr(0, down);
    } else {
        // Without a suffix the whole text is taken as the column and the sort is descending; an
        // empty selection gives no sort column.
        sortAscending_ = false;
        sortColumn_ = selection;
    }

    displayed_.clear();
    const std::size_t limit = Tax::GetClientMgrColumnTable().size();
    // The columns are numbered from 0 without gaps, and the first missing number ends the list:
    // displayColumn0, 1 and 3 give two columns. The table's size caps the count however many are
    // posted.
    for (std::size_t i = 0; i < limit; ++i) {
        const std::string key = "displayColumn" + std::to_string(i);
        if (!HasPosted(posted, key)) break;
        displayed_.push_back(PostedText(posted, key));
    }

    for (const TextField& text : kTexts) values_.*text.member = PostedText(posted, text.key);
    for (const FlagField& flag : kCheckBoxes) values_.*flag.member = HasPosted(posted, flag.key);
    values_.displayClientNameFirstLast = PostedText(posted, "displayClientName") == "displayClientNameFirstLast";
    values_.openReturnDisplayForms = PostedText(posted, "openReturnDestination") == "openReturnDisplayForms";
    // Must be set before UpdatePreferences runs, as GetColumnWidth reads it while the columns are
    // rebuilt.
    resetPressed_ = HasPosted(posted, "resetButtonPressed");
    UpdatePreferences();
    return true;
}

int PrepPreferences::GetColumnWidth(const std::string& name, const std::vector<Tax::ClientMgrColumnRec>& previous) const
{
    // A column stored 120 wide whose table width is 80 stays at 120, but goes back to 80 after a
    // reset. The first entry of that name counts.
    if (!resetPressed_)
        for (const Tax::ClientMgrColumnRec& column : previous)
            if (column.Name == name) return column.Width;
    for (const Tax::ClientMgrColumnDef& entry : Tax::GetClientMgrColumnTable())
        if (!entry.title.empty() && entry.title == name) return entry.width;
    return 40;
}

void PrepPreferences::UpdatePreferences()
{
    const auto cache = Tax::CreateLocalDataMan(2, "PrepPreferences::UpdatePreferences", false);
    Tax::ClientMgrPrefsRec clientMgr;
    cache->GetClientMgrPrefs(clientMgr);
    // Copied before the list is cleared, because the old widths are needed while the new list is
    // built.
    const std::vector<Tax::ClientMgrColumnRec> previous = clientMgr.PrepPrefsClientMgrColumns;
    clientMgr.PrepPrefsClientMgrColumns.clear();
    // Stands when the sort column is empty or no longer displayed, so the first column is then the
    // sort column.
    clientMgr.SortColumn = 0;
    bool sortFound = false;
    for (std::size_t i = 0; i < displayed_.size(); ++i) {
        Tax::ClientMgrColumnRec column;
        // The order counts from 1 but `SortColumn` from 0: the third column has order 3 and, if
        // sorted by, index 2. If a name occurs twice, `sortFound` keeps the first index.
        column.ColumnOrder = static_cast<int>(i) + 1;
        column.Name = displayed_[i];
        column.Width = GetColumnWidth(displayed_[i], previous);
        clientMgr.PrepPrefsClientMgrColumns.push_back(column);
        if (!sortFound && displayed_[i] == sortColumn_) {
            clientMgr.SortColumn = static_cast<int>(i);
            sortFound = true;
        }
    }
    clientMgr.SortAscending = sortAscending_ ? 1 : 0;
    clientMgr.ClientMgrPreview = values_.showClientPreview ? 1 : 0;
    clientMgr.ClientMgrMaskSSN = values_.maskSSN ? 1 : 0;
    clientMgr.ClientMgrAutoRefresh = values_.refreshClientList ? 1 : 0;
    clientMgr.ClientMgrFirstNameFirst = values_.displayClientNameFirstLast ? 1 : 0;
    cache->SaveClientMgrPrefs(clientMgr);

    if (!apptTabHidden_) {
        Tax::ApptMgrPrefsRec appt;
        cache->GetApptMgrPrefs(appt);
        appt.apptColor = values_.appointmentColor;
        appt.birthdayColor = values_.birthdayColor;
        appt.genEventColor = values_.eventColor;
        appt.startTime = values_.apptStartTime;
        appt.endTime = values_.apptEndTime;
        appt.showReminders = values_.displayApptReminders;
        cache->SaveApptMgrPrefs(appt);
    }

    Tax::PrepPrefsRec prep;
    // Read again so that the fields not set below, the attached states among them, are saved back
    // as they were.
    cache->GetPrepPrefs(prep);
    prep.InitialReturnView = values_.openReturnDisplayForms ? 2 : 1;
    prep.RefundOweIndicator = values_.showRefundIndicator ? 1 : 0;
    prep.ShowQRDOffer = values_.showQrdOffer ? 1 : 0;
    prep.ShowTips = values_.showPrepTips ? 1 : 0;
    prep.PrintOffsetCoverSheet = values_.printCoverBasedOnOffset ? 1 : 0;
    prep.CenterPrepCoverSheet = values_.printCoverCentered ? 1 : 0;
    prep.ImportClientNotes = values_.importNotes ? 1 : 0;
    prep.StateAutoAttach = values_.autoAttachStates ? 1 : 0;
    cache->SavePrepPrefs(prep);

    // The saves above go to the cache; this one call passes it on to the store for all the records
    // together.
    if (!Tax::SaveLocalDataCacheToStore("PrepPreferences::UpdatePreferences"))
        Tax::Log(2, "PrepPreferences::UpdatePreferences the preferences could not be stored");
}

}  // namespace MasterPrefs
