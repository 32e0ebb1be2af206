/*
 * Brings up the fake servers and joins them into one set of services. The constructor seeds the
 * practice server and hangs the web site's routes on it, so site and practice share one address,
 * while the conversion and broker fakes have servers of their own. PointSettings writes the map of
 * ids to addresses into the program's settings; site requests then reach ServeSite, which takes a
 * queued fault if one matches, tries the route groups in turn and logs the outcome. The fault
 * queue and the log are shared with callers, so both are used under the mutex.
 */
#include "tests/support/LocalServices.h"

#include <sys/stat.h>

#include <fstream>
#include <iterator>
#include <sstream>

#include "online/http/ServerInfo.h"
#include "online/http/ServiceAddress.h"
#include "platform/core/SettingsStore.h"
#include "tests/support/FakeConversionServices.h"
#include "tests/support/FakeOfxServer.h"
#include "tests/support/LocalSiteTexts.h"
#include "tests/support/OnlinePracticeClients.h"

namespace TestSupport {

namespace {

// The ids every service but the conversion and the brokers' answers at: the
// whole web site is one server, as the program's hosts are one site.
constexpr int kSiteServices[] = {
    Service::ServerQuorin, Service::ServerQuorinOnline, Service::ServerGetSalesTax, Service::ServerIsModuleAccepted,
    Service::serverOnlineBackupTaxFte, Service::serverDonationImporter, Service::ServerDesktopMisc,
    Service::ServerStateLookupAsp, Service::serverEFINLookup, Service::serverEFUploadUrl, Service::ServerIPLookup,
    Service::ServerIsISAPIOnline, Service::ServerEFTransferFile, Service::serverGetMEFTimes,
    Service::ServerIsW2ImportOnline, Service::ServerSourceCodeLookup, Service::ServerHasUpdate, Service::ServerDALogin,
    Service::ServerDAImport, Service::ServerGetBankPrice, Service::ServerIsAllModulesAccepted,
    Service::ServerEFSimpleStatus, Service::Server401kRequest, Service::ServerTaxFte, Service::ServerPrepAPI,
    Service::ServerBillingTest, Service::ServerAmex, Service::ServerVpsApi, Service::ServerACAPricing,
    Service::ServerStateLookupApi, Service::QuorinApi, Service::ServerQRDApi, Service::ServerDedazoviruVeveApi,
    Service::serverDiyQRRedirect, Service::ServerOfxImport, Service::ServerEfStatusPath, Service::ServerLeadForm,
};

std::string ReadText(const std::filesystem::path& path)
{
    // A file that cannot be opened reads as empty text, which WriteAuthority takes as a failure.
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

}  // namespace

LocalServices::LocalServices(LocalServicesOptions options)
    : options_(std::move(options)),
      practice_(std::make_unique<FakePracticeServer>(FakeServer::Https)),
      conversion_(std::make_unique<FakeConversionServices>()),
      brokers_(std::make_unique<FakeOfxServer>())
{
    SeedPractice();
    FakeReply home = FakeReply::Text(LocalSiteTexts::HomePage());
    home.contentType = "text/html";
    practice_->SetHomeReply(home);
    // The handler keeps a pointer to this object, so it must not outlive it; the destructor takes
    // it off again.
    practice_->SetOtherRoutes([this](const ReceivedRequest& request) { return ServeSite(request); });
    conversion_->ConvertAnswers(LocalSiteTexts::ConvertedReturn());
    brokers_->OfxAnswers(LocalSiteTexts::BrokerStatement());
}

LocalServices::~LocalServices()
{
    // Done while the log, the faults and the mutex that the handler uses still exist, because
    // members are destroyed after this body.
    practice_->SetOtherRoutes({});
}

std::string LocalServices::SiteUrl() const
{
    return practice_->Server().BaseUrl();
}

std::map<int, std::string> LocalServices::Addresses() const
{
    std::map<int, std::string> addresses;
    for (int id : kSiteServices) addresses[id] = SiteUrl();
    // These four ids are not in kSiteServices; they lead to the servers of the other two fakes.
    addresses[Service::ServerPDFImport] = conversion_->Conversion().BaseUrl();
    addresses[Service::ServerIsPDFImportOnline] = conversion_->Switches().BaseUrl();
    addresses[Service::serverGetOFX] = brokers_->Directory().BaseUrl();
    addresses[Service::ServerBrokerOfx] = brokers_->Ofx().BaseUrl();
    return addresses;
}

bool LocalServices::PointSettings(const std::filesystem::path& settingsFile, std::string& error,
                                  const std::filesystem::path& linksFile) const
{
    std::error_code made;
    // The error_code overload keeps a failure here from throwing.
    std::filesystem::create_directories(settingsFile.parent_path(), made);
    ::chmod(settingsFile.parent_path().c_str(), 0700);
    platform::SettingsStore settings(settingsFile);
    // The addresses and the link settings go through one batch, and its Close below tells whether
    // they were written.
    platform::SettingsStore::Batch batch(settings);
    for (const auto& [id, address] : Addresses())
        settings.WriteString(kServiceAddressSection, std::to_string(id), address);
    if (!linksFile.empty()) {
        // Links go to a file, not a browser: the web site's pages are fakes,
        // and no browser trusts their authority.
        const std::filesystem::path opener = linksFile.parent_path() / "open-link";
        // The script appends its first argument to the links file as one line. The quotes around
        // the path let it hold spaces.
        std::ofstream(opener) << "#!/bin/sh\nprintf '%s\\n' \"$1\" >> '" << linksFile.string() << "'\n";
        ::chmod(opener.c_str(), 0700);
        settings.WriteInt("Settings", "Browser", 101);
        settings.WriteString("Settings", "BrowserOther", opener.string() + " %URL");
    }
    if (!batch.Close()) {
        error = "cannot write " + settingsFile.string();
        return false;
    }
    return true;
}

bool LocalServices::WriteAuthority(const std::filesystem::path& file, std::string& error) const
{
    const std::string pem = ReadText(FakeServer::CaFile());
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out << pem;
    // Closed before the test, so that a write failing only when the buffer is flushed is noticed
    // too.
    out.close();
    if (pem.empty() || !out) {
        error = "cannot write the authority to " + file.string();
        return false;
    }
    return true;
}

std::vector<std::string> LocalServices::SiteLog() const
{
    // The copy is made while the lock is held, so a caller can read it as requests keep arriving.
    std::lock_guard lock(mutex_);
    return log_;
}

std::optional<FakeReply> LocalServices::ServeSite(const ReceivedRequest& request)
{
    std::optional<FakeReply> reply;
    std::optional<FakeReply> fault;
    {
        std::lock_guard lock(mutex_);
        // The oldest fault whose path begins the request's path is used once and removed. Two
        // faults queued for /updates/ therefore hit two successive requests, in the order they
        // were given.
        for (auto it = faults_.begin(); it != faults_.end(); ++it)
            if (request.path.rfind(it->path, 0) == 0) {
                fault = it->reply;
                faults_.erase(it);
                break;
            }
    }
    // A fault with an error status or a dropped connection replaces the answer. One that only
    // delays falls through, and its delay is put on the normal answer further down.
    if (fault && (fault->status != 200 || fault->dropConnection)) {
        reply = fault;
    } else if (request.path == kCommandPath && request.method == "POST") {
        std::string answer;
        // The lock above has been released by now, which it must be: Command takes the same mutex,
        // and a std::mutex cannot be locked twice by one thread.
        const bool understood = Command(request.body, answer);
        reply = FakeReply::Text(answer + "\n", understood ? 200 : 400);
    } else {
        // The first group that returns a reply wins; an empty optional passes the request on to
        // the next.
        for (auto serve : {&LocalServices::ServeEfile, &LocalServices::ServeWebApi, &LocalServices::ServeUpdates,
                           &LocalServices::ServeStorage, &LocalServices::ServePartners})
            if ((reply = (this->*serve)(request))) break;
        // The web site's pages and links: a page of the fake site.
        if (!reply && (request.method == "GET" || request.path == "/tax_redirect.asp")) {
            reply = FakeReply::Text(LocalSiteTexts::SitePage(request.target));
            reply->contentType = "text/html";
        }
        if (!reply) reply = FakeReply::Text("The local services have no answer for " + request.target, 404);
        if (fault) reply->delay = fault->delay;
    }
    // Logged once the reply is settled, so a "calls" command sent to the command path does not
    // list itself.
    std::lock_guard lock(mutex_);
    log_.push_back(request.method + " " + request.target + " " + std::to_string(reply->status));
    return reply;
}

std::optional<FakeReply> LocalServices::ServeEfile(const ReceivedRequest& request)
{
    return efile_.Serve(request);
}

void LocalServices::SeedPractice()
{
    practice_->AddAccount(kAccount, {FakePracticeServer::SignInFirm(kFirmId, kOwnerId, "Lakeside Tax Service")});
    for (const char* year : {"2015", "2016"})
        practice_->WithData(year, [&](FakePracticeServer::YearData& data) { LocalSiteTexts::SeedFirm(data, kFirmId); });
    practice_->WithData("2016", [&](FakePracticeServer::YearData& data) {
        LocalSiteTexts::SeedPreparers(data, kOwnerId, kStaffId);
        // One client carries the owner's id and the other the staff member's, so the practice
        // holds work of both.
        data.clients[41] = OnlinePracticeTest::ClientJson(41, "Avery", "Lindqvist", kOwnerId);
        data.clients[42] = OnlinePracticeTest::ClientJson(42, "Jordan", "Pike", kStaffId);
    });
    practice_->WithData("2015", [&](FakePracticeServer::YearData& data) {
        LocalSiteTexts::SeedPreparers(data, kOwnerId, kStaffId);
        // Ids count up from 31 in the order of the options, so two prior returns get 31 and 32.
        // Client and return share the id, which ties the file to its client.
        int id = 31;
        for (const LocalPriorReturn& prior : options_.priorReturns) {
            data.clients[id] = OnlinePracticeTest::ClientJson(id, prior.firstName, prior.lastName, kOwnerId);
            data.returns[id] = OnlinePracticeTest::Base64(prior.bytes);
            ++id;
        }
    });
}

}  // namespace TestSupport
