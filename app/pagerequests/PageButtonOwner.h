// The one interface every owner of page buttons implements (see the table
// in PageButtons.h). `Page` is the page that asked: the program's main view,
// a fake in the tests.
#pragma once

#include <string>

namespace PageRequests {

template <class Page>
class IPageButtonOwner {
public:
    virtual ~IPageButtonOwner() = default;

    // A button of one of the owner's rows: `name` as the row spells it, the
    // script text the page gave with it.
    virtual void OnPageButton(Page& page, const std::string& name, const std::string& script) = 0;
};

}  // namespace PageRequests
