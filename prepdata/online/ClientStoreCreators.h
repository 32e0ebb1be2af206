#pragma once

namespace Tax {

// Points the client list factory at the online client list over the
// program's session when the practice is online.
void InstallClientStoreCreators();
void RemoveClientStoreCreators();

}  // namespace Tax
