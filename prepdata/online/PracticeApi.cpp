#include "prepdata/online/PracticeApi.h"

#include <atomic>

namespace Tax {

namespace {

// Workers (the client list's) make stores while the user-interface thread installs the session.
std::atomic<PrepApiClient*> g_client{nullptr};

}  // namespace

PrepApiClient* PracticeApiClient()
{
    return g_client.load();
}

PrepApiClient* SetPracticeApiClient(PrepApiClient* client)
{
    return g_client.exchange(client);
}

}  // namespace Tax
