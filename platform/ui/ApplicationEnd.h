// Steps that must run while the application object still lives, before it
// ends: a part that starts something the application's end would tear down
// under it (the web engine's pages and profile) registers its own step when it
// starts, so every way of ending the application (the program's main, a test
// program's end) runs it.
#pragma once

#include <functional>

namespace platform::ui {

// Adds a step; steps run newest first.
void BeforeApplicationEnds(std::function<void()> step);
// Runs and forgets the steps added so far; called just before the
// application object is destroyed.
void RunApplicationEndSteps();

}  // namespace platform::ui
