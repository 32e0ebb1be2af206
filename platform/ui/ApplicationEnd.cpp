#include "platform/ui/ApplicationEnd.h"

#include <utility>
#include <vector>

namespace platform::ui {

namespace {

std::vector<std::function<void()>>& Steps()
{
    static std::vector<std::function<void()>> steps;
    return steps;
}

}  // namespace

void BeforeApplicationEnds(std::function<void()> step)
{
    Steps().push_back(std::move(step));
}

void RunApplicationEndSteps()
{
    // A step may add another (a window it closes starts nothing, but stay safe).
    while (!Steps().empty()) {
        const std::function<void()> step = std::move(Steps().back());
        Steps().pop_back();
        if (step) step();
    }
}

}  // namespace platform::ui
