#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

class CTaxModuleManager;
class CTaxModule;

namespace Tax {
class JsonDocument;
}

namespace Quorin {

struct KbaAnswer {
    std::string id;
    std::string text;
};

struct KbaQuestion {
    std::string id;
    std::string text;
    std::vector<KbaAnswer> answers;
};

// The prepaid card for the refund, issued through the billing service's card
// pages (service 41). Each step sends one JSON request built from the card
// fields of the federal module (DC…, KBA…) and writes its outcome back into
// status flags and fields there; the interview's conditions read them. The
// client never shows anything and keeps no state between steps.
class DebitCardClient {
public:
    static constexpr std::uint32_t kTimeoutMs = 120000;
    // Questions written from one reply at most (the page shows ten).
    static constexpr std::size_t kMaxQuestions = 10;

    explicit DebitCardClient(CTaxModuleManager* host) : host_(host) {}

    // The computer's public address as the e-file service reported it.
    void SetPublicAddress(std::string address) { publicAddress_ = std::move(address); }
    // Where the public address comes from when an application is sent and
    // none was set; asked at most once per client.
    using AddressSource = std::function<std::string()>;
    void SetPublicAddressSource(AddressSource source) { addressSource_ = std::move(source); }

    bool Search();
    bool HasExistingAccount();
    // The status of the existing-account question (0 when no answer was
    // read); a 503 sets DCConnectError.
    int AskExistingAccount();
    bool SubmitExistingAccount();
    bool AnswerKba();
    bool Apply();

    // The request bodies (compact JSON).
    std::string BuildApplicationBody(bool withBank) const;
    std::string BuildKbaBody() const;
    std::vector<KbaQuestion> ReadKbaQuestions() const;

    // "s_efbilling_api/" outside test mode, nothing in test mode.
    static std::string PagePrefix();
    // The question set of a KBA reply ("QuestionSet"); "\u0027" left in a
    // text after decoding becomes an apostrophe.
    static std::vector<KbaQuestion> ParseQuestionSet(const Tax::JsonDocument& reply);

private:
    struct Reply {
        int status = 0;
        std::string body;
    };
    Reply Post(const std::string& path, const std::string& body) const;

    // The answers an application and a set of answers share; a 409 (the
    // applicant holds a card) only where cardHolderAnswer.
    bool OnApplicationReply(int status, const std::string& reply, bool cardHolderAnswer);
    void OnQualified(const std::string& reply, bool strict);
    void OnKbaRequired(const std::string& reply);
    void OnNotQualified();
    void OnExistingCard(const std::string& reply);
    void OnError(const std::string& reply);
    void OnServiceUnavailable();
    void ClearKbaFields();

    CTaxModule* Federal() const;
    std::string Text(const char* field) const;
    int Int(const char* field) const;
    void SetFlag(const char* field, int value);
    void SetInt(const char* field, int value);
    void SetText(const std::string& field, const std::string& text);

    CTaxModuleManager* host_;
    mutable std::string publicAddress_;
    mutable AddressSource addressSource_;
};

}  // namespace Quorin
