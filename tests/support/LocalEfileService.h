// The e-file services of the local services: the transfer service takes a
// return, the status service tells what became of it. Scripted as a day at
// the transmitter goes: the first return filed is rejected for a W-2's
// wages (a rule the correction center has an assistant for), every one
// filed after it is accepted, with the acknowledgement's date; a rejection
// or acceptance of the next one can be asked for.
#pragma once

#include <cstddef>
#include <deque>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "tests/support/FakeServer.h"

namespace TestSupport {

class LocalEfileService {
public:
    // Paths as the program sends them (production mode).
    static constexpr const char* kTransferPath = "/s_TaxMef_2016/taxmef2016.dll";
    static constexpr const char* kStatusPath = "/secure_ef/16ef_simple_status.asp";
    static constexpr const char* kAllAcceptedPath = "/s_state_download/isAllModulesAccepted.asp";
    static constexpr const char* kPreFilingPath = "/s_state_download/isModuleAccepted.asp";
    static constexpr const char* kStatusPagePath = "/quorinapi/api/secureproxy/efstatuslookup/0";
    // The rejection of a first filing: the code, the form and its question.
    static constexpr const char* kRejectionCode = "R0000-504-01";
    static constexpr const char* kRejectionQuestion = "IV_USEF_W2Wages";

    enum class Outcome { Rejected, Accepted };

    struct Submission {
        std::string id;          // "SUB" and eight digits, as the transfer answers it
        std::string returnType;  // "1040", "1120S" ...
        std::size_t bytes = 0;
        Outcome outcome = Outcome::Accepted;
        // The enciphered taxpayer number the status service was asked with
        // first after this filing; empty until then.
        std::string tin;
    };

    // The outcome of the next return filed, in place of the day's script.
    void SetNextOutcome(Outcome outcome);
    // The transfer answers this many filings "Transfer Failed", so the
    // program falls back on the upload.
    void FailTransfers(int count);

    std::vector<Submission> Submissions() const;

    // Its answer to a request of its paths; nothing for any other path.
    std::optional<FakeReply> Serve(const ReceivedRequest& request);

private:
    FakeReply Transfer(const ReceivedRequest& request);
    FakeReply Status(const ReceivedRequest& request);
    FakeReply AllAccepted(const ReceivedRequest& request);
    // The latest filing of the enciphered number; null when it filed
    // nothing. With claim, the latest filing nobody asked for yet is taken
    // as its own first: the program asks for the status of the return it
    // just filed.
    Submission* FilingOf(const std::string& tin, bool claim);

    mutable std::mutex mutex_;
    std::vector<Submission> submissions_;
    std::deque<Outcome> next_;
    int failTransfers_ = 0;
};

}  // namespace TestSupport
