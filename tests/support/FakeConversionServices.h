// The prior-year PDF import's services for tests: the conversion service
// (26) on one HTTPS fake, its two feature switches (27 and 45) on another.
#pragma once

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "tests/support/FakeServer.h"

namespace TestSupport {

class FakeAppServices;

// The conversion fake checks every upload as the service reads it: POST to
// the service's path as sent, "Content-Type: application/octet-stream", a
// Content-Length that is the body's, and the 296-byte header (request name,
// -1, -1, 0, 0, zero-terminated source software, which names the request).
// A malformed upload is answered 400 and recorded as such; a sound one gets
// the scripted reply (404 until one is scripted). The switches answer
// "Online" and 200 until told otherwise.
//
//   TestSupport::FakeAppServices app;
//   TestSupport::FakeConversionServices services;
//   services.PointServices(app);
//   TestSupport::TrustFakeServers trust;
//   services.ConvertAnswers(TestSupport::FakeConversionServices::ImportDocument({page1, page2}));
//   ... upload ...
//   EXPECT_EQ(services.Uploads().at(0).software, "TurboTax");
class FakeConversionServices {
public:
    struct Certificates {
        FakeServer::Certificate conversion = FakeServer::Certificate::Valid;
        FakeServer::Certificate switches = FakeServer::Certificate::Valid;
    };

    // The paths as the program sends them; 27's keeps its backslash.
    static constexpr const char* kConvertPath = "/s_TaxDocImport/TaxDocImport_2013.dll";
    static constexpr const char* kOnlineTarget = "/statelookup\\2016desktopmisc.asp?function=IsPDFImportOnline";
    static constexpr const char* kEnabledPath = "/quorinapi/Quorin/IsPDFImportEnabled";

    // One upload as the conversion fake read it.
    struct Upload {
        // Empty when the upload was sound, else what was wrong with it.
        std::string problem;
        std::string requestName;
        std::string software;
        // The bytes after the header.
        std::string file;
    };

    // One page of a reply: its values in the order written.
    using ReplyPage = std::vector<std::pair<std::string, std::string>>;

    FakeConversionServices();
    explicit FakeConversionServices(Certificates certificates);
    ~FakeConversionServices();
    FakeConversionServices(const FakeConversionServices&) = delete;
    FakeConversionServices& operator=(const FakeConversionServices&) = delete;

    // Points services 26, 27 and 45 at the fakes.
    void PointServices(FakeAppServices& app) const;

    // Service 27's answer text (status 200), or a whole reply.
    void OnlineAnswers(const std::string& text);
    void OnlineReply(FakeReply reply);
    // Service 45's status.
    void EnabledStatus(int status);

    // Service 26: 200 with the reply text, or any reply (500, slow, dropped ...).
    void ConvertAnswers(const std::string& reply);
    void ConvertReply(FakeReply reply);
    // Service 26 answers `reply` to uploads of exactly these file bytes, and
    // the others as set above: one file of a batch the service refuses.
    void RefuseFile(const std::string& file, FakeReply reply);

    std::vector<Upload> Uploads() const;
    // Requests that reached the switches: (raw target, body).
    std::vector<std::pair<std::string, std::string>> SwitchRequests() const;

    FakeServer& Conversion() { return conversion_; }
    FakeServer& Switches() { return switches_; }

    // An import document holding the pages: the two header lines, each page
    // between "<page>" and "</page>" with its values one a line, and the
    // closing tag.
    static std::string ImportDocument(const std::vector<ReplyPage>& pages);

private:
    struct Refusals;

    std::shared_ptr<Refusals> refusals_;
    FakeServer conversion_;
    FakeServer switches_;
};

}  // namespace TestSupport
