// Printing for several clients at once: their returns, their organizers and
// the consent forms of the banks and audit-defense services they use. Each
// job opens the selected clients' returns in turn (the last one stays open)
// and writes one output per client.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "print/center/PracticeLists.h"
#include "print/center/PrintSettings.h"
#include "print/jobs/PrintJobs.h"

namespace PrintJobs {

// What the jobs ask of the program: opening a client's return and the
// application's batch flag (no questions while it is held).
class IClientReturns {
public:
    virtual ~IClientReturns() = default;
    // Opens the client's return in place of the open one; false when it
    // cannot be opened (checked out by another user, missing).
    virtual bool Open(const std::string& clientId) = 0;
    // Holds the batch flag until the object is destroyed.
    virtual std::unique_ptr<void, void (*)(void*)> HoldBatch() = 0;
    // The preparer's PrintClient right; false after telling the user.
    virtual bool PrintClientRight() = 0;
};

inline constexpr const char* kClientsNotOpened =
    "Could not print some clients. They might be checked out by another user.";

// Kind 5: each client's return as the client-return job prints it; stops
// at a refused or cancelled return, and after one client when only one was
// chosen.
bool PrintBatchReturnsJob(PrintCenter::PrintPrepBatchReturnSettings& settings, PrintCenter::PrintJobOptions& options,
                          Environment& environment, IClientReturns& clients);
// The organizers of the open return (at most 16 copies): with applicable
// organizers on every organizer command, else the chosen ones, each that
// queues nothing replaced by its "Blank" command.
void QueueOrganizers(CTaxModuleManager& host, const PrintCenter::PrintPrepOrganizersSettings& settings);
// Kind 6: each client's organizers.
bool PrintOrganizersJob(PrintCenter::PrintPrepOrganizersSettings& settings, PrintCenter::PrintJobOptions& options,
                        Environment& environment, IClientReturns& clients);
// The consent print commands of an item name ("Republic Bank" ...); none
// for a name without a code.
std::vector<std::string> ConsentCommands(const std::string& item);
// "<client> [<item> ]Consent Forms.pdf": the item only when one is chosen.
std::string ConsentPdfName(const std::string& clientName, const std::vector<std::string>& items);
// Kind 9: each client's consent forms.
bool PrintConsentFormsJob(PrintCenter::PrintPrepConsentSettings& settings, PrintCenter::PrintJobOptions& options,
                          Environment& environment, IClientReturns& clients);

}  // namespace PrintJobs
