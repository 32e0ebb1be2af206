#pragma once

namespace Tax {

// Points the master data, preference and master forms factories at the
// online stores over the program's session (PracticeApiClient, this year's
// data) when the practice is online. The session is asked at each call; a
// factory called before one is installed gets its store that answers false.
void InstallRemoteStoreCreators();
// Takes the creators away again.
void RemoveRemoteStoreCreators();

}  // namespace Tax
