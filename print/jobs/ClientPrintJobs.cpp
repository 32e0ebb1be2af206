/*
 * Runs the print jobs that cover several clients: returns, organizers and consent forms. They go
 * through the chosen clients, open one return at a time and then read modules and names from the
 * host, so those reads must come after the opening. A client that cannot be opened is passed over.
 * Organizers and consent forms clear the print items, queue new ones through the federal module's
 * print manager and output them if the count is above zero. One options object serves the whole
 * run, so its PDF name is set anew for each client.
 */
#include "print/jobs/ClientPrintJobs.h"

#include <algorithm>

#include "efile/returnhelpers/ReturnHelpers.h"
#include "foundation/strings/StrHelpers.h"
#include "modules/host/CTaxModule.h"
#include "modules/host/CTaxModuleManager.h"
#include "modules/interface/IPrintManager.h"
#include "modules/interface/ITaxAppObject.h"
#include "modules/product/QuorinProductInfo.h"
#include "platform/core/Prompt.h"
#include "print/center/PrintCenterLists.h"

namespace PrintJobs {

namespace {

constexpr std::int32_t kCommandArgument = 10002;

void Warn(const char* text)
{
    platform::MessageBox(text, "Print", platform::MB_OK | platform::MB_ICONWARNING);
}

void Inform(const std::string& text)
{
    platform::MessageBox(text, "Print", platform::MB_OK | platform::MB_ICONINFORMATION);
}

}  // namespace

bool PrintBatchReturnsJob(PrintCenter::PrintPrepBatchReturnSettings& settings, PrintCenter::PrintJobOptions& options,
                          Environment& environment, IClientReturns& clients)
{
    const auto batch = clients.HoldBatch();
    CTaxModuleManager* host = settings.getModuleManager();
    int failures = 0;
    for (const std::string& id : settings.clients) {
        if (!clients.Open(id)) {
            ++failures;
            continue;
        }
        // A fresh copy for each client, so that the states left out for one do not carry over to
        // the next.
        PrintCenter::PrintPrepReturnSettings one = settings.counts;
        const int type = host != nullptr && host->GetProductInfo() != nullptr ? host->GetProductInfo()->getReturnType() : 0;
        // The states to leave out are kept by return type. With an entry for type 1 alone, a
        // client of type 1 takes that list, while one of type 2 keeps the list that came with the
        // counts.
        if (const auto states = settings.statesNoPrint.find(type); states != settings.statesNoPrint.end())
            one.statesNoPrint = states->second;
        one.reportsNoPrint = settings.reportsNoPrint;
        options.pdfFileName = PrintCenter::GetDefaultPdfName(host, "Tax Return");
        // A print that returns false ends the batch, unlike a client that fails to open: with
        // three clients and false at the second, the third is never opened.
        if (!PrintPrepReturnJob(one, options, environment) || settings.clients.size() == 1)
            break;
    }
    if (failures > 0)
        Warn(kClientsNotOpened);
    return true;
}

void QueueOrganizers(CTaxModuleManager& host, const PrintCenter::PrintPrepOrganizersSettings& settings)
{
    CTaxModule* federal = host.GetFederalModule();
    IPrintManager* print = federal != nullptr ? federal->GetPrintManager() : nullptr;
    if (print == nullptr)
        return;
    PrintCenter::TextList keys, names, relations;
    PrintCenter::GetOrganizers(keys, names, relations);
    // A negative count becomes 0 and queues nothing; one above the limit is cut to it.
    const int copies = std::clamp(settings.copies, 0, kMaxCopies);
    // Copies are the outer loop, so the sets come out collated: two copies of organizers A and B
    // queue as A, B, A, B.
    for (int copy = 0; copy < copies; ++copy)
        for (const std::string& key : keys) {
            // With applicableOnly every organizer is tried and the picked items are ignored;
            // otherwise just the picked ones are.
            if (!settings.applicableOnly &&
                std::find(settings.items.begin(), settings.items.end(), key) == settings.items.end())
                continue;
            const std::int32_t before = print->GetItemCount();
            print->SetMaskIdNumbers(Misc::IsSSNSuppressed(federal));
            print->RunPrintCommand(key.c_str(), kCommandArgument);
            // An unchanged count means the command queued nothing for this client. A picked
            // organizer then comes as its blank form: 3 items before and 3 after runs the key with
            // "Blank" added, while 4 after does not.
            if (!settings.applicableOnly && print->GetItemCount() == before)
                print->RunPrintCommand((key + "Blank").c_str(), kCommandArgument);
            // Masking is switched off again after each organizer, so it does not reach what this
            // print manager prints later.
            print->SetMaskIdNumbers(0);
        }
}

bool PrintOrganizersJob(PrintCenter::PrintPrepOrganizersSettings& settings, PrintCenter::PrintJobOptions& options,
                        Environment& environment, IClientReturns& clients)
{
    CTaxModuleManager* host = settings.getModuleManager();
    if (host == nullptr || options.appObject == nullptr)
        return false;
    bool printed = false;
    for (const std::string& id : settings.clients) {
        if (!clients.Open(id))
            continue;
        // Without this, the items of the client before would be printed again under this client's
        // file name.
        options.appObject->ClearPrintItems();
        QueueOrganizers(*host, settings);
        if (options.appObject->GetPrintItemCount() > 0) {
            if (environment.activityLog)
                environment.activityLog("Printing organizers.");
            options.pdfFileName = PrintCenter::GetDefaultPdfName(host, "Organizers");
            // The output call stands left of the "||" on purpose: the other way round, it would be
            // skipped for every client after the first that printed.
            printed = OutputPrintItems(options, "Organizers", false, environment) || printed;
        } else {
            Inform("There are no organizers to print for " + id);
        }
    }
    return printed;
}

std::vector<std::string> ConsentCommands(const std::string& item)
{
    // Codes 3 and 4 share one pair of forms. An item with any other code gives an empty list and
    // so adds nothing to the job.
    switch (PrintCenter::GetConsentItemCode(item)) {
    case 1: return {"PrintRepublic7216Use", "PrintRepublic7216Disclose"};
    case 2: return {"PrintRiverCity7216Use", "PrintRiverCity7216Disclose"};
    case 3:
    case 4: return {"PrintQRD7216Use", "PrintQRD7216Disclose"};
    case 5: return {"PrintVPS7216Use", "PrintVPS7216Disclose"};
    default: return {};
    }
}

std::string ConsentPdfName(const std::string& clientName, const std::vector<std::string>& items)
{
    // One item is named in the file, several are not: for "Client A", the single item "X" gives
    // "Client A X Consent Forms.pdf", two items give "Client A Consent Forms.pdf", both before
    // sanitizing.
    return PrintCenter::SanitizePdfFileName(clientName + " " + (items.size() == 1 ? items.front() + " " : "") +
                                            "Consent Forms.pdf");
}

bool PrintConsentFormsJob(PrintCenter::PrintPrepConsentSettings& settings, PrintCenter::PrintJobOptions& options,
                          Environment& environment, IClientReturns& clients)
{
    const auto batch = clients.HoldBatch();
    CTaxModuleManager* host = settings.getModuleManager();
    if (host == nullptr || options.appObject == nullptr)
        return false;
    std::vector<PrintCenter::PracticeClientRecord> selected;
    const std::vector<PrintCenter::PracticeClientRecord> all = PrintCenter::PracticeLists().ReadClients("PrintConsentFormsJob");
    // Going by the chosen ids first keeps the order of the choice. Ids are compared as text, so
    // "007" does not match client 7, and an id without a record drops out here without counting as
    // a failure.
    for (const std::string& id : settings.clients)
        for (const PrintCenter::PracticeClientRecord& client : all)
            if (AsciiUpper(std::to_string(client.clientId)) == AsciiUpper(id))
                selected.push_back(client);
    std::vector<std::string> commands;
    for (const std::string& item : settings.banks)
        for (const std::string& command : ConsentCommands(item))
            commands.push_back(command);
    bool result = false;
    int failures = 0;
    for (const PrintCenter::PracticeClientRecord& client : selected) {
        if (!clients.Open(std::to_string(client.clientId))) {
            ++failures;
            continue;
        }
        // Either condition ends the whole job, not just this client; the result stays as the
        // earlier clients left it.
        if (!clients.PrintClientRight() || commands.empty())
            break;
        CTaxModule* federal = host->GetFederalModule();
        IPrintManager* print = federal != nullptr ? federal->GetPrintManager() : nullptr;
        options.appObject->ClearPrintItems();
        // A missing print manager, or copies of 0 or less, queues nothing, and the client ends in
        // the message below.
        for (int copy = 0; print != nullptr && copy < settings.copies; ++copy)
            for (const std::string& command : commands)
                print->RunPrintCommand(command.c_str(), kCommandArgument);
        options.pdfFileName = ConsentPdfName(client.displayName, settings.banks);
        // Overrules a preview chosen in the print dialog.
        options.view = false;
        if (options.appObject->GetPrintItemCount() > 0)
            result = OutputPrintItems(options, "Custom Forms", false, environment);
        else
            Inform("There are no forms to print.");
    }
    if (failures > 0)
        Warn(kClientsNotOpened);
    return result;
}

}  // namespace PrintJobs
