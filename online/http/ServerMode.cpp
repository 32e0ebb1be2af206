/*
 * Keeps the process-wide server mode, read from the settings when the single object is made.
 */
#include "online/http/ServerMode.h"

#include "foundation/services/AppServices.h"

ServerMode& ServerMode::instance()
{
    // The language makes this initialisation happen once, even if several threads arrive together.
    static ServerMode mode;
    return mode;
}

ServerMode::ServerMode()
{
    readAgain();
}

void ServerMode::readAgain()
{
    const int setting = Tax::AppServices().GetProfileInt("SETTINGS", "TESTMODE", 0);
    mode_.store(setting == 1 ? Test : setting == 2 ? PreProduction : Production);
}
