// Page buttons to their owners: the table's row of a name (PageButtons.h)
// names its owner role, and the owner registered for that role answers.
// The router decides only; what the user is told of a row whose owner is
// missing, and the log of a name of no row, is the caller's.
#pragma once

#include <array>
#include <cstddef>
#include <string>

#include "app/pagerequests/PageButtonOwner.h"
#include "app/pagerequests/PageButtons.h"

namespace PageRequests {

// What became of a button.
enum class ButtonOutcome {
    Answered,      // its row's owner answered it
    NotAvailable,  // its row's owner is not registered: the row waits for it
    NoRow,         // no row names it
};

struct ButtonRoute {
    ButtonOutcome outcome = ButtonOutcome::NoRow;
    // The row of the name; null for NoRow.
    const ButtonRow* row = nullptr;
};

template <class Page>
class PageButtonRouter {
public:
    // The owner answers every row of its role from now on; it must outlive
    // the router or be taken away again (null).
    void Register(ButtonRole role, IPageButtonOwner<Page>* owner) { owners_[Index(role)] = owner; }
    bool IsRegistered(ButtonRole role) const { return owners_[Index(role)] != nullptr; }

    ButtonRoute Route(Page& page, const std::string& name, const std::string& script) const
    {
        const ButtonMatch match = FindButton(name);
        if (match.row == nullptr) return {ButtonOutcome::NoRow, nullptr};
        IPageButtonOwner<Page>* owner = owners_[Index(match.row->owner)];
        if (owner == nullptr) return {ButtonOutcome::NotAvailable, match.row};
        owner->OnPageButton(page, match.name, script);
        return {ButtonOutcome::Answered, match.row};
    }

private:
    static std::size_t Index(ButtonRole role) { return static_cast<std::size_t>(role); }

    std::array<IPageButtonOwner<Page>*, kButtonRoleCount> owners_{};
};

}  // namespace PageRequests
