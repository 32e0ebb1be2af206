/*
 * Fetches a customer's 1099-B sales from a broker over OFX and turns them into records for the
 * return. RequestTax1099 asks GetServer for the broker's address, posts the sign-on request and
 * gives a 200 reply to ParseTax1099Reply, which fills records_. Adapters implement GetServer with
 * LookupBroker, a separate request to the broker directory. Failures are left in the error text,
 * while too many sales only sets copyLimitExceeded_. Login texts are overwritten when the request
 * ends.
 */
#include "imports/ofx/Ofx.h"

#include <initializer_list>
#include <memory>
#include <optional>
#include <string_view>

#include "foundation/log/ILogger.h"
#include "foundation/misc/MiscTextMoney.h"
#include "foundation/strings/HtmlEscape.h"
#include "foundation/strings/StrHelpers.h"
#include "imports/ofx/OfxReplyIndex.h"
#include "modules/interface/IFormManager.h"
#include "online/http/RequestExchange.h"
#include "online/http/ServerBuilder.h"
#include "online/http/ServiceAddress.h"
#include "online/http/mfcSendHttpRequest.h"
#include "platform/net/InternetSession.h"

namespace Tax {

namespace {

// Used for the request's APPVER and TAXYEAR and for the year of the directory lookup, so all three
// change together.
constexpr const char* kTaxYear = "2016";
constexpr const char* kConnectionError = "Connection Error";
constexpr const char* kNoConnection = "GetHttpConnection Failed";
constexpr const char* kNoRequest = "OpenRequest Failed";
constexpr const char* kNoSaleDetails = "No sale details were found in the broker's reply.";
// The directory answers with three short elements.
constexpr std::uint64_t kMaxDirectoryReplyBytes = 64u * 1024u;
constexpr std::size_t kMaxHostName = 253;

// Overwrites a text that held a login before it is released.
void Wipe(std::string& text)
{
    // Writing through volatile keeps the compiler from dropping the zeroing as dead stores, which
    // it could do as the text is cleared right after.
    volatile char* bytes = text.data();
    for (std::size_t i = 0; i < text.size(); ++i)
        bytes[i] = '\0';
    text.clear();
}

// Wipes the login texts of one sign-on however it ends.
class WipeOnExit {
public:
    WipeOnExit(std::string& a, std::string& b, std::string& c) : a_(a), b_(b), c_(c) {}
    ~WipeOnExit()
    {
        Wipe(a_);
        Wipe(b_);
        Wipe(c_);
    }
    WipeOnExit(const WipeOnExit&) = delete;
    WipeOnExit& operator=(const WipeOnExit&) = delete;

private:
    // References, so the wipe hits whatever the texts hold at the end, including a user id that
    // GetServer changed. The three strings must outlive this object.
    std::string& a_;
    std::string& b_;
    std::string& c_;
};

bool IsPlainHostName(std::string_view host)
{
    if (host.empty() || host.size() > kMaxHostName)
        return false;
    // Leaves out ':', '/' and '@', so the name cannot carry a port, a path or user information
    // into the request's host.
    for (char c : host)
        if (!AsciiIsLetterOrDigit(c) && c != '.' && c != '-' && c != '_')
            return false;
    return true;
}

// Leading decimal digits of text[from, from + count); 0 when none.
std::int32_t LeadingNumber(const std::string& text, std::size_t from, std::size_t count)
{
    std::int32_t value = 0;
    // Stops at the first non-digit or the end of the text, so a short text is never read past its
    // end. Callers ask for at most four digits, which cannot overflow the value.
    for (std::size_t i = from; i < from + count && i < text.size() && AsciiIsDigit(text[i]); ++i)
        value = value * 10 + (text[i] - '0');
    return value;
}

bool IsYes(std::string_view text)
{
    // Takes "Y" and "y" only; "Yes" and an absent element both read as no.
    return StrEqualNoCase(text, "Y");
}

std::int64_t Cents(std::string_view text)
{
    // The copy supplies the terminating null that a view into the reply does not have.
    return ParseMoneyToCents(std::string(text).c_str());
}

// A value of the reply as the return keeps it: XML references undone.
std::string Text(std::string_view raw)
{
    return HtmlUnescape(raw);
}

// One element of a sale; absent reads as empty.
class SaleFields {
public:
    // Holds a view, not a copy, so the reply text must stay alive while the fields are read.
    explicit SaleFields(std::string_view content) : content_(content) {}
    std::string_view Field(std::string_view name) const { return OfxReplyIndex::FirstElement(content_, name); }

private:
    std::string_view content_;
};

void FillRecord(const SaleFields& sale, OfxProceedsDetail& record)
{
    record.salesProceeds = Cents(sale.Field("SALESPR"));
    record.costBasis = Cents(sale.Field("COSTBASIS"));
    // An absent date leaves the record's initial value in place instead of storing 0/0/0.
    if (std::string_view date = sale.Field("DTAQD"); !date.empty())
        record.dateAcquired = Ofx::ParseOfxDate(std::string(date));
    if (std::string_view date = sale.Field("DTSALE"); !date.empty())
        record.dateSold = Ofx::ParseOfxDate(std::string(date));
    const std::string_view description = sale.Field("SALEDESCRIPTION");
    // The broker's own description wins. Otherwise it is made from the share count and the
    // security name: "100" and "Some Fund" give "100 Some Fund", while a count that is absent or
    // exactly "0" leaves just the name.
    if (!description.empty()) {
        record.description = Text(description);
    } else {
        const std::string_view shares = sale.Field("NUMSHRS");
        record.description = Text(sale.Field("SECNAME"));
        if (!shares.empty() && shares != "0")
            record.description = Text(shares) + " " + record.description;
    }
    record.variousDate = Text(sale.Field("DTVAR"));
    record.longShort = Text(sale.Field("LONGSHORT"));
    record.saleCode = Text(sale.Field("SALECODE"));
    record.form8949Code = Text(sale.Field("FORM8949CODE"));
    record.washSale = IsYes(sale.Field("WASHSALE"));
    record.federalTaxWithheld = Cents(sale.Field("FEDTAXWH"));
    record.washSaleLossDisallowed = Cents(sale.Field("WASHSALELOSSDISALLOWED"));
    record.adjustmentAmount = Cents(sale.Field("ADJUSTMENTAMT"));
    record.lossNotAllowed = IsYes(sale.Field("LOSSNOTALLOWED"));
    // For this flag and the next two, an absent element keeps the record's default, unlike the
    // plain text fields, which become empty.
    if (std::string_view flag = sale.Field("NONCOVEREDSECURITY"); !flag.empty())
        record.nonCoveredSecurity = Text(flag);
    if (std::string_view flag = sale.Field("BASISNOTSHOWN"); !flag.empty())
        record.basisNotShown = Text(flag);
    if (std::string_view flag = sale.Field("FORM1099BNOTRECEIVED"); !flag.empty())
        record.form1099BNotReceived = Text(flag);
    record.stateCode = Text(sale.Field("STATECODE"));
    record.stateIdNumber = Text(sale.Field("STATEIDNUM"));
    record.stateTaxWithheld = Cents(sale.Field("STATETAXWHELD"));
}

// Whether the capital-gain form can take `count` more copies; a module
// without the form or without a stated maximum sets no limit here.
bool CopiesFit(IFormManager* forms, std::size_t count)
{
    if (forms == nullptr)
        return true;
    const std::uint16_t id = forms->GetFormId("USDCapGain");
    if (id == 0)
        return true;
    const std::int64_t most = forms->GetMaxCopies(id);
    // With a maximum of 100 and 95 copies present, 5 more fit and 6 do not. A maximum of zero or
    // less counts as no limit.
    return most <= 0 || forms->GetCopyCount(id) + static_cast<std::int64_t>(count) <= most;
}

// The port of the broker's OFX server: 443 unless a test points it elsewhere.
std::uint16_t OfxServerPort()
{
    // Just the port is taken from the override; the host still comes from GetServer. An override
    // with port 0 also ends at 443.
    if (std::optional<ServiceAddress> address = ServiceAddressOverride(Service::ServerBrokerOfx))
        if (address->port != 0)
            return address->port;
    return 443;
}

}  // namespace

Ofx::Ofx() = default;
Ofx::~Ofx() = default;

void Ofx::SetError(const std::string& text)
{
    // The text should not be empty: after GetServer, RequestTax1099 looks at errorText_, not at
    // this flag, to see whether the lookup failed.
    error_ = true;
    errorText_ = text;
}

// Without an adapter's version the server stays empty, and RequestTax1099 then ends with the
// connection error.
void Ofx::GetServer(std::string&, const std::string&, std::string&, std::string&) {}

void Ofx::EscapeCredentials(std::string& userId, std::string& password)
{
    for (std::string* text : {&userId, &password}) {
        // The ampersand has to go first. "a<b" becomes "a&lt;b"; were '&' replaced last, the new
        // reference would itself be escaped to "a&amp;lt;b".
        StrReplaceAll(*text, "&", "&amp;");
        StrReplaceAll(*text, "<", "&lt;");
        StrReplaceAll(*text, ">", "&gt;");
        StrReplaceAll(*text, "\"", "&quot;");
    }
}

std::string Ofx::BuildRequestBody(std::string userId, std::string password)
{
    EscapeCredentials(userId, password);
    std::string body;
    // Appended piece by piece into room made once, so no temporary or
    // outgrown text holds the login.
    body.reserve(1024 + userId.size() + password.size());
    // Each depth level indents by 12 spaces, and each line ends in CR LF.
    auto line = [&body](int depth, std::initializer_list<std::string_view> pieces) {
        body.append(static_cast<std::size_t>(depth) * 12, ' ');
        for (std::string_view piece : pieces)
            body.append(piece);
        body.append("\r\n");
    };
    auto element = [&line](int depth, std::string_view name, std::string_view value) {
        line(depth, {"<", name, ">", value, "</", name, ">"});
    };
    // The credentials are put in place, never substituted into a template,
    // so a login holding a placeholder's text cannot move the other values.
    line(0, {R"(<?xml version="1.0" standalone="no"?>)"});
    line(0, {R"(<?OFX OFXHEADER="200" VERSION="200" SECURITY="NONE" OLDFILEUID="NONE" NEWFILEUID="NONE" ?>)"});
    line(0, {"<OFX>"});
    line(1, {"<SIGNONMSGSRQV1>"});
    line(2, {"<SONRQ>"});
    element(3, "DTCLIENT", "20161029103233");
    element(3, "USERID", userId);
    element(3, "USERPASS", password);
    element(3, "LANGUAGE", "ENG");
    element(3, "APPID", "QORIN");
    element(3, "APPVER", kTaxYear);
    line(2, {"</SONRQ>"});
    line(1, {"</SIGNONMSGSRQV1>"});
    line(1, {"<TAX1099MSGSRQV1>"});
    line(2, {"<TAX1099TRNRQ>"});
    element(3, "TRNUID", "46FBF110-7816-1000-AB0B-F721F52470B1");
    line(3, {"<TAX1099RQ>"});
    element(4, "RECID", "1");
    element(4, "TAXYEAR", kTaxYear);
    line(3, {"</TAX1099RQ>"});
    line(2, {"</TAX1099TRNRQ>"});
    line(1, {"</TAX1099MSGSRQV1>"});
    line(0, {"</OFX>"});
    // These are this function's own copies, which the caller's WipeOnExit does not reach.
    Wipe(userId);
    Wipe(password);
    return body;
}

OfxDate Ofx::ParseOfxDate(const std::string& text)
{
    // Reads year, month and day by position and ignores the rest: "20160315120000" gives 2016, 3,
    // 15. A part that is missing or does not start with a digit becomes 0, so "2016" gives 2016,
    // 0, 0.
    return OfxDate{LeadingNumber(text, 0, 4), LeadingNumber(text, 4, 2), LeadingNumber(text, 6, 2)};
}

void Ofx::RequestTax1099(std::string userId, std::string password, const std::string& owner, IFormManager* forms)
{
    std::string body;
    // Declared after body so that it is destroyed first, while body still exists. It covers the
    // early returns below as well.
    WipeOnExit wipe(userId, password, body);
    errorText_.clear();
    std::string server;
    std::string path;
    // May change userId, so it has to run before the body is built.
    GetServer(userId, password, server, path);
    // The directory gave its own error text, which is kept for the user rather than replaced by
    // the general connection error.
    if (!errorText_.empty())
        return;
    if (server.empty()) {
        Log(2, "Tax::Ofx::RequestTax1099 no OFX server is known for the broker");
        SetError(kConnectionError);
        return;
    }

    body = BuildRequestBody(userId, password);
    OnlineHttp::ExchangeRequest request;
    request.host = AsciiLower(server);
    request.port = OfxServerPort();
    request.verb = "POST";
    request.objectPath = path;
    // Always TLS with the certificate verified; no HTTP credentials.
    request.flags = platform::RequestFlag::SecureRequest | platform::RequestFlag::KeepConnection |
                    platform::RequestFlag::NoCacheWrite | platform::RequestFlag::ExistingConnect;
    request.headers = "Content-Type: application/x-ofx\r\nAccept: application/x-ofx\r\n";
    // Points into body without copying, so body must not change until the exchange has returned.
    request.body = body.data();
    request.length = body.size();

    OnlineHttp::ExchangeResult result;
    std::string sessionFailure;
    if (std::unique_ptr<platform::InternetSession> session = OnlineHttp::TryOpenSession(sessionFailure)) {
        OnlineHttp::SetSessionOptions(session->Options(), limits_.receiveTimeoutMs,
                                      OnlineHttp::RequestLimits{limits_.maxReplyBytes, limits_.deadlineMs});
        result = OnlineHttp::Exchange(*session, request);
        session->Close();
    } else {
        // A session that could not be opened is recorded as a failed exchange, so both cases share
        // the logging and error handling below.
        result.stage = OnlineHttp::ExchangeStage::InternetFailure;
        result.message = sessionFailure;
    }
    if (result.Failed() || result.status != 200) {
        // The server, the status and the failure only: never the body.
        Log(2, ("Tax::Ofx::RequestTax1099 " + request.host + ":" + std::to_string(request.port) + " status " +
                std::to_string(result.status) + " error " + std::to_string(result.errorCode) + " " +
                result.message.substr(0, 512))
                   .c_str());
        // The client refusing the server or the path before anything was
        // sent is told apart from a failed exchange.
        SetError(result.stage == OnlineHttp::ExchangeStage::NoConnection ? kNoConnection
                 : result.stage == OnlineHttp::ExchangeStage::NoRequest  ? kNoRequest
                                                                          : kConnectionError);
        return;
    }
    ParseTax1099Reply(result.body, owner, forms);
}

void Ofx::ParseTax1099Reply(const std::string& reply, const std::string& owner, IFormManager* forms)
{
    const OfxReplyIndex index(reply);
    // Results of an earlier reply are reset before the first early return, so a failed parse
    // cannot leave old sales behind.
    records_.clear();
    copyLimitExceeded_ = false;
    saleCount_ = index.RecordCount();
    // A reply without sales is an error. The broker's status message, if it has one, is shown in
    // preference to the fixed text.
    if (!index.HasSaleTag()) {
        const std::string_view message = index.StatusMessage();
        SetError(message.empty() ? std::string(kNoSaleDetails) : Text(message));
        return;
    }
    // Checked before any record is made: the count comes from the reply's
    // bytes, and a record is far larger than its tag.
    if (saleCount_ > kMostSales || !CopiesFit(forms, saleCount_)) {
        // No error text is set here. The caller sees this flag, an empty records_ and the count
        // found in saleCount_.
        copyLimitExceeded_ = true;
        return;
    }
    records_.assign(saleCount_, OfxProceedsDetail{});
    for (std::size_t i = 0; i < index.Sales().size(); ++i) {
        records_[i].owner = owner;
        FillRecord(SaleFields(index.Sales()[i]), records_[i]);
    }
}

std::string Ofx::BuildLookupRequest(const std::string& brokerId)
{
    // The id goes in unescaped, so it must not contain XML markup characters; the adapters pass
    // fixed words.
    return std::string(R"(<?xml version="1.0" encoding="UTF-8"?><request><company>)") + brokerId +
           "</company><year>" + kTaxYear + "</year></request>";
}

BrokerAddress Ofx::ParseLookupReply(const std::string& reply)
{
    BrokerAddress address;
    address.server = OfxReplyIndex::PathText(reply, {"response", "server"});
    address.path = OfxReplyIndex::PathText(reply, {"response", "uri"});
    address.errorMessage = Text(OfxReplyIndex::PathText(reply, {"response", "errorMessage"}));
    // The server is checked exactly as received. A refused name is emptied, which RequestTax1099
    // later reports as a connection error.
    if (!address.server.empty() && !IsPlainHostName(address.server)) {
        Log(2, "Tax::Ofx::ParseLookupReply the directory's server is not a plain host name; not used");
        address.server.clear();
    }
    // Undoes XML references, so a query written as "a=1&amp;b=2" is requested as "a=1&b=2".
    address.path = Text(address.path);
    return address;
}

void Ofx::LookupBroker(const std::string& brokerId, std::string& server, std::string& path)
{
    const std::string body = BuildLookupRequest(brokerId);
    const ServerBuilder directory(Service::serverGetOFX);
    // Always TLS, whatever scheme an address override names.
    const mfcUtils::mfcSendHttpRequest request(
        true, directory.getHost(), directory.getPath(), body.data(), static_cast<std::uint32_t>(body.size()),
        mfcUtils::HttpVerb::Post, "", directory.getPort(), static_cast<std::uint32_t>(limits_.receiveTimeoutMs), -1,
        OnlineHttp::RequestLimits{kMaxDirectoryReplyBytes, limits_.deadlineMs});
    // The outputs stay as they were. RequestTax1099 passes them in empty, so it finds no server
    // and reports the connection error itself.
    if (!request.isOk())
        return;
    const BrokerAddress address = ParseLookupReply(request.getResponse());
    // An error message outweighs any address in the same reply: server and path are not handed on.
    if (!address.errorMessage.empty()) {
        SetError(address.errorMessage);
        return;
    }
    server = address.server;
    path = address.path;
}

}  // namespace Tax
