// The W-2 import service (service 45) for tests: an HTTPS fake on 127.0.0.1
// with scripted employer checks and downloads, and the texts of its answers.
#pragma once

#include <deque>
#include <string>
#include <utility>
#include <vector>

#include "modules/w2/W2Transport.h"
#include "tests/support/FakeServer.h"

namespace TestSupport {

class FakeAppServices;

// One W-2 of a download answer: its elements in the order written, such as
// {{"WAGES", "52000.00"}, {"CODES", ""}, {"CODE", "D"}, ...}; an element whose
// name starts with "/" is a closing tag.
using FakeW2Elements = std::vector<std::pair<std::string, std::string>>;

// Both requests answer 404 until scripted.
//
//   TestSupport::FakeW2Services w2;
//   w2.PointService(app);  // or SERVICEADDRESS/45 = w2.BaseUrl()
//   TestSupport::TrustFakeServers trust;
//   w2.AnswerCheck(TestSupport::FakeW2Services::ProviderList({{"c1", "Your SSN"}}));
//   w2.AnswerImport(TestSupport::FakeW2Services::Download({TestSupport::FakeW2Services::W2(...)}));
class FakeW2Services {
public:
    static constexpr int kService = 45;
    static constexpr const char* kCheckPath = "/quorinapi/W2Import/IsEinValid";
    static constexpr const char* kImportPath = "/quorinapi/W2Import/ImportW2";

    explicit FakeW2Services(FakeServer::Certificate certificate = FakeServer::Certificate::Valid);

    void PointService(FakeAppServices& app) const;
    std::string BaseUrl() const { return server_.BaseUrl(); }

    void AnswerCheck(const std::string& json) { CheckReply(FakeReply::Json(json)); }
    void CheckReply(FakeReply reply) { server_.Answer("POST", kCheckPath, std::move(reply)); }
    void AnswerImport(const std::string& ofx) { ImportReply(FakeReply::Text(ofx)); }
    void ImportReply(FakeReply reply) { server_.Answer("POST", kImportPath, std::move(reply)); }

    FakeServer& Server() { return server_; }

    // An employer check's answer: one provider ("p-1", "Payroll One") of the
    // company "Acme Corp" whose one channel asks the questions (credential
    // id, question text) in order, with the instruction text and help url.
    static std::string ProviderList(const std::vector<std::pair<std::string, std::string>>& questions,
                                    const std::string& instruction = "Sign in to Payroll One",
                                    const std::string& helpUrl = "https://help.payroll.test/w2");
    // One TAXW2_V200 aggregate of the elements.
    static std::string W2(const FakeW2Elements& elements);
    // A download answer holding the aggregates.
    static std::string Download(const std::vector<std::string>& aggregates);
    // A download answer with an OFX status code and message.
    static std::string Status(int code, const std::string& message);
    // The elements of a W-2 of "Acme Corp" (EIN 12-3456789) with wages and
    // withholding and codeRows box-12 codes.
    static FakeW2Elements SampleW2(const std::string& wages, int codeRows);

private:
    FakeServer server_;
};

// The W-2 import service without a network, installed for its lifetime:
// each request gets the next scripted exchange (not reached when none is
// left) and is kept with what it carried.
class ScriptedW2Transport final : public W2Import::IW2Transport {
public:
    ScriptedW2Transport() : previous_(W2Import::SetW2Transport(this)) {}
    ~ScriptedW2Transport() override { W2Import::SetW2Transport(previous_); }
    ScriptedW2Transport(const ScriptedW2Transport&) = delete;
    ScriptedW2Transport& operator=(const ScriptedW2Transport&) = delete;

    bool IsTestMode() override { return testMode; }
    W2Import::W2Exchange Post(const std::string& objectPath, const std::string& body) override;
    void Answer(int status, std::string body) { answers.push_back({true, status, std::move(body)}); }

    struct Request {
        std::string path;
        std::string body;
    };
    bool testMode = false;
    std::deque<W2Import::W2Exchange> answers;
    std::vector<Request> sent;

private:
    W2Import::IW2Transport* previous_;
};

}  // namespace TestSupport
