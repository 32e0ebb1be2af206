#pragma once

#include <functional>

// How the return data reaches the open document's views without this layer
// knowing the document: the document registers an updater, and clearing the
// return asks it to redraw every view with the hint ResetReturnHint.
namespace ReturnDataViews {

inline constexpr int ResetReturnHint = 32;

using Updater = std::function<void(int hint)>;

// Null (empty) unregisters; the previous updater is replaced.
void SetUpdater(Updater updater);
// Runs the registered updater, if any.
void UpdateAll(int hint);

}  // namespace ReturnDataViews
