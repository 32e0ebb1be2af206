// Which server family the program talks to: production, test or pre-production.
#pragma once

#include <atomic>

class ServerMode {
public:
    // The process-wide mode, read from SETTINGS/TESTMODE (1 test, 2
    // pre-production, anything else production) on the first call. Safe from
    // any thread.
    static ServerMode& instance();

    bool isTest() const { return mode_.load() == Test; }
    bool isPreProduction() const { return mode_.load() == PreProduction; }
    bool isProduction() const { return mode_.load() == Production; }

    // Reads TESTMODE again. The program never calls it (a change takes
    // effect at the next start); tests do.
    void readAgain();

private:
    enum Mode { Production, Test, PreProduction };
    ServerMode();
    std::atomic<int> mode_{Production};
};
