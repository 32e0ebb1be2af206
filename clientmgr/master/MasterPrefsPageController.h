// One tab of the master information dialog on the program's side: the fields
// that start its page and the actions its page posts. Controllers read the
// stores afresh for each call and keep no master data between posts.
#pragma once

#include <string>

#include "html/browser/DataFrame.h"
#include "html/browser/PostedForm.h"

namespace MasterPrefs {

class IMasterPrefsServices;

// The six tabs, by the index the page, the openers and the menus use.
enum Page { kPractice = 0, kPreparers = 1, kClientStatus = 2, kSecurity = 3, kDirectories = 4, kGeneral = 5 };
inline constexpr int kPageCount = 6;

// What names a tab in the page and in the program.
struct PageInfo {
    int index;
    const char* frameId;        // the tab's frame in the main page
    const char* postedName;     // "page" of its posts
    int pageResource;           // the tab's HTML fragment
    int scriptResource;         // its script object; 0 for none
    const char* dataFrameFile;  // the page file its posts show
    const char* includeMarker;  // replaced in the main page by the fragment
};
const PageInfo& InfoOf(int page);
// The tab whose posts carry this "page" value; null for none.
const PageInfo* FindPostedPage(const std::string& postedName);

// The rights behind the page's sections.
namespace Right {
inline constexpr int kAdmin = 0;
inline constexpr int kEditPractice = 9;
inline constexpr int kEditClientStatus = 10;
inline constexpr int kModifyDirs = 11;
inline constexpr int kChangeFiling = 12;
inline constexpr int kChangeMisc = 13;
inline constexpr int kChangeCalc = 14;
inline constexpr int kEditPrep = 15;
}  // namespace Right

class MasterPrefsPageController {
public:
    explicit MasterPrefsPageController(IMasterPrefsServices& services) : services_(services) {}
    virtual ~MasterPrefsPageController() = default;
    MasterPrefsPageController(const MasterPrefsPageController&) = delete;
    MasterPrefsPageController& operator=(const MasterPrefsPageController&) = delete;

    virtual int page() const = 0;
    // The fields of the page's first data frame ("action" "InitDataFrame").
    virtual void initDataFrame(Html::DataFrameFields& out) = 0;
    // A post of the page; an action the tab does not know answers nothing
    // (the frame's "Empty" body, which the script ignores).
    virtual void handleAction(const HtmlBrowser::PostedFields& posted, Html::DataFrameFields& out) = 0;

protected:
    IMasterPrefsServices& services() { return services_; }

private:
    IMasterPrefsServices& services_;
};

// A posted field's text; empty when it is missing.
std::string PostedText(const HtmlBrowser::PostedFields& posted, const std::string& name);
bool HasPosted(const HtmlBrowser::PostedFields& posted, const std::string& name);
// A posted decimal number as the page's forms send ids: leading blanks and a
// sign allowed, digits up to the first other character; no digits is 0,
// beyond the int range is 0.
int PostedNumber(const HtmlBrowser::PostedFields& posted, const std::string& name);

}  // namespace MasterPrefs
