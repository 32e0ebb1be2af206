#include "app/frame/PageCalendarHost.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "interview/pages/qrml/QRMLInterviewBrowser.h"
#include "tests/support/QtApp.h"

namespace {

// The host the program installed before any page: it answers for the pages.
class OuterHost : public IControlsHost {
public:
    bool IsCalendarEnabled() override { return true; }
    std::string ProductType() override { return "outer"; }
};

// Views go in any order (a new return makes its view before the old one is
// gone): whichever page host leaves, the one installed is alive, and the
// last one out puts the program's host back.
TEST(PageCalendarHost, PagesLeavingInAnyOrderKeepALiveHostInstalled)
{
    TestSupport::EnsureQtApplication();
    struct Case {
        const char* name;
        std::vector<int> leaving;  // positions in making order
    };
    const Case cases[] = {
        {"the older page leaves first", {0, 1, 2}},
        {"the newest page leaves first", {2, 1, 0}},
        {"the middle page leaves first", {1, 0, 2}},
    };
    for (const Case& c : cases) {
        OuterHost outer;
        IControlsHost* before = SetControlsHost(&outer);
        QRMLInterviewBrowser browsers[3];
        std::vector<std::unique_ptr<PageCalendarHost>> hosts;
        for (QRMLInterviewBrowser& browser : browsers) hosts.push_back(std::make_unique<PageCalendarHost>(browser));
        EXPECT_EQ(&ControlsHost(), hosts[2].get()) << c.name << ": the newest page's host is installed";
        EXPECT_EQ(ControlsHost().ProductType(), "outer") << c.name;
        EXPECT_TRUE(ControlsHost().IsCalendarEnabled()) << c.name;
        for (std::size_t i = 0; i < c.leaving.size(); ++i) {
            hosts[static_cast<std::size_t>(c.leaving[i])].reset();
            if (i + 1 < c.leaving.size()) {
                bool alive = false;
                for (const auto& host : hosts) alive = alive || host.get() == &ControlsHost();
                EXPECT_TRUE(alive) << c.name << ": after " << i + 1 << " left";
            }
        }
        EXPECT_EQ(&ControlsHost(), &outer) << c.name << ": the program's host is back";
        SetControlsHost(before);
    }
}

}  // namespace
