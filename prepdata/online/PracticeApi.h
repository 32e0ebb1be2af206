// The program's online practice session as the online stores reach it.
#pragma once

class PrepApiClient;

namespace Tax {

// The program's session; null until the online practice's wiring installs
// it. Not owned: it outlives every store made over it.
PrepApiClient* PracticeApiClient();
// Returns the session it replaces.
PrepApiClient* SetPracticeApiClient(PrepApiClient* client);

// The year text of this year's online data.
inline constexpr const char* kPracticeApiYear = "2016";

}  // namespace Tax
