/*
 * Carries out the card steps as single JSON posts whose inputs and results both live in fields of
 * the federal module. Each public step builds a body from those fields, sends it through Post, and
 * lets the HTTP status choose a handler that writes flags, ids and texts back. The steps depend on
 * each other through these fields: OnKbaRequired stores the questions that BuildKbaBody later
 * answers, and OnQualified stores the bank numbers that SubmitExistingAccount sends and the
 * identity that Apply compares. Only the public address and its source are held in the client
 * itself.
 */
#include "partners/DebitCardClient.h"

#include <json/json.h>

#include <ctime>

#include "efile/fraud/FraudRecord.h"
#include "efile/submit/StateTests.h"
#include "foundation/serial/JsonDocument.h"
#include "foundation/strings/StrHelpers.h"
#include "modules/access/ModuleFieldSetters.h"
#include "modules/host/CTaxModule.h"
#include "modules/host/CTaxModuleManager.h"
#include "online/http/ServerBuilder.h"
#include "online/http/ServerInfo.h"
#include "online/http/ServerMode.h"
#include "online/http/mfcSendHttpRequest.h"

namespace Quorin {

namespace {

constexpr const char* kContentType = "Content-Type: application/json; charset=UTF-8\r\n";
constexpr const char* kTaxYear = "2016";

// Reads a member as text, whether the service wrote it as a string or as a number: "42" and 42
// both give "42". A missing member, an object or an array gives an empty text, and so does a
// parent that is not an object.
std::string Member(const Json::Value& object, const char* name)
{
    const Json::Value& value = object.isObject() ? object[name] : Json::Value::nullSingleton();
    return value.isString() ? value.asString() : (value.isNumeric() ? value.asString() : std::string());
}

// Zero stands for every unusable value: a missing member, a text without a leading number, or one
// outside the range of int. A text is read up to its first non-digit, so "17x" gives 17. Callers
// that treat 0 as an error rely on this.
int IntMember(const Json::Value& object, const char* name)
{
    const Json::Value& value = object.isObject() ? object[name] : Json::Value::nullSingleton();
    if (value.isInt())
        return value.asInt();
    if (value.isString()) {
        try {
            // std::stoi throws on text without a number and on overflow; the catch turns both into
            // 0 so that a malformed reply cannot break off a step.
            return std::stoi(value.asString());
        } catch (...) {
            return 0;
        }
    }
    return 0;
}

std::string Apostrophes(std::string text)
{
    StrReplaceAll(text, "\\u0027", "'");
    return text;
}

// Drops only parentheses and hyphens; spaces and other characters stay. "(555) 010-0000" becomes
// "555 0100000".
std::string WithoutPhoneMarks(const std::string& phone)
{
    std::string out;
    for (char c : phone)
        if (c != '(' && c != ')' && c != '-')
            out += c;
    return out;
}

std::string Compact(const Json::Value& value)
{
    return Tax::JsonDocument(value).ToString();
}

}  // namespace

CTaxModule* DebitCardClient::Federal() const
{
    return host_ != nullptr ? host_->GetModuleAt(1) : nullptr;
}

// A missing module reads as empty fields here and as 0 in Int, so bodies can be built without a
// null check at each field.
std::string DebitCardClient::Text(const char* field) const
{
    CTaxModule* federal = Federal();
    return federal != nullptr ? std::string(static_cast<const char*>(federal->GetNamedTextString(field))) : std::string();
}

int DebitCardClient::Int(const char* field) const
{
    CTaxModule* federal = Federal();
    return federal != nullptr ? federal->GetNamedInt(field) : 0;
}

void DebitCardClient::SetFlag(const char* field, int value)
{
    ModuleAccess::SetFieldValue(Federal(), field, value, 0);
}

void DebitCardClient::SetInt(const char* field, int value)
{
    ModuleAccess::SetModuleFieldValue(Federal(), field, value, 0, false);
}

void DebitCardClient::SetText(const std::string& field, const std::string& text)
{
    ModuleAccess::SetFieldText(Federal(), field.c_str(), text.c_str(), 0);
}

// Only the Search, ExistingAccount and Kba pages take this prefix. Applications go to the path
// that ServerBuilder gives.
std::string DebitCardClient::PagePrefix()
{
    return ServerMode::instance().isTest() ? std::string() : std::string("s_efbilling_api/");
}

// Without a host name nothing is sent and the status stays 0, which falls into the default branch
// of the callers' switches and ends in OnError with an empty text.
DebitCardClient::Reply DebitCardClient::Post(const std::string& path, const std::string& body) const
{
    Reply reply;
    const ServerBuilder server(Service::ServerAmex);
    if (server.getHost().empty())
        return reply;
    mfcUtils::mfcSendHttpRequest request(server.isSecure(), server.getHost(), path, body.data(),
                                         static_cast<std::uint32_t>(body.size()), mfcUtils::HttpVerb::Post,
                                         kContentType, server.getPort(), kTimeoutMs, -1);
    // The status is passed on as it is, with no check for success, because the callers tell
    // outcomes such as 403, 409 and 412 apart by it.
    reply.status = request.getStatusCode();
    reply.body = request.getResponse();
    return reply;
}

std::string DebitCardClient::BuildApplicationBody(bool withBank) const
{
    Json::Value body(Json::objectValue);
    body["FirstName"] = Text("DCFirstName");
    body["LastName"] = Text("DCLastName");
    body["DateOfBirth"] = Text("DCDOB");
    body["SocialSecurityNumber"] = Text("DCSSN");
    body["Street"] = Text("DCStreet");
    body["City"] = Text("DCCity");
    body["StateAbbreviation"] = Text("DCState");
    body["PostalCode"] = Text("DCZip");
    body["CountryCode"] = Text("DCCountry");
    body["EmailAddress"] = Text("DCEmail");
    body["PhoneNumber"] = WithoutPhoneMarks(Text("DCPhone"));
    body["TaxYear"] = kTaxYear;
    // An address set beforehand wins and the source is not asked. The source is dropped after one
    // call even if it returned nothing, so later bodies of this client then carry an empty
    // address. The members are mutable because building a body is otherwise const.
    if (publicAddress_.empty() && addressSource_) {
        publicAddress_ = addressSource_();
        addressSource_ = nullptr;
    }
    body["IpAddress"] = publicAddress_;
    body["IsDriversLicense"] = Int("DCISDL");
    body["DlOrStateIssuedId"] = Text("DCIDNumber");
    body["StateIdIssuedAbbr"] = Text("DCIssue");
    // The account numbers go along only when an existing account is submitted; they are the ones
    // OnQualified stored from an earlier reply.
    if (withBank) {
        body["RTN"] = Text("DebitCardRTN");
        body["DAN"] = Text("DebitCardAcctNum");
    }
    // The whole AcquisitionInfo member is absent, not empty, when the field is 0.
    if (Int("DiscAmExY") != 0) {
        Json::Value acquisition(Json::objectValue);
        acquisition["SolicitationId"] = "QUORIN10_2017";
        body["AcquisitionInfo"] = acquisition;
    }
    return Compact(body);
}

// Reads the questions back from the numbered fields that OnKbaRequired fills from 1 upward, so the
// first empty text marks the end: with three questions stored, the loop stops at KBAQuestionText4.
// Each question returned holds exactly one answer, the selected id with no text, unlike the full
// choice lists of ParseQuestionSet.
std::vector<KbaQuestion> DebitCardClient::ReadKbaQuestions() const
{
    std::vector<KbaQuestion> questions;
    for (std::size_t n = 1; n <= kMaxQuestions; ++n) {
        const std::string suffix = std::to_string(n);
        KbaQuestion question;
        question.text = Text(("KBAQuestionText" + suffix).c_str());
        if (question.text.empty())
            break;
        question.id = Text(("KBAQuestID" + suffix).c_str());
        question.answers.push_back({Text(("KBASelectedAnswerID" + suffix).c_str()), {}});
        questions.push_back(std::move(question));
    }
    return questions;
}

std::string DebitCardClient::BuildKbaBody() const
{
    Json::Value body(Json::objectValue);
    body["AmexId"] = std::to_string(Int("DCAmExID"));
    body["QuestionSetId"] = Text("QuestionSetId");
    body["KbaLocationRef"] = Text("KbaLocationRef");
    body["ReferenceNumber"] = Text("AmexReferenceNumber");
    body["RequestId"] = Text("AmexRequestId");
    body["TransactionId"] = Text("AmexTransactionId");
    Json::Value answers;  // null until a question adds a member
    // Gives an object keyed by question id, such as {"Q1":"A3","Q2":"A7"}. front() needs the one
    // answer that ReadKbaQuestions puts in each question, and that answer's id is empty if nothing
    // was selected. Two questions with the same id would leave only the later answer.
    for (const KbaQuestion& question : ReadKbaQuestions())
        answers[question.id] = question.answers.front().id;
    body["Answers"] = answers;
    return Compact(body);
}

std::vector<KbaQuestion> DebitCardClient::ParseQuestionSet(const Tax::JsonDocument& reply)
{
    std::vector<KbaQuestion> questions;
    const Json::Value& root = reply.Root();
    // A reply without a usable question set gives an empty list, not an error; OnKbaRequired then
    // writes no questions but still stores the id and raises its flag.
    if (!root.isObject() || !root["QuestionSet"].isArray())
        return questions;
    for (const Json::Value& item : root["QuestionSet"]) {
        KbaQuestion question;
        question.id = Member(item, "Id");
        question.text = Apostrophes(Member(item, "Text"));
        if (item.isObject() && item["Answers"].isArray())
            for (const Json::Value& answer : item["Answers"])
                question.answers.push_back({Member(answer, "Id"), Apostrophes(Member(answer, "Text"))});
        questions.push_back(std::move(question));
    }
    return questions;
}

// Stores a positive reply. With strict, an AmexId that is missing or reads as 0 goes to OnError
// before any bank field is written; Search passes false and accepts the 0. An empty reply is not
// checked in either mode and stores the id as -1.
void DebitCardClient::OnQualified(const std::string& reply, bool strict)
{
    SetFlag("DCQual", 1);
    int amexId = -1;
    if (!reply.empty()) {
        const Tax::JsonDocument document(reply);
        amexId = IntMember(document.Root(), "AmexId");
        if (strict && amexId == 0) {
            OnError("");
            return;
        }
        const std::string routing = Member(document.Root(), "RoutingNumber");
        const std::string account = Member(document.Root(), "AccountNumber");
        // These fields must be written before SubmitExistingAccount runs, since its body reads
        // them. A reply without the two members empties them.
        SetText("DebitCardRTN", routing);
        SetText("DebitCardAcctNum", account);
        // substr caps each number at 64 characters and returns a shorter or empty one whole.
        Misc::RecordFirstInput(host_, routing.substr(0, 64), account.substr(0, 64), std::time(nullptr));
    }
    SetInt("DCAmExID", amexId);
    // A snapshot of the person who qualified. Apply compares DCQualSSN with the current DCSSN to
    // decide whether a new application is needed.
    SetText("DCQualName", Text("DCFirstName") + " " + Text("DCLastName"));
    SetText("DCQualSSN", Text("DCSSN"));
    SetText("DCQualDOB", Text("DCDOB"));
}

// Empties all ten slots, not just those about to be filled. If a set of five is followed by one of
// three, slots 4 and 5 would otherwise keep old questions and ReadKbaQuestions would send them
// too.
void DebitCardClient::ClearKbaFields()
{
    for (std::size_t n = 1; n <= kMaxQuestions; ++n) {
        const std::string suffix = std::to_string(n);
        for (const char* name : {"KBAQuestID", "KBAQuestionText", "KBAAnswerID", "KBAAnswerText"})
            SetText(name + suffix, "");
    }
}

void DebitCardClient::OnKbaRequired(const std::string& reply)
{
    ClearKbaFields();
    int amexId = -1;
    if (!reply.empty()) {
        const Tax::JsonDocument document(reply);
        const Json::Value& root = document.Root();
        amexId = IntMember(root, "AmexId");
        SetText("KBALocationRef", Member(root, "KbaLocationRef"));
        SetText("QuestionSetId", Member(root, "QuestionSetId"));
        SetText("AmexReferenceNumber", Member(root, "ReferenceNumber"));
        SetText("AmexRequestId", Member(root, "RequestId"));
        SetText("AmexTransactionId", Member(root, "TransactionId"));
        const std::vector<KbaQuestion> questions = ParseQuestionSet(document);
        // The module holds ten questions; further ones have nowhere to go.
        for (std::size_t i = 0; i < questions.size() && i < kMaxQuestions; ++i) {
            const std::string suffix = std::to_string(i + 1);
            std::string ids;
            std::string texts;
            // All answers of a question share one field, joined with "|". Ids and texts are joined
            // in the same order, so position links them: "11|12" goes with "Yes|No".
            for (std::size_t a = 0; a < questions[i].answers.size(); ++a) {
                ids += (a == 0 ? "" : "|") + questions[i].answers[a].id;
                texts += (a == 0 ? "" : "|") + questions[i].answers[a].text;
            }
            SetText("KBAQuestID" + suffix, questions[i].id);
            SetText("KBAQuestionText" + suffix, questions[i].text);
            SetText("KBAAnswerID" + suffix, ids);
            SetText("KBAAnswerText" + suffix, texts);
        }
    }
    SetInt("DCAmExID", amexId);
    SetFlag("DCNeedKBA", 1);
}

void DebitCardClient::OnNotQualified()
{
    SetFlag("DCNotQual", 1);
}

void DebitCardClient::OnExistingCard(const std::string& reply)
{
    // The temporary document lives until the end of this statement, and IntMember returns a plain
    // int, so nothing refers to it afterwards.
    const int amexId = reply.empty() ? -1 : IntMember(Tax::JsonDocument(reply).Root(), "AmexId");
    SetInt("DCAmExID", amexId);
    SetFlag("DCExisting", 1);
}

void DebitCardClient::OnError(const std::string& reply)
{
    SetFlag("DCGenError", 1);
    // An empty reply clears the error text, so a message from an earlier failure does not stay
    // beside the new flag.
    SetText("DCErrorText", reply.empty() ? std::string() : Member(Tax::JsonDocument(reply).Root(), "ErrorText"));
}

void DebitCardClient::OnServiceUnavailable()
{
    SetFlag("DCConnectError", 1);
}

// True means that the service gave an answer this step can handle, not that a card was found: 404
// also returns true and raises DCExistingFail.
bool DebitCardClient::Search()
{
    Json::Value body(Json::objectValue);
    body["Ssn"] = Text("DCSSN");
    body["CardNumber"] = Text("DCExistedCardNo");
    body["AmexId"] = std::to_string(Int("DCAmExID"));
    const Reply reply = Post(PagePrefix() + "Amex/Search", Compact(body));
    switch (reply.status) {
    case 200:
        OnQualified(reply.body, false);
        SetFlag("DCExistingQual", 1);
        return true;
    case 404:
        SetFlag("DCExistingFail", 1);
        return true;
    case 412:
        // The reply is stored first because the submission below sends the bank numbers from it.
        // True is returned on both paths; how the submission went is read from the flags it sets.
        OnQualified(reply.body, false);
        if (Misc::IsDebitCardInfoMissing(host_))
            SetFlag("DCExistingNeedInfo", 1);
        else
            SubmitExistingAccount();
        return true;
    case 503:
        OnServiceUnavailable();
        return false;
    default:
        OnError(reply.body);
        return false;
    }
}

bool DebitCardClient::HasExistingAccount()
{
    return AskExistingAccount() == 200;
}

int DebitCardClient::AskExistingAccount()
{
    Json::Value body(Json::objectValue);
    body["Tin"] = Text("DCSSN");
    body["TaxYear"] = kTaxYear;
    const Reply reply = Post(PagePrefix() + "Amex/ExistingAccount", Compact(body));
    if (reply.status == 503)
        OnServiceUnavailable();
    return reply.status;
}

// Sends the application again with the account numbers included. Unlike OnApplicationReply it
// knows only 200 and 503; every other status, 403 and 409 included, is reported as an error.
bool DebitCardClient::SubmitExistingAccount()
{
    const Reply reply = Post(ServerBuilder(Service::ServerAmex).getPath(), BuildApplicationBody(true));
    switch (reply.status) {
    case 200:
        OnQualified(reply.body, true);
        SetFlag("DCExistingNeedInfo", 0);
        SetFlag("DCExistingQual", 1);
        return true;
    case 503:
        OnServiceUnavailable();
        return false;
    default:
        OnError(reply.body);
        return false;
    }
}

// True means the application has a definite next state, and a refusal (403) counts as one. False
// is left for an unavailable service and for unexpected statuses.
bool DebitCardClient::OnApplicationReply(int status, const std::string& reply, bool cardHolderAnswer)
{
    switch (status) {
    case 200:
        OnQualified(reply, true);
        return true;
    case 209:
        OnKbaRequired(reply);
        return true;
    case 403:
        OnNotQualified();
        return true;
    case 503:
        OnServiceUnavailable();
        return false;
    default:
        // Only Apply asks for this branch. A 409 after AnswerKba goes to OnError instead.
        if (cardHolderAnswer && status == 409) {
            OnExistingCard(reply);
            return true;
        }
        OnError(reply);
        return false;
    }
}

bool DebitCardClient::AnswerKba()
{
    const Reply reply = Post(PagePrefix() + "Amex/Kba", BuildKbaBody());
    return OnApplicationReply(reply.status, reply.body, false);
}

bool DebitCardClient::Apply()
{
    // Nothing is sent again for a person who has already qualified. Once DCSSN differs from the
    // number saved by OnQualified, the test fails and a new application goes out.
    if (Int("DCQual") != 0 && !Text("DCQualName").empty() && Text("DCSSN") == Text("DCQualSSN"))
        return true;
    const Reply reply = Post(ServerBuilder(Service::ServerAmex).getPath(), BuildApplicationBody(false));
    return OnApplicationReply(reply.status, reply.body, true);
}

}  // namespace Quorin
