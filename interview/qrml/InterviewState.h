#pragma once

#include <string>

namespace Quorin {

// The current question as the page elements need it.
struct PageQuestion {
    std::string script;
    std::string name;
    // The image name of the question's alert type ("IDB_REDALERT"), if any.
    std::string alertType;
    // 1-based position of the module its form copy belongs to; 0 = none.
    int moduleIndex = 0;
};

// The interview as the mark-up processors see it: the role the program's
// interview manager plays for them. The built handlers read nothing of the
// interview yet; each later handler (titles with their bookmarks, the
// review elements, the interview's condition keywords) adds here the one
// operation it needs, so that this folder never includes the scripts.
class IInterviewState {
public:
    virtual ~IInterviewState() = default;

    // The current question; false while the interview is not active.
    virtual bool GetPageQuestion(PageQuestion& /*question*/) { return false; }
    // The bookmarks of the return: whether the question may be bookmarked,
    // and its bookmark's slot (1 to 20), 0 when it has none. The bookmark
    // list is not kept yet, so no question may be bookmarked.
    virtual bool CanBookmark(const PageQuestion& /*question*/) { return false; }
    virtual int FindBookmark(const PageQuestion& /*question*/) { return 0; }
    // Whether the tax summary dialog is open (alert titles then get no icon);
    // the program-wide flag a TaxSummaryOpenScope holds.
    virtual bool TaxSummaryOpen();
};

namespace detail {
inline bool& TaxSummaryOpenFlag()
{
    static bool open = false;
    return open;
}
}  // namespace detail

inline bool IInterviewState::TaxSummaryOpen()
{
    return detail::TaxSummaryOpenFlag();
}

// Marks the tax summary dialog open for the scope's life (user-interface
// thread only); the flag before it comes back at the end.
class TaxSummaryOpenScope {
public:
    TaxSummaryOpenScope() : before_(detail::TaxSummaryOpenFlag()) { detail::TaxSummaryOpenFlag() = true; }
    ~TaxSummaryOpenScope() { detail::TaxSummaryOpenFlag() = before_; }
    TaxSummaryOpenScope(const TaxSummaryOpenScope&) = delete;
    TaxSummaryOpenScope& operator=(const TaxSummaryOpenScope&) = delete;

private:
    bool before_;
};

}  // namespace Quorin
