/*
 * Downloads W-2s from the one service known by kSourceName and writes them to the return's forms.
 * Download clears the previous result, picks the host and hands over to PostRequest, which builds
 * the request, sends it, has ParseReply read the answer and writes the records. Steps report
 * trouble by setting flags_ instead of returning a code; Download turns the flags into status
 * fields and messages at the end. Replies are read by ExpressReader, a tag-driven state machine
 * that collects one record per block.
 */
#include "modules/w2/CW2Importer.h"

#include <ctime>
#include <exception>
#include <optional>

#include "foundation/log/ILogger.h"
#include "foundation/strings/HtmlEscape.h"
#include "foundation/strings/StrHelpers.h"
#include "modules/interface/ICalcField.h"
#include "modules/interface/ImportedValue.h"
#include "modules/w2/W2ExpressTransport.h"
#include "modules/w2/W2ImportService.h"

namespace {

// The rows of each list a W-2 of this service carries at most.
constexpr std::size_t kMaxRows = 12;

std::string Cut(std::string_view text, std::size_t most)
{
    return std::string(text.substr(0, most));
}

// The size test keeps the start position from wrapping below zero: four of "123456789" gives
// "6789", four of "12" gives "12".
std::string LastChars(std::string_view text, std::size_t count)
{
    return std::string(text.size() > count ? text.substr(text.size() - count) : text);
}

// The status codes after which the reply holds no W-2, only a message.
constexpr std::string_view kStatusCodes[] = {"15500", "15502", "14600", "14601", "2000", "2003"};

// The reading of the aggregates: sections and, per list, whether the row
// being read was kept (a row past the limit takes no values).
struct ExpressReader {
    std::vector<DownloadedW2> list;
    // Holds a value only between a block's opening tag and its end; tags that arrive without one
    // are ignored.
    std::optional<DownloadedW2> open;
    bool employer = false, employee = false;
    bool codes = false, other = false, state = false, local = false;
    bool codeRow = false, otherRow = false, stateRow = false, localRow = false;

    void Tag(const std::string& tag, std::string_view value);
    void Rows(DownloadedW2& record, const std::string& tag, std::string_view value);

    // Needs an open block. The number is cut here, once per block, because the values were stored
    // by StoreW2Value.
    void Append()
    {
        open->ein = Cut(open->ein, 10);
        list.push_back(std::move(*open));
        // A moved-from optional still counts as filled, so without the reset the next opening tag
        // would append an emptied record.
        open.reset();
    }
};

// Starts a row of a list bounded to kMaxRows; whether it was kept.
template <typename Row>
bool StartRow(std::vector<Row>& rows, Row row)
{
    // The thirteenth row is refused and its row flag becomes false. The values that follow are
    // then dropped instead of overwriting the twelfth row through back().
    if (rows.size() >= kMaxRows)
        return false;
    rows.push_back(std::move(row));
    return true;
}

void ExpressReader::Rows(DownloadedW2& record, const std::string& tag, std::string_view value)
{
    // Sections: the list tags count only inside their own.
    const struct {
        const char* open;
        const char* close;
        // References to the reader's own flags, so the loop below changes the members and not
        // copies.
        bool& inside;
        bool& row;
    } sections[] = {{"<CODES>", "</CODES>", codes, codeRow},
                    {"<OTHER>", "</OTHER>", other, otherRow},
                    {"<STATEINFO>", "</STATEINFO>", state, stateRow},
                    {"<LOCALINFO>", "</LOCALINFO>", local, localRow}};
    for (const auto& section : sections) {
        if (tag == section.open || tag == section.close) {
            section.inside = tag == section.open;
            // Cleared at the opening and at the closing tag, so a value that comes before its
            // row's first tag cannot land in the last row of an earlier section.
            section.row = false;
            return;
        }
    }
    // In each list one tag starts a row and the others fill the newest one. A set row flag means
    // that a row was pushed for this record, which is what makes back() valid.
    if (codes) {
        if (tag == "<CODE>")
            codeRow = StartRow(record.codes, W2CodeRow{Cut(value, 15), {}});
        else if (tag == "<CODEAMOUNT>" && codeRow)
            record.codes.back().amount = Cut(value, 10);
    }
    if (other) {
        if (tag == "<OTHERDESC>")
            otherRow = StartRow(record.others, W2OtherRow{Cut(value, 25), {}});
        else if (tag == "<OTHERAMOUNT>" && otherRow)
            record.others.back().amount = Cut(value, 10);
    }
    if (state) {
        if (tag == "<STATECODE>")
            stateRow = StartRow(record.states, W2StateRow{Cut(value, 15), {}, {}, {}});
        else if (tag == "<EMPLOYERSTID>" && stateRow)
            record.states.back().stateId = Cut(value, 32);
        else if (tag == "<STATEWAGES>" && stateRow)
            record.states.back().wages = Cut(value, 10);
        else if (tag == "<STATETAXWH>" && stateRow)
            record.states.back().tax = Cut(value, 10);
    }
    if (local) {
        if (tag == "<LOCALITY>")
            localRow = StartRow(record.locals, W2LocalRow{Cut(value, 15), {}, {}});
        else if (tag == "<LOCALWAGES>" && localRow)
            record.locals.back().wages = Cut(value, 10);
        else if (tag == "<LOCALTAXWH>" && localRow)
            record.locals.back().tax = Cut(value, 10);
    }
}

void ExpressReader::Tag(const std::string& tag, std::string_view value)
{
    // Block boundaries are handled first, then the employer and employee sections, then single
    // values, and list rows last.
    if (tag == "<TAXW2_V200>") {
        // A block not closed before the next one starts still counts.
        if (open)
            Append();
        open.emplace();
        // The flags belong to one block. If a row flag survived from a block with an unclosed
        // list, back() could be called on the new record's empty list.
        employer = employee = codes = other = state = local = false;
        codeRow = otherRow = stateRow = localRow = false;
        return;
    }
    if (!open)
        return;
    if (tag == "</TAXW2_V200>") {
        Append();
        return;
    }
    if (tag == "<TAXYEAR>")
        return;
    if (tag == "<EMPLOYER>" || tag == "</EMPLOYER>") {
        // The second character tells the two apart: "<EMPLOYER>" has E there, "</EMPLOYER>" a
        // slash.
        employer = tag[1] != '/';
        return;
    }
    if (tag == "<EMPLOYEE>" || tag == "</EMPLOYEE>") {
        employee = tag[1] != '/';
        return;
    }
    DownloadedW2& record = *open;
    // The section's own meaning of a tag is tried before the general one, and the first store that
    // accepts the tag ends the search.
    if (employer && StoreW2Value(record, W2Section::Employer, tag, value))
        return;
    if (employee && StoreW2Value(record, W2Section::Employee, tag, value))
        return;
    if (StoreW2Value(record, W2Section::Anywhere, tag, value))
        return;
    Rows(record, tag, value);
}

// The status reply's message classes, first match wins.
void ClassifyMessage(const std::string& message, std::string_view helpAddress, W2ExpressReply& reply)
{
    // The phrases are in capitals, so the caller must pass an upper-case message. A message that
    // matches none sets no flag; PostRequest then reports that no W-2 was found, since no records
    // were read either.
    if (message.find("YOUR SIGN-ON WAS UNSUCCESSFUL") != std::string::npos) {
        reply.signInError = true;
        return;
    }
    if (message.find("YOUR PASSWORD IS LOCKED OUT") != std::string::npos) {
        reply.connectionError = true;
        return;
    }
    const std::string notForUser =
        "W-2 FORMS ARE NOT AVAILABLE FOR THIS USER.  FOR HELP GO TO " + AsciiUpper(helpAddress);
    for (const std::string& notAvailable :
         {std::string("W-2 FORMS ARE NOT AVAILABLE FOR THE YEAR REQUESTED"),
          std::string("TAX YEAR 2016 IS NOT CURRENTLY AVAILABLE"), std::string("YOU HAVE MADE AN INVALID ENTRY"),
          std::string("W2 FORMS FOR THE REQUESTED TAX YEAR ARE NOT AVAILABLE"), notForUser})
        if (message.find(notAvailable) != std::string::npos) {
            reply.failed = true;
            return;
        }
}

std::string LocalTimeNow()
{
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    // Fills a local structure rather than the shared one that localtime returns.
    localtime_r(&now, &local);
    char text[32] = {};
    std::strftime(text, sizeof text, "%Y%m%d%H%M%S", &local);
    return text;
}

std::string WithLastFour(const char* message, const std::string& lastFour)
{
    std::string text = message;
    // Only the first "%s" is replaced, and a message without one comes back unchanged.
    if (const std::size_t at = text.find("%s"); at != std::string::npos)
        text.replace(at, 2, lastFour);
    return text;
}

}  // namespace

W2ExpressReply ReadW2ExpressReply(std::string_view reply, std::string_view helpAddress)
{
    W2ExpressReply result;
    const std::string upper = AsciiUpper(reply);
    // Status codes are looked for before any W-2 is read, so a reply that carries one never yields
    // records.
    for (std::string_view code : kStatusCodes) {
        if (!HasW2StatusCode(upper, code))
            continue;
        const std::size_t open = upper.find("<MESSAGE>");
        const std::size_t close = upper.find("</MESSAGE>");
        // The 9 is the length of "<MESSAGE>". In "<MESSAGE>NO</MESSAGE>" open is 0 and close 11,
        // so two characters are taken from position 9. Without both tags in order the message
        // stays empty.
        if (open != std::string::npos && close != std::string::npos && close > open)
            result.serverMessage = upper.substr(open + 9, close - open - 9);
        ClassifyMessage(result.serverMessage, helpAddress, result);
        return result;
    }
    ExpressReader reader;
    // The scan runs over the original reply, not the upper-case copy, so names and addresses keep
    // their case. A block still open when the scan ends is not in the list.
    ScanW2Tags(reply, [&reader](const std::string& tag, std::string_view value) { reader.Tag(tag, value); });
    result.records = std::move(reader.list);
    return result;
}

std::string W2TransactionId(const std::string& ssn, const std::string& localTime)
{
    // Zeros pad the last four characters to nine: "123456789" gives "000006789", followed by the
    // time. A shorter number is padded the same way.
    return LastChars("000000000" + LastChars(ssn, 4), 9) + localTime;
}

void BuildW2Request(const std::string& source, std::string& body, std::string& headers, const std::string& ssn,
                    const std::string& importCode, const std::string& institutionId, const std::string& localTime)
{
    // For another source both outputs stay as the caller passed them.
    if (source != CW2Importer::kSourceName)
        return;
    std::string text;
    const auto line = [&text](int depth, const std::string& content) {
        // Each level indents by three spaces, so depth 3 starts after nine.
        text.append(static_cast<std::size_t>(depth) * 3, ' ');
        text += content;
        text += "\r\n";
    };
    const auto element = [&line](int depth, const char* name, const std::string& value) {
        // Values are escaped because a code typed with an ampersand or angle bracket would
        // otherwise break the markup; the tag names are fixed and go in as they are.
        line(depth, std::string("<") + name + ">" + Tax::HtmlEscape(value) + "</" + name + ">");
    };
    line(0, R"(<?xml version="1.0" encoding="utf-8" ?>)");
    line(0, R"(<?OFX OFXHEADER="200" VERSION="202" SECURITY="NONE" OLDFILEUID="NONE" NEWFILEUID="NONE"?>)");
    line(0, "<OFX>");
    line(1, "<SIGNONMSGSRQV1>");
    line(2, "<SONRQ>");
    element(3, "DTCLIENT", localTime);
    element(3, "USERID", ssn);
    element(3, "USERPASS", importCode);
    element(3, "LANGUAGE", "ENG");
    line(3, "<FI>");
    element(4, "ORG", "QuoRIN");
    element(4, "FID", institutionId);
    line(3, "</FI>");
    element(3, "APPID", "QORIN");
    element(3, "APPVER", "2016");
    line(2, "</SONRQ>");
    line(1, "</SIGNONMSGSRQV1>");
    line(1, "<TAXW2MSGSRQV1>");
    line(2, "<TAXW2TRNRQ>");
    // Uses the same localTime as DTCLIENT, so the identifier and the sign-on time agree within one
    // request.
    element(3, "TRNUID", W2TransactionId(ssn, localTime));
    line(3, "<TAXW2RQ>");
    element(4, "SSN", ssn);
    element(4, "TAXYEAR", "2016");
    line(3, "</TAXW2RQ>");
    line(2, "</TAXW2TRNRQ>");
    line(1, "</TAXW2MSGSRQV1>");
    line(0, "</OFX>");
    body = std::move(text);
    headers = "Content-Type: application/x-ofx";
}

// Clears the working data of one download. The flags, messages and server message are left alone,
// so the outcome can still be read after the closing Reset in Download.
void CW2Importer::Reset(std::uint16_t copyNumber)
{
    records_.clear();
    host_.clear();
    path_.clear();
    reply_.clear();
    copyNumber_ = copyNumber;
}

bool CW2Importer::AnyFailure() const
{
    // The wroteCopy flag is a result and not a failure, so it is left out.
    return flags_.failed || flags_.signInError || flags_.connectionError || flags_.copyLimitError ||
           flags_.generalError || flags_.noW2Found;
}

void CW2Importer::SetStatus(const char* field, int value)
{
    // Without forms, or when the start copy lacks the field, the status is silently not written;
    // Download relies on this when it is called with null forms.
    if (forms_ == nullptr)
        return;
    if (ICalcField* status = W2StartCopyField(*forms_, copyNumber_, field))
        CalcModule::WriteImportedValue(*status, CalcModule::ImportedValue::Integer(value), {.commit = false});
}

void CW2Importer::Fail(const char* statusField, const char* message)
{
    // A null field name adds the message alone, for outcomes that have no status field of their
    // own.
    if (statusField != nullptr)
        SetStatus(statusField, 1);
    messages_.push_back(WithLastFour(message, ssnLastFour_));
}

int CW2Importer::Download(IFormManager* forms, RefundSnapshot* refund, const std::string& source,
                          const std::string& ssn, const std::string& importCode)
{
    flags_ = {};
    messages_.clear();
    serverMessage_.clear();
    sourceName_ = source;
    // Passing its own number keeps the start copy while the rest is cleared; SetStatus needs that
    // number for the fields below.
    Reset(copyNumber_);
    forms_ = forms;
    refund_ = refund;
    ssnLastFour_ = LastChars(ssn, 4);
    // Set to zero before anything can fail, so marks from an earlier attempt do not mix with this
    // one. This must follow the assignment of forms_.
    for (const char* field : {"SignInError", "ConnectionError", "CopyLimitError", "GeneralError", "W2ImportStatus"})
        SetStatus(field, 0);

    if (forms_ == nullptr) {
        flags_.generalError = flags_.failed = true;
    } else if (source == kSourceName) {
        W2Import::IW2ExpressTransport& transport = W2Import::W2ExpressTransport();
        const W2Import::W2ExpressSettings settings = transport.Settings();
        // Kept as members because later steps need them: the help address to recognise a status
        // message, the institution id to build the request.
        helpAddress_ = settings.helpAddress;
        institutionId_ = settings.institutionId;
        // Host and path are both chosen by this one answer, so a test host is never paired with
        // the production path.
        const bool test = transport.IsTestMode();
        PostRequest(test ? settings.testHost : settings.productionHost, source, test ? kTestPath : kProductionPath,
                    ssn, importCode);
    } else {
        // Only the one outside service is served.
        Tax::Log(2, ("CW2Importer::Download no W-2 service is known by the name " + source.substr(0, 64)).c_str());
        flags_.generalError = flags_.failed = true;
    }

    if (AnyFailure()) {
        // Counted once per failed download, however many flags are set.
        if (forms_ != nullptr)
            CountFailedW2Download(*forms_);
        if (flags_.signInError)
            Fail("SignInError", kInvalidSsnOrCode);
        if (flags_.connectionError)
            Fail("ConnectionError", kConnectionFailed);
        if (flags_.copyLimitError)
            Fail("CopyLimitError", kCopyLimit);
        if (flags_.generalError)
            Fail("GeneralError", kGeneralFailure);
        // Reached when only failed or noW2Found is set, as after a "not available" status message,
        // so a failed download leaves at least one message.
        if (messages_.empty())
            Fail(nullptr, kNoW2Found);
        // Comes after the Fail calls, because they write to the copy whose number is cleared here.
        Reset(0);
        return 0;
    }
    Reset(0);
    return 1;
}

// Expects forms_ to be set, which Download checks first. Each failure sets failed along with its
// specific flag and returns before anything is written to the W-2 copies.
void CW2Importer::PostRequest(const std::string& host, const std::string& source, const std::string& path,
                              const std::string& ssn, const std::string& importCode)
{
    host_ = host;
    path_ = path;
    // A missing number or code is reported as a sign-in error without contacting the service.
    if (ssn.empty() || importCode.empty()) {
        flags_.signInError = flags_.failed = true;
        return;
    }
    try {
        std::string body;
        std::string headers;
        // A preset localTime_ takes the place of the clock, which makes the request repeatable.
        BuildW2Request(source, body, headers, ssn, importCode, institutionId_,
                       localTime_.empty() ? LocalTimeNow() : localTime_);
        const W2Import::W2Exchange exchange = W2Import::W2ExpressTransport().Post(host, path, body, headers);
        // The body holds the import code: gone once sent.
        body.assign(body.size(), '\0');
        // Any status but 200 counts as a failure even when the server was reached. It becomes a
        // general error if the transport marks it unexpected, otherwise a connection error.
        if (!exchange.reached || exchange.status != 200) {
            // The server and the status only: never the request or the reply.
            Tax::Log(2, ("CW2Importer::PostRequest " + host.substr(0, 128) + " status " +
                         std::to_string(exchange.status) + (exchange.reached ? "" : " (not reached)"))
                            .c_str());
            (exchange.unexpected ? flags_.generalError : flags_.connectionError) = true;
            flags_.failed = true;
            return;
        }
        reply_ = exchange.body;
        ParseReply();
        if (AnyFailure())
            return;
        if (records_.empty()) {
            Tax::Log(2, "CW2Importer::PostRequest the reply holds no W-2");
            flags_.noW2Found = flags_.failed = true;
            return;
        }
        // Checked for all records before the first is written, so an import over the limit leaves
        // no part of itself behind.
        if (W2sExceedCopyLimit(*forms_, records_)) {
            flags_.copyLimitError = flags_.failed = true;
            return;
        }
        SetStatus("W2ImportStatus", 1);
        WriteAllRecords();
        // Runs only after the records were written; on the earlier returns the two entry fields
        // keep what they hold.
        EmptyW2Fields(*forms_, copyNumber_, {"W2ImportSSN", "W2ImportPIN"});
    } catch (const std::exception& error) {
        // Exceptions from building, sending, reading or writing end here as a general error, so
        // Download can still report them through its flags.
        Tax::Log(2, (std::string("CW2Importer::PostRequest ") + error.what()).c_str());
        flags_.generalError = flags_.failed = true;
    }
}

void CW2Importer::ParseReply()
{
    serverMessage_.clear();
    // The reply is read line by line with the line ends dropped.
    std::string joined;
    joined.reserve(reply_.size());
    for (char c : reply_)
        if (c != '\r' && c != '\n')
            joined += c;
    // An empty reply leaves records_ as Reset left it, empty, and PostRequest then reports that no
    // W-2 was found.
    if (joined.empty())
        return;
    W2ExpressReply reply = ReadW2ExpressReply(joined, helpAddress_);
    serverMessage_ = std::move(reply.serverMessage);
    records_ = std::move(reply.records);
    flags_.signInError = flags_.signInError || reply.signInError;
    flags_.connectionError = flags_.connectionError || reply.connectionError;
    // ClassifyMessage sets a single flag, so failed is derived here for sign-in and connection
    // errors as well.
    flags_.failed = flags_.failed || reply.failed || reply.signInError || reply.connectionError;
}

void CW2Importer::WriteAllRecords()
{
    // One written copy is enough to set the flag. A count of zero leaves it unset but is not
    // turned into a failure.
    if (forms_ != nullptr && WriteDownloadedW2s(records_, *forms_, copyNumber_, refund_) > 0)
        flags_.wroteCopy = true;
}
