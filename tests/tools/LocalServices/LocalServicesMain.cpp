// quorin-local-services --program FOLDER --settings FILE --run FOLDER
//
// Starts every outside service the program uses on this machine (see
// tests/support/LocalServices.h and the README's "Local services"),
// points the per-user settings FILE at them, writes the run's certificate
// authority to FOLDER/local-ca.pem, last year's returns to
// FOLDER/prior-returns/ and the web site's address to FOLDER/site, then
// prints "ready" and serves. Each line on standard input is a scripted
// fault or outcome (as is each POST to the site's /local-services/command);
// its answer is printed. At the end of the input it serves on until it is
// ended (SIGINT, SIGTERM), and writes what was asked to FOLDER/calls.txt.
#include <signal.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <string>

#include "tests/support/LocalPriorReturns.h"
#include "tests/support/LocalServices.h"
#include "tests/support/TestEnvironment.h"

namespace {

int Usage()
{
    std::fprintf(stderr, "usage: quorin-local-services --program FOLDER --settings FILE --run FOLDER\n");
    return 2;
}

int Serve(const std::filesystem::path& program, const std::filesystem::path& settings,
          const std::filesystem::path& run)
{
    std::string error;
    const std::filesystem::path priorFolder = run / "prior-returns";
    std::filesystem::create_directories(priorFolder);
    std::filesystem::permissions(priorFolder, std::filesystem::perms::owner_all);
    TestSupport::LocalServicesOptions options;
    options.moduleFolder = program;
    options.priorReturns = TestSupport::MakeLocalPriorReturns(program, priorFolder, error);
    if (!error.empty()) std::fprintf(stderr, "quorin-local-services: no prior-year returns: %s\n", error.c_str());

    TestSupport::LocalServices services(options);
    if (!services.PointSettings(settings, error, run / "links.txt") ||
        !services.WriteAuthority(run / "local-ca.pem", error)) {
        std::fprintf(stderr, "quorin-local-services: %s\n", error.c_str());
        return 1;
    }
    std::ofstream(run / "site") << services.Addresses().at(1) << "\n";
    std::cout << "ready " << services.Addresses().at(1) << std::endl;

    sigset_t ending;
    sigemptyset(&ending);
    sigaddset(&ending, SIGINT);
    sigaddset(&ending, SIGTERM);
    std::string line;
    while (std::getline(std::cin, line)) {
        if (line.empty()) continue;
        std::string answer;
        services.Command(line, answer);
        std::cout << answer << std::endl;
    }
    int signal = 0;
    sigwait(&ending, &signal);
    std::string calls;
    services.Command("calls", calls);
    std::ofstream(run / "calls.txt") << calls;
    return 0;
}

}  // namespace

int main(int argc, char* argv[])
{
    std::filesystem::path program, settings, run;
    for (int i = 1; i + 1 < argc; i += 2) {
        const std::string name = argv[i];
        if (name == "--program") program = argv[i + 1];
        else if (name == "--settings") settings = argv[i + 1];
        else if (name == "--run") run = argv[i + 1];
        else return Usage();
    }
    if (program.empty() || settings.empty() || run.empty() || argc % 2 == 0) return Usage();
    // The ending signals are waited for, never delivered, on every thread.
    sigset_t ending;
    sigemptyset(&ending);
    sigaddset(&ending, SIGINT);
    sigaddset(&ending, SIGTERM);
    pthread_sigmask(SIG_BLOCK, &ending, nullptr);
    const int code = Serve(program, settings, run);
    // The authority's private key goes with the run.
    std::error_code ignored;
    std::filesystem::remove_all(TestSupport::ProcessTempRoot(), ignored);
    return code;
}
