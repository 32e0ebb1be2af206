// The preparer preferences' program side: the client manager's columns and
// sort, the appointment calendar's colours, hours and reminders, and the
// preparer's own options with the states attached to new returns. The
// records are read once when it is made and stored once, after the page's
// OK; the page's one post is handed to `OnPost`.
#pragma once

#include <set>
#include <string>
#include <vector>

#include "html/browser/DataFrame.h"
#include "html/browser/PostedForm.h"
#include "practice/records/PreferenceRecords.h"

namespace MasterPrefs {

class IMasterPrefsServices;

// The page's tabs, by the index the opener names.
enum PrefsTab { kClientManagerTab = 0, kAppointmentTab = 1, kMiscellaneousTab = 2 };

// The page's options, each with the default Reset Defaults gives it.
struct PrepPreferenceValues {
    std::string appointmentColor = "PaleGreen";
    std::string birthdayColor = "Orange";
    std::string eventColor = "LightBlue";
    std::string apptStartTime = "8:00am";
    std::string apptEndTime = "5:00pm";
    bool displayApptReminders = true;
    bool showClientPreview = true;
    bool maskSSN = true;
    // The record starts with the refresh on; the page's default is off.
    bool refreshClientList = false;
    bool displayClientNameFirstLast = true;
    bool openReturnDisplayForms = true;
    bool autoAttachStates = false;
    bool showQrdOffer = true;
    bool printCoverBasedOnOffset = false;
    bool printCoverCentered = true;
    bool showRefundIndicator = true;
    bool showPrepTips = true;
    bool importNotes = false;
};

class PrepPreferences {
public:
    // Reads the three preference records from the run's cache. An online
    // practice keeps no appointment preferences: that tab is hidden and its
    // record neither read nor written.
    explicit PrepPreferences(IMasterPrefsServices& services);
    virtual ~PrepPreferences() = default;

    // 1 (the appointments) becomes 0 while that tab is hidden.
    void SetInitialFrame(int tab);
    int InitialFrame() const { return initialFrame_; }
    bool IsApptTabHidden() const { return apptTabHidden_; }

    // The page's data frame: the values, the column lists, the states grid
    // and every default.
    Html::DataFrameFields DataFrame() const;

    // The page's one post: true when it was OK (everything stored), false
    // for Cancel or a form the page never sends (nothing stored).
    bool OnPost(const HtmlBrowser::PostedFields& posted);

    // The steps of a post, in the order OnPost runs them.
    void OnSaveAutoAttachStates(const HtmlBrowser::PostedFields& posted);
    bool ReadPostedPreferences(const HtmlBrowser::PostedFields& posted);
    virtual void UpdateAutoAttachStates();
    virtual void UpdatePreferences();

    // Unless Reset Defaults was pressed a column keeps its width; else, or
    // for a column new to the list, the table's width; 40 for a name the
    // table lacks.
    int GetColumnWidth(const std::string& name, const std::vector<Tax::ClientMgrColumnRec>& previous) const;

    const std::vector<std::string>& DisplayedColumns() const { return displayed_; }
    const std::string& SortColumn() const { return sortColumn_; }
    bool SortAscending() const { return sortAscending_; }
    const PrepPreferenceValues& Values() const { return values_; }

    // A state's key on the page: its name with blanks as '_'.
    static std::string StateKey(const std::string& stateName);

private:
    IMasterPrefsServices& services_;
    int initialFrame_ = kClientManagerTab;
    bool apptTabHidden_ = false;
    std::string sortColumn_;
    bool sortAscending_ = true;
    std::vector<std::string> displayed_;
    PrepPreferenceValues values_;
    bool statesChanged_ = false;
    std::set<std::string> autoAttachStates_;
    std::vector<std::string> chosenStates_;
    bool resetPressed_ = false;
};

// The sort choices' suffixes.
inline constexpr const char* kAscendingSuffix = " - Ascending";
inline constexpr const char* kDescendingSuffix = " - Descending";

}  // namespace MasterPrefs
