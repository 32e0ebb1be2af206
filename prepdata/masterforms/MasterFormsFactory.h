#pragma once

#include <functional>
#include <memory>
#include <string>

#include "prepdata/masterforms/MasterFormsMan.h"

namespace Tax {

// A master forms store for one task: the online practice's when the
// practice is online at the moment of the call, else the master file's.
// accessMode 1 read only, 2 read and write.
std::unique_ptr<MasterFormsMan> CreateMasterFormsMan(int accessMode, const std::string& callerName, bool doNotWait);

// False when the practice keeps its data on this computer and has no master
// file yet: no master forms are stored, and opening a store would make the
// file (a new return asks this first).
bool MasterFormsMayBeStored();

// Makes the online store (installed by the online practice's wiring).
// Without one, an online practice gets a store that answers false.
using RemoteMasterFormsCreator =
    std::function<std::unique_ptr<MasterFormsMan>(int accessMode, const std::string& callerName)>;
RemoteMasterFormsCreator SetRemoteMasterFormsCreator(RemoteMasterFormsCreator creator);

}  // namespace Tax
