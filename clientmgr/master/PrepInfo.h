// The preparer information editor's program side: the page's first data
// frame for a new or stored preparer, the checks of a posted preparer, its
// store (added once, updated afterwards), an online preparer's rights and
// invitation, and the location look-up the page asks for.
#pragma once

#include <string>
#include <vector>

#include "html/browser/DataFrame.h"
#include "html/browser/PostedForm.h"

namespace MasterPrefs {

class IMasterPrefsServices;

// The editor's refusals, as the user reads them.
inline constexpr const char* kInvalidRbinText =
    "Invalid Republic Bank Identification Number entered. Please double-check the Republic Bank Identification "
    "Number entered.";
inline constexpr const char* kInvalidEfinText =
    "Invalid Electronic Filing Identification Number (EFIN). Please double-check the EFIN that has been entered.";
inline constexpr const char* kNameMissingText = "You must enter a name.";
inline constexpr const char* kNameInUseText = "Error: Preparer name is already in use. Preparer names must be unique.";
inline constexpr const char* kUpdateFailedText = "An error occurred while updating the preparer info.";

// Eight characters, each a letter, digit, blank, '-', '.' or ';'.
bool IsValidRbin(const std::string& rbin);
// A list for the page's choice boxes: a JSON array with an empty first entry.
std::string ListToJson(const std::vector<std::string>& list);

class PrepInfo {
public:
    // The online tabs show for an online practice's administrator.
    explicit PrepInfo(IMasterPrefsServices& services);

    void SetPrepKey(int key) { prepKey_ = key; }
    // The edited preparer's key; a new one's once it was stored.
    int GetPrepKey() const { return prepKey_; }
    void SetInitialFrame(const std::string& frame) { initialFrame_ = frame; }
    void SetShowOnlineTabs(bool show) { showOnlineTabs_ = show; }
    bool ShowsOnlineTabs() const { return showOnlineTabs_; }

    // The fields of the page's first data frame.
    void InitDataFrame(Html::DataFrameFields& out);
    // A posted form: true with a reply in `out` (the dialog stays), false
    // when the dialog is to close (saved, cancelled, an unknown form).
    bool DispatchAction(const HtmlBrowser::PostedFields& posted, Html::DataFrameFields& out);
    // The first failing check shows its message and names the field to
    // focus; true when the preparer may be stored.
    bool Validate(const HtmlBrowser::PostedFields& posted, std::string& focus);

private:
    bool OnUpdatePrep(const HtmlBrowser::PostedFields& posted, Html::DataFrameFields& out);
    bool OnGetLocation(const HtmlBrowser::PostedFields& posted, Html::DataFrameFields& out);
    void UpdateRights(const HtmlBrowser::PostedFields& posted);

    IMasterPrefsServices& services_;
    bool showOnlineTabs_ = false;
    std::string initialFrame_ = "framePrepInfo";
    int prepKey_ = -1;
};

}  // namespace MasterPrefs
