#pragma once

#include <array>

#include "modules/features/FeatureSwitchTable.h"

// One switch table per return type: index 0 holds type 1 (1040), index 5 type
// 6 (990).
using FeatureSwitchTables = std::array<FeatureSwitchTable, 6>;

// The program-wide tables: empty until start-up fills them (the type it opens
// with first, the others once the main window is drawn); never cleared.
FeatureSwitchTables& ProgramFeatureSwitchTables();
