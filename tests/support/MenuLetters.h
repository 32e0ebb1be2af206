// The letters the keyboard chooses menu items by, checked over a built menu:
// in each popup no two items share one, and every item that can be chosen
// has one.
#pragma once

#include <string>
#include <vector>

class QMenu;
class QMenuBar;

namespace TestSupport {

// One line per fault, naming the popup's path and the items; empty when
// the menu (and every popup below it, each opened first so that its
// handlers fill it) has none.
std::vector<std::string> MenuLetterFaults(QMenu& menu, const std::string& path = {});
std::vector<std::string> MenuLetterFaults(QMenuBar& bar, const std::string& path = {});

}  // namespace TestSupport
