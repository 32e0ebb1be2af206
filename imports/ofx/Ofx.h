// The broker download of the 1099 import: one sign-on to a broker's OFX
// server for the year's 1099 statement, its sales read into records.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class IFormManager;

namespace Tax {

// A date of the reply; all 0 when it was not given.
struct OfxDate {
    std::int32_t year = 0;
    std::int32_t month = 0;
    std::int32_t day = 0;

    bool operator==(const OfxDate&) const = default;
};

// One sale of the broker's statement (one PROCDET_V100 aggregate). Amounts
// are signed counts of cents; flags the broker sends as "Y"/"N" texts keep
// that form where the return keeps it.
struct OfxProceedsDetail {
    std::string description;
    // The owner chosen on the import page.
    std::string owner;
    std::string reportingCategory;  // nothing fills it
    OfxDate dateAcquired;
    OfxDate dateSold;
    std::int64_t costBasis = 0;
    std::int64_t salesProceeds = 0;
    std::string longShort;
    std::string spreadsheetLongShort;  // nothing fills it
    bool washSale = false;
    std::int64_t federalTaxWithheld = 0;
    std::int64_t adjustmentAmount = 0;
    std::string variousDate;
    std::int64_t washSaleLossDisallowed = 0;
    std::string nonCoveredSecurity = "N";
    std::string basisNotShown = "N";
    std::string form1099BNotReceived = "N";
    std::string stateCode;
    std::string stateIdNumber;
    std::int64_t stateTaxWithheld = 0;
    std::string form8949Code;
    std::string saleCode;
    bool lossNotAllowed = false;

    bool operator==(const OfxProceedsDetail&) const = default;
};

// The bounds of one sign-on. The page waits on it, so the defaults are
// those of the broker servers; tests inject short ones.
struct OfxLimits {
    // Idle time-out of each exchange (directory and OFX server).
    long receiveTimeoutMs = 60000;
    // The whole exchange, connect included.
    long deadlineMs = 120000;
    // The largest reply taken; a longer one is a connection error.
    std::uint64_t maxReplyBytes = 16u * 1024u * 1024u;
};

// What the broker directory answered for one broker id.
struct BrokerAddress {
    // The OFX server's host name: letters, digits, '.', '-' and '_' only.
    std::string server;
    // The object path the request is posted to.
    std::string path;
    // The directory's refusal; not empty means refused (the address is then
    // not used).
    std::string errorMessage;
};

// One sign-on: make the object (an adapter below for a real broker), call
// RequestTax1099 once, read HasError/ErrorText and Records, destroy it.
// Nothing of the login outlives the call: the user id and password travel
// only inside the OFX body over TLS (never as HTTP credentials, never in a
// log line) and the texts that held them are wiped before it returns.
//
// The directory (service 9) and the broker's OFX server are reached only
// over https with verified certificates. The directory's server answer is
// used as a host name only (a scheme, path, port or user in it is refused),
// on port 443; the address override of Service::ServerBrokerOfx (tests)
// names another port.
class Ofx {
public:
    Ofx();
    virtual ~Ofx();
    Ofx(const Ofx&) = delete;
    Ofx& operator=(const Ofx&) = delete;

    void SetLimits(const OfxLimits& limits) { limits_ = limits; }
    const OfxLimits& Limits() const { return limits_; }

    // The whole download: GetServer (the directory), the OFX request, the
    // reply parsed with ParseTax1099Reply. forms (the federal module's) may
    // be null: no copy limit is checked then. Results: HasError, ErrorText,
    // Records, CopyLimitExceeded. Errors: the directory's errorMessage;
    // "Connection Error" when no server is known, the exchange fails, the
    // answer is not 200 or is too long; the reply's MESSAGE text.
    void RequestTax1099(std::string userId, std::string password, const std::string& owner, IFormManager* forms);

    // The sales of a reply, one record per PROCDET_V100 in the order of
    // its statements (see OfxReplyIndex.h); the owner goes into each.
    // With no PROCDET_V100 the error is the reply's first MESSAGE text ("No
    // sale details were found in the broker's reply." when it has none).
    // Text values have their XML references undone. When the
    // capital-gain form cannot take one copy per sale, or the reply holds
    // more than kMostSales sales (the form's own copy limit, held with or
    // without a return), no record is made, SaleCount says how many there
    // were and CopyLimitExceeded is set (no error text: the review page
    // writes it).
    void ParseTax1099Reply(const std::string& reply, const std::string& owner, IFormManager* forms);

    // Asks the broker directory (service 9) for the broker's server and
    // path; a refusal becomes the error. An unreachable directory or a
    // status other than 200 leaves server and path empty.
    void LookupBroker(const std::string& brokerId, std::string& server, std::string& path);

    bool HasError() const { return error_; }
    const std::string& ErrorText() const { return errorText_; }
    // Sets the error flag with the text (the review page's copy-limit text).
    void SetError(const std::string& text);

    const std::vector<OfxProceedsDetail>& Records() const { return records_; }
    // The sales the reply holds, read or not.
    std::size_t SaleCount() const { return saleCount_; }
    // The capital-gain form has no room for the reply's sales.
    bool CopyLimitExceeded() const { return copyLimitExceeded_; }
    // The most copies the capital-gain form takes: no reply's sales are
    // read past it.
    static constexpr std::size_t kMostSales = 2000;

    // The review page the brokerage dialog built from the records, and what
    // the import page's LoadStep2 is given: the error text when HasError,
    // else that page.
    void SetReviewPage(std::string page) { reviewPage_ = std::move(page); }
    std::string GetResultText() const { return error_ ? errorText_ : reviewPage_; }

    // "&" "<" ">" and the double quote as XML entities, in that order.
    static void EscapeCredentials(std::string& userId, std::string& password);
    // The OFX request for the year's 1099 statement (CR LF line ends),
    // the credentials escaped here.
    static std::string BuildRequestBody(std::string userId, std::string password);
    // Year, month, day from the first eight characters; leading digits only.
    static OfxDate ParseOfxDate(const std::string& text);

    // The directory's request body for a broker id (sent as given).
    static std::string BuildLookupRequest(const std::string& brokerId);
    // The directory's reply: /response/server, /response/uri,
    // /response/errorMessage. A server that is not a plain host name is
    // dropped (the sign-on then fails with "Connection Error").
    static BrokerAddress ParseLookupReply(const std::string& reply);

protected:
    // Where the broker's OFX server is: adapters rewrite the user id and
    // call LookupBroker. The base class knows no server.
    virtual void GetServer(std::string& userId, const std::string& password, std::string& server,
                           std::string& path);

private:
    OfxLimits limits_;
    bool error_ = false;
    bool copyLimitExceeded_ = false;
    std::size_t saleCount_ = 0;
    std::string errorText_;
    std::string reviewPage_;
    std::vector<OfxProceedsDetail> records_;
};

// The broker adapters: each looks its broker id up in the directory.
class Ofx8949DotCom : public Ofx {  // "ofx8949"; a typed user id gets "d-" in front
protected:
    void GetServer(std::string& userId, const std::string& password, std::string& server, std::string& path) override;
};
class OfxBetterment : public Ofx {  // "betterment"
protected:
    void GetServer(std::string& userId, const std::string& password, std::string& server, std::string& path) override;
};
class OfxGainskeeper : public Ofx {  // "gainskeeper"
protected:
    void GetServer(std::string& userId, const std::string& password, std::string& server, std::string& path) override;
};
class OfxRaymondJames : public Ofx {  // "raymondjames"
protected:
    void GetServer(std::string& userId, const std::string& password, std::string& server, std::string& path) override;
};
class OfxSharebuilder : public Ofx {  // "capitaloneinvesting"
protected:
    void GetServer(std::string& userId, const std::string& password, std::string& server, std::string& path) override;
};
class OfxTD : public Ofx {  // "TD"
protected:
    void GetServer(std::string& userId, const std::string& password, std::string& server, std::string& path) override;
};
class OfxUbs : public Ofx {  // "ubs"
protected:
    void GetServer(std::string& userId, const std::string& password, std::string& server, std::string& path) override;
};
class OfxWiseBanyan : public Ofx {  // "wiseBanyan"
protected:
    void GetServer(std::string& userId, const std::string& password, std::string& server, std::string& path) override;
};

// The adapter for a brokerage value of the import page with the names of
// its login fields, or null (user id and password field names left empty)
// for a value not in the table. Values compare exactly.
struct BrokerLogin {
    std::unique_ptr<Ofx> adapter;
    std::string userIdField;
    std::string passwordField;
};
BrokerLogin MakeBrokerAdapter(const std::string& brokerage);

}  // namespace Tax
