/*
 * Asks the application's services first and looks for a client only when the practice is online,
 * so the local book needs no session.
 */
#include "prepdata/einbook/EinBookFactory.h"

#include "foundation/services/AppServices.h"
#include "prepdata/einbook/EINDataLocal.h"
#include "prepdata/einbook/EINDataRemote.h"
#include "prepdata/online/PracticeApi.h"

std::unique_ptr<EINDataMan> CreateEINDataMan(int mode, const std::string& callerName)
{
    if (!Tax::AppServices().IsPrepOnline())
        return std::make_unique<EINDataLocal>(mode, callerName);
    PrepApiClient* client = Tax::PracticeApiClient();
    // No fallback to the local book here: callers must test for null.
    if (client == nullptr)
        return nullptr;
    return std::make_unique<EINDataRemote>(*client, Tax::kPracticeApiYear, mode, callerName);
}
