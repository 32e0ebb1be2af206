#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "modules/w2/DownloadedW2.h"

class IFormManager;
class RefundSnapshot;

// The W-2 download over OFX from the outside W-2 service: the employee's
// SSN and the service's import code, typed on a USDW2 copy, go into one OFX
// sign-on and W-2 request; the TAXW2_V200 aggregates of the reply become
// USDW2 copies. The outcome is left in the start copy's status fields for
// the interview, and the messages to show are returned, never shown here.
// The SSN appears in a message only as its last four digits and never in a
// log line.

// What one reply says. signInError: the service refused SSN or import code;
// connectionError: it reported a locked-out import code; failed alone: it
// has no W-2 for the user or year.
struct W2ExpressReply {
    bool signInError = false;
    bool connectionError = false;
    bool failed = false;
    // The upper-cased MESSAGE text of a status reply.
    std::string serverMessage;
    std::vector<DownloadedW2> records;
};

// Reads a reply: a status reply (one of the codes 15500, 15502, 14600,
// 14601, 2000, 2003) is classed by its message and reads no W-2; otherwise
// each closed TAXW2_V200 aggregate is one record. Rows past the twelfth of
// each list are dropped with their values. helpAddress is the one the
// service names in its "not available for this user" message.
W2ExpressReply ReadW2ExpressReply(std::string_view reply, std::string_view helpAddress);

// The OFX 2.0.2 sign-on and W-2 request (CR LF line ends) for source
// "W2Express"; any other source leaves body and headers as they were. Each
// value is XML-escaped where it is put, so no value can add an element or
// stand for another one. localTime is "YYYYMMDDhhmmss".
void BuildW2Request(const std::string& source, std::string& body, std::string& headers, const std::string& ssn,
                    const std::string& importCode, const std::string& institutionId, const std::string& localTime);

// The transaction id: "00000", the SSN's last four characters and the local
// time (23 characters for a nine-digit SSN).
std::string W2TransactionId(const std::string& ssn, const std::string& localTime);

class IW2Importer {
public:
    virtual ~IW2Importer() = default;
    virtual void ParseReply() = 0;
};

class CW2Importer final : public IW2Importer {
public:
    static constexpr const char* kSourceName = "W2Express";
    static constexpr const char* kProductionPath = "/twnofx/xmlb2b_router.dll";
    static constexpr const char* kTestPath = "/twnofxct2/xmlb2b_router.dll";

    // Messages; "%s" is the SSN's last four characters.
    static constexpr const char* kEnterSsnAndCode = "Please enter your SSN and Import Code.";
    static constexpr const char* kInvalidSsnOrCode = "Invalid SSN and/or Import Code";
    static constexpr const char* kConnectionFailed = "Unable to connect to W-2 import servers for SSN=***-**-%s";
    static constexpr const char* kGeneralFailure = "General Import Error for SSN=***-**-%s";
    static constexpr const char* kNoW2Found = "No W-2 found for SSN=***-**-%s";
    static constexpr const char* kCopyLimit =
        "The downloaded W-2s need more W-2 forms than the return can hold; nothing was imported.";

    CW2Importer() = default;
    CW2Importer(const CW2Importer&) = delete;
    CW2Importer& operator=(const CW2Importer&) = delete;
    ~CW2Importer() override { Reset(0); }

    // Frees the records, forgets the endpoint and the reply, sets the start
    // copy.
    void Reset(std::uint16_t copyNumber);

    // The whole run from the USDW2 copy set by Reset (the caller has removed
    // the SSN's dashes): 1 when the W-2s were written, 0 on failure with the
    // messages to show in Messages(). refund, when given, records each W-2.
    int Download(IFormManager* forms, RefundSnapshot* refund, const std::string& source, const std::string& ssn,
                 const std::string& importCode);

    // The exchange with the service at host and path; sets the flags and, on
    // success, writes the records.
    void PostRequest(const std::string& host, const std::string& source, const std::string& path,
                     const std::string& ssn, const std::string& importCode);

    // Reads the reply of the exchange into the server message, the flags and
    // the records.
    void ParseReply() override;

    // Writes every record (the first into the start copy, each further one
    // into copies of its own).
    void WriteAllRecords();

    // The local time of the request, "YYYYMMDDhhmmss"; empty takes the clock.
    void SetLocalTime(std::string localTime) { localTime_ = std::move(localTime); }

    struct Flags {
        bool failed = false;
        bool signInError = false;
        bool connectionError = false;
        bool copyLimitError = false;
        bool generalError = false;
        // Answered, but no W-2 came: the service has none for the user or
        // the year, or the reply held none.
        bool noW2Found = false;
        bool wroteCopy = false;
    };
    const Flags& GetFlags() const { return flags_; }
    const std::vector<DownloadedW2>& Records() const { return records_; }
    const std::string& ServerMessage() const { return serverMessage_; }
    const std::vector<std::string>& Messages() const { return messages_; }

private:
    bool AnyFailure() const;
    void SetStatus(const char* field, int value);
    void Fail(const char* statusField, const char* message);

    Flags flags_;
    std::string sourceName_;
    std::uint16_t copyNumber_ = 0;
    IFormManager* forms_ = nullptr;
    RefundSnapshot* refund_ = nullptr;
    std::vector<DownloadedW2> records_;
    std::string host_;
    std::string path_;
    std::string helpAddress_;
    std::string institutionId_;
    std::string serverMessage_;
    std::string reply_;
    std::string ssnLastFour_;
    std::string localTime_;
    std::vector<std::string> messages_;
};
