#pragma once

#include <functional>
#include <memory>
#include <string>

#include "prepdata/prefs/LocalDataMan.h"

namespace Tax {

// The run's preference cache; what every reader of the preferences asks for.
std::unique_ptr<LocalDataMan> CreateLocalDataMan(int accessMode, const std::string& callerName, bool doNotWait);
// The client-manager preference on how clients' names are written: first
// name first (also when no preferences can be read), else last name first.
bool ClientNamesFirstNameFirst(const std::string& callerName);
// The persistent store the cache is loaded from and saved to: the online
// practice's when the practice is online at the moment of the call, else the
// user's preference file.
std::unique_ptr<LocalDataMan> CreateLocalDataStore(int accessMode, const std::string& callerName, bool doNotWait);

// Makes the online store (installed by the online practice's wiring).
// Without one, an online practice gets a store that answers false.
using RemoteLocalDataCreator = std::function<std::unique_ptr<LocalDataMan>(int accessMode, const std::string& callerName)>;
RemoteLocalDataCreator SetRemoteLocalDataCreator(RemoteLocalDataCreator creator);

// Loads the cache from a persistent store made for it (read and write).
void LoadLocalDataCacheFromStore(const std::string& callerName);
// Saves the cache into a persistent store made for it; its answer.
bool SaveLocalDataCacheToStore(const std::string& callerName);

}  // namespace Tax
