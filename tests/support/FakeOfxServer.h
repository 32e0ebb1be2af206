// A broker directory and a broker's OFX server for tests of the 1099
// download: two HTTPS fake servers on 127.0.0.1 with scripted answers.
#pragma once

#include <string>
#include <utility>
#include <vector>

#include "tests/support/FakeServer.h"

namespace TestSupport {

class FakeAppServices;

// One sale of a statement: its elements in the order written, such as
// {{"SECNAME", "Acme"}, {"SALESPR", "1500.00"}}.
using OfxSale = std::vector<std::pair<std::string, std::string>>;
// One 1099-B statement (a TAX1099B_V100) and its sales.
using OfxStatement = std::vector<OfxSale>;

// The directory answers for every broker id with the OFX fake's address
// (server "127.0.0.1", uri kOfxPath) until told otherwise; the OFX server
// answers 404 until a reply is scripted.
//
//   TestSupport::FakeAppServices app;
//   TestSupport::FakeOfxServer brokers;
//   brokers.PointServices(app);
//   TestSupport::TrustFakeServers trust;
//   brokers.OfxAnswers(TestSupport::FakeOfxServer::SalesReply({{sale1, sale2}, {sale3, sale4}}));
//   Tax::OfxTD td;
//   td.RequestTax1099("user", "secret", "T", nullptr);
class FakeOfxServer {
public:
    struct Certificates {
        FakeServer::Certificate directory = FakeServer::Certificate::Valid;
        FakeServer::Certificate ofx = FakeServer::Certificate::Valid;
    };

    static constexpr const char* kDirectoryPath = "/s_state_download/getOfxUrl.asp";
    static constexpr const char* kOfxPath = "/ofx/tax1099.ofx";

    FakeOfxServer();
    explicit FakeOfxServer(Certificates certificates);
    ~FakeOfxServer();
    FakeOfxServer(const FakeOfxServer&) = delete;
    FakeOfxServer& operator=(const FakeOfxServer&) = delete;

    // Points the directory's service and the broker servers' port at the fakes.
    void PointServices(FakeAppServices& app) const;

    // The directory's answers.
    void DirectoryNames(const std::string& server, const std::string& uri);
    void DirectoryRefuses(const std::string& message);
    void DirectoryReply(FakeReply reply);

    // The OFX server's answers.
    void OfxAnswers(const std::string& reply);
    // A reply without sales, whose status MESSAGE is the text.
    void OfxRefuses(const std::string& message);
    void OfxReply(FakeReply reply);

    FakeServer& Directory() { return directory_; }
    FakeServer& Ofx() { return ofx_; }

    // A directory reply in the service's format.
    static std::string DirectoryText(const std::string& server, const std::string& uri,
                                     const std::string& errorMessage);
    // A 1099 reply: one transaction holding the statements.
    static std::string SalesReply(const std::vector<OfxStatement>& statements);
    // A 1099 reply with one transaction per entry.
    static std::string SalesReply(const std::vector<std::vector<OfxStatement>>& transactions);
    // A reply that refuses the sign-on with the status message.
    static std::string StatusReply(const std::string& message);

private:
    FakeServer directory_;
    FakeServer ofx_;
};

}  // namespace TestSupport
