// Every outside service the program uses, on this machine over HTTPS with
// a certificate authority made for the run: the online practice, the web
// site's services (the update check and the state modules, the e-file
// transfer and status, the e-file validation, the W-2 download, online
// storage, the partners' services), the prior-year PDF conversion and the
// broker 1099 download. Made of the tests' fakes, for walking the running
// program by hand (scripts/run --local-services) and for the day test.
//
//   TestSupport::LocalServices services({.moduleFolder = "build/app"});
//   services.PointSettings(home / ".config/Quorin/Quorin 2016/user.settings", error);
//   services.WriteAuthority(run / "local-ca.pem");
//   ... quorin --local-services-ca run/local-ca.pem ...
//   services.Command("503 once Client/GetClientIDsForClientManager", answer);
#pragma once

#include <cstddef>
#include <filesystem>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "tests/support/FakePracticeServer.h"
#include "tests/support/LocalEfileService.h"

namespace TestSupport {

class FakeConversionServices;
class FakeOfxServer;

// A return of 2015 the practice keeps as last year's: its client's names
// and the file's bytes.
struct LocalPriorReturn {
    std::string firstName;
    std::string lastName;
    std::string ssn;
    // The state attached to it ("" for none).
    std::string state;
    std::string bytes;
};

struct LocalServicesOptions {
    // The stand-in modules (the program's folder): the state-download
    // service offers a package of each state module found there.
    std::filesystem::path moduleFolder;
    // Last year's returns the online practice keeps.
    std::vector<LocalPriorReturn> priorReturns;
};

class LocalServices {
public:
    // The practice's account and firm, as the README names them.
    static constexpr const char* kAccount = "morgan";
    static constexpr const char* kPassword = "pw-morgan";
    static constexpr int kFirmId = 21;
    static constexpr int kOwnerId = 8;
    static constexpr int kStaffId = 9;
    // The scripted faults' route on the web site: POST one command line.
    static constexpr const char* kCommandPath = "/local-services/command";

    explicit LocalServices(LocalServicesOptions options = {});
    ~LocalServices();
    LocalServices(const LocalServices&) = delete;
    LocalServices& operator=(const LocalServices&) = delete;

    // The service ids of the program and the address each answers at.
    std::map<int, std::string> Addresses() const;
    // Points the program's per-user settings file at the services (each
    // service's address override), switches the start-up update check off
    // and has links open no browser but write their address to `linksFile`
    // when one is named. False with the reason when the file cannot be
    // written.
    bool PointSettings(const std::filesystem::path& settingsFile, std::string& error,
                       const std::filesystem::path& linksFile = {}) const;
    // The authority that issued every service's certificate, written as PEM
    // (public; its key stays in this process's private folder).
    bool WriteAuthority(const std::filesystem::path& file, std::string& error) const;

    // A scripted fault or outcome, as one line (see the README):
    //   503 once ENDPOINT|/PATH     the next call answers 503
    //   slow MS ENDPOINT|/PATH      the next call answers after MS
    //   drop ENDPOINT|/PATH         the next call's connection is closed
    //   reject next | accept next   the next e-filed return's outcome
    //   transfer fails N            the next N transfers fail
    //   calls                       what was asked so far
    // ENDPOINT is an online practice call ("Client/GetClientIDsForClientManager",
    // "*" for any); /PATH a path of the web site (matched from its start).
    // False with the reason for a line it does not understand.
    bool Command(const std::string& line, std::string& answer);

    FakePracticeServer& Practice() { return *practice_; }
    LocalEfileService& Efile() { return efile_; }
    // Every request of the web site, "METHOD target status", in order.
    std::vector<std::string> SiteLog() const;

private:
    struct SiteFault {
        std::string path;
        FakeReply reply;
    };
    // A file kept by online storage: its name and Base64 contents.
    struct StoredFile {
        std::string name;
        std::string contents;
    };

    std::optional<FakeReply> ServeSite(const ReceivedRequest& request);
    std::optional<FakeReply> ServeEfile(const ReceivedRequest& request);
    std::optional<FakeReply> ServeWebApi(const ReceivedRequest& request);
    std::optional<FakeReply> ServeUpdates(const ReceivedRequest& request);
    std::optional<FakeReply> ServeStorage(const ReceivedRequest& request);
    std::optional<FakeReply> ServePartners(const ReceivedRequest& request);
    // The state-download service's package of a stand-in state module of
    // the return type (1 to 6); empty when the module folder has none.
    std::string StatePackage(int type, const std::string& state) const;
    void SeedPractice();
    std::string SiteUrl() const;

    LocalServicesOptions options_;
    LocalEfileService efile_;
    mutable std::mutex mutex_;
    std::vector<SiteFault> faults_;
    std::vector<std::string> log_;
    // Online storage: year -> file id -> file.
    std::map<std::string, std::map<int, StoredFile>> stored_;
    int nextFileId_ = 1;
    std::unique_ptr<FakePracticeServer> practice_;
    std::unique_ptr<FakeConversionServices> conversion_;
    std::unique_ptr<FakeOfxServer> brokers_;
};

}  // namespace TestSupport
