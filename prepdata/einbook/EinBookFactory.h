#pragma once

#include <memory>
#include <string>

#include "prepdata/einbook/EINDataMan.h"

// A store of the EIN book for one use: online when the practice's data is
// online at this call, else the current year's local book. mode 1 looks up,
// mode 2 saves; the caller name goes with the store for its log lines. Null
// when no store can serve (online without a session).
std::unique_ptr<EINDataMan> CreateEINDataMan(int mode, const std::string& callerName);
