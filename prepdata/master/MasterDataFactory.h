#pragma once

#include <functional>
#include <memory>
#include <string>

#include "prepdata/master/MasterDataMan.h"

namespace Tax {

// A master data store for one task: the online practice's when the practice
// is online at the moment of the call, else the local file's. accessMode 1
// read only, 2 read and write; callerName goes to the data-access log;
// doNotWait makes a local store try its file once.
std::unique_ptr<MasterDataMan> CreateMasterDataMan(int accessMode, const std::string& callerName, bool doNotWait);

// Makes the online store (installed by the online practice's wiring).
// Without one, an online practice gets a store that answers false.
using RemoteMasterDataCreator = std::function<std::unique_ptr<MasterDataMan>(int accessMode, const std::string& callerName)>;
// Returns the creator it replaces; an empty one removes it.
RemoteMasterDataCreator SetRemoteMasterDataCreator(RemoteMasterDataCreator creator);

}  // namespace Tax
