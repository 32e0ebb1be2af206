/*
 * Plays an e-file service whose answers depend on what was filed before. Serve picks the answer by
 * path: Transfer stores a submission and settles its outcome at once, and later requests report
 * that outcome. A transfer packet's taxpayer number is not read, so a submission stays without one
 * until a status request or the status page claims it through FilingOf. The submissions, the
 * queued outcomes and the failure count are shared under mutex_, which FilingOf expects its caller
 * to hold.
 */
#include "tests/support/LocalEfileService.h"

#include <json/json.h>

#include <cstdio>
#include <ctime>

#include "foundation/crypto/TextCipher.h"
#include "foundation/strings/xstring.h"

namespace TestSupport {

namespace {

// The return type a transfer packet names: its header carries the type's
// text as one of its strings; the most specific name found wins.
std::string ReturnTypeOf(const std::string& packet)
{
    // Only the first 4096 bytes count, so digits further into the return cannot pass for its type.
    const std::string head = packet.substr(0, 4096);
    // The order of this list decides, not the position in the packet: "1120" is also found inside
    // "1120S", so the longer name has to be tried first.
    for (const char* type : {"1120S", "1120", "1065", "1041", "990", "1040"})
        if (head.find(type) != std::string::npos) return type;
    return "1040";
}

std::string Today()
{
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    char text[16];
    std::strftime(text, sizeof text, "%m/%d/%Y", &local);
    return text;
}

// The text of one element of a small XML request; empty when absent.
std::string ElementText(const std::string& xml, const std::string& name)
{
    // Matches the exact tag, case included and without attributes. In "<TIN>123</TIN>" start is 0
    // and end is 8, so 8 - 0 - 5 = 3 characters are returned. An element that is not closed counts
    // as absent.
    const std::string open = "<" + name + ">";
    const std::size_t start = xml.find(open);
    if (start == std::string::npos) return {};
    const std::size_t end = xml.find("</" + name + ">", start);
    if (end == std::string::npos) return {};
    return xml.substr(start + open.size(), end - start - open.size());
}

std::string ModuleXml(const LocalEfileService::Submission& filing)
{
    // The outcome selects status 8 or 9, and only a rejection carries the CCError block. Both
    // dates are the day of asking, as a submission is not dated here.
    const bool accepted = filing.outcome == LocalEfileService::Outcome::Accepted;
    std::string xml = "<Module><Name>FED</Name><Description>Federal " + filing.returnType +
                      "</Description><DateFiled>" + Today() + "</DateFiled><Status>" + (accepted ? "8" : "9") +
                      "</Status><StatusInfo>" +
                      (accepted ? "Accepted by the IRS, submission " + filing.id
                                : "Rejected by the IRS, submission " + filing.id) +
                      "</StatusInfo><DateGotAck>" + Today() + "</DateGotAck>";
    if (!accepted)
        xml += std::string("<CCError><ErrorCode>") + LocalEfileService::kRejectionCode +
               "</ErrorCode><ErrorFormCopy>1</ErrorFormCopy>"
               "<ErrorTitle>Form W-2 wages do not match the employer's records</ErrorTitle>"
               "<ErrorDesc>Wages, tips and other compensation (box 1) of Form W-2 must match what the employer "
               "reported.</ErrorDesc><ErrorQuestion>" +
               LocalEfileService::kRejectionQuestion + "</ErrorQuestion></CCError>";
    return xml + "</Module>";
}

}  // namespace

void LocalEfileService::SetNextOutcome(Outcome outcome)
{
    std::lock_guard lock(mutex_);
    // Outcomes queue up, one for each transfer received; a transfer made to fail uses none.
    next_.push_back(outcome);
}

void LocalEfileService::FailTransfers(int count)
{
    std::lock_guard lock(mutex_);
    // Replaces the count left from an earlier call and does not add to it.
    failTransfers_ = count;
}

std::vector<LocalEfileService::Submission> LocalEfileService::Submissions() const
{
    std::lock_guard lock(mutex_);
    return submissions_;
}

std::optional<FakeReply> LocalEfileService::Serve(const ReceivedRequest& request)
{
    if (request.path == kTransferPath) return Transfer(request);
    if (request.path == kStatusPath) return Status(request);
    if (request.path == kAllAcceptedPath) return AllAccepted(request);
    if (request.path == kPreFilingPath)
        // Nothing filed under the number before, no state waiting for the
        // federal return.
        return FakeReply::Text("<Response><hasAcceptedFed>0</hasAcceptedFed><modules></modules></Response>");
    // Looked for in the whole target, since the function is named in the query and not in the
    // path.
    if (request.target.find("function=IsapiOnline") != std::string::npos) return FakeReply::Text("Online");
    if (request.path == kStatusPagePath) {
        Json::Value body;
        Json::Reader().parse(request.body, body);
        // A body that is not an object, or an Ssn that is not a string, gives an empty number and
        // so the page without a return.
        const std::string ssn = body.isObject() && body["Ssn"].isString() ? body["Ssn"].asString() : "";
        Tax::xstring cipher;
        std::string page = "<html><head><title>E-file Status</title></head><body><h1>E-file Return Status</h1>";
        std::lock_guard lock(mutex_);
        // The number is enciphered before the search, so it meets a filing claimed by a status
        // request only if that request carried the same enciphered text. The lock is held until
        // the page is built because filing points into submissions_.
        const Submission* filing =
            !ssn.empty() && Tax::EncryptDigitsKeyA(Tax::xstring(ssn.c_str()), cipher) ? FilingOf(cipher.c_str(), true)
                                                                                     : nullptr;
        if (filing == nullptr)
            page += "<p>No return was filed under this number.</p>";
        else
            page += "<p>Submission " + filing->id + ": " +
                    (filing->outcome == Outcome::Accepted ? "Accepted" : "Rejected") + " on " + Today() + ".</p>";
        return FakeReply::Text(page + "</body></html>");
    }
    return std::nullopt;
}

FakeReply LocalEfileService::Transfer(const ReceivedRequest& request)
{
    std::lock_guard lock(mutex_);
    // A failed transfer stores nothing: after FailTransfers(2) the third transfer becomes the
    // first submission.
    if (failTransfers_ > 0) {
        --failTransfers_;
        return FakeReply::Text("Transfer Failed\r\n");
    }
    Submission filing;
    char id[16];
    // The first submission is SUB00000001. Counting and storing under one lock keeps two transfers
    // from getting the same id.
    std::snprintf(id, sizeof id, "SUB%08zu", submissions_.size() + 1);
    filing.id = id;
    filing.returnType = ReturnTypeOf(request.body);
    filing.bytes = request.body.size();
    if (!next_.empty()) {
        filing.outcome = next_.front();
        next_.pop_front();
    } else {
        // With nothing queued the first submission is rejected and later ones are accepted, which
        // lets a test go through rejection, correction and resending. This must be settled before
        // push_back, while the list can still be empty.
        filing.outcome = submissions_.empty() ? Outcome::Rejected : Outcome::Accepted;
    }
    submissions_.push_back(filing);
    // Received: the acknowledgement comes with the status.
    return FakeReply::Text("Transfer Successful," + filing.id + ",FED,1,1\r\n");
}

// Finds the newest submission under tin. With claim set, the newest one still without a number is
// given tin first, even if tin has older filings: when SUB00000001 was rejected and SUB00000002
// just sent, the next status request gets the second. The pointer leads into submissions_, so it
// is to be used only under the caller's lock.
LocalEfileService::Submission* LocalEfileService::FilingOf(const std::string& tin, bool claim)
{
    if (tin.empty()) return nullptr;
    for (auto it = submissions_.rbegin(); claim && it != submissions_.rend(); ++it)
        if (it->tin.empty()) {
            // The program asks for the status of the return it just filed.
            it->tin = tin;
            break;
        }
    for (auto it = submissions_.rbegin(); it != submissions_.rend(); ++it)
        if (it->tin == tin) return &*it;
    return nullptr;
}

FakeReply LocalEfileService::Status(const ReceivedRequest& request)
{
    std::lock_guard lock(mutex_);
    std::string reply = "<SimpleStatus>";
    for (std::size_t at = request.body.find("<Request>"); at != std::string::npos;
         at = request.body.find("<Request>", at + 1)) {
        // Without a closing tag the count runs past the end and substr stops at the end of the
        // body. An item with no filing adds nothing to the reply.
        const std::string item = request.body.substr(at, request.body.find("</Request>", at) - at);
        if (const Submission* filing = FilingOf(ElementText(item, "TIN"), true)) reply += ModuleXml(*filing);
    }
    return FakeReply::Text(reply + "</SimpleStatus>");
}

FakeReply LocalEfileService::AllAccepted(const ReceivedRequest& request)
{
    std::lock_guard lock(mutex_);
    // Asks without claiming, so the answer is "false" until a status request or the status page
    // has tied a filing to the number. Only the newest filing counts, and the element name is
    // lower case here, unlike in Status.
    const Submission* filing = FilingOf(ElementText(request.body, "tin"), false);
    return FakeReply::Text(filing != nullptr && filing->outcome == Outcome::Accepted ? "true" : "false");
}

}  // namespace TestSupport
