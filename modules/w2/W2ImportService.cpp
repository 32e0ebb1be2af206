/*
 * Runs a W-2 import in two steps against one copy of the USDW2 form. Init and SetEin come first,
 * then CheckEin fetches the provider list, and Import uses the first provider in it to build and
 * send the download request. Both steps record their outcome in the shared flags, and the check
 * fields on the form are derived from those flags afterwards. A download is written to the return
 * only after the transport, the reply's status codes, the presence of a W-2 and the copy limit
 * have all been checked.
 */
#include "modules/w2/W2ImportService.h"

#include "foundation/log/ILogger.h"
#include "foundation/strings/StrHelpers.h"
#include "modules/interface/ICalcField.h"
#include "modules/interface/IFormManager.h"
#include "modules/interface/ImportedValue.h"
#include "modules/w2/W2Transport.h"

namespace {

// The longest credential answer read from the form.
constexpr std::uint32_t kAnswerBuffer = 100;

}  // namespace

bool HasW2StatusCode(std::string_view answer, std::string_view code)
{
    const std::string wanted = "<CODE>" + std::string(code);
    // A match followed by a further digit is part of a longer code, so the search moves on: for
    // code 2000, "<CODE>20001" is skipped, while "<CODE>2000<" or a match at the very end of the
    // answer counts.
    for (std::size_t at = answer.find(wanted); at != std::string_view::npos; at = answer.find(wanted, at + 1)) {
        const std::size_t after = at + wanted.size();
        if (after >= answer.size() || !AsciiIsDigit(answer[after]))
            return true;
    }
    return false;
}

W2ReplyStatus FindW2ReplyStatus(std::string_view answer)
{
    static constexpr std::string_view kRejected[] = {"2000", "2001",  "2002",  "2003", "2004",
                                                     "2005", "14601", "15000", "15500"};
    static constexpr std::string_view kServiceFailed[] = {"14600", "15501", "15502"};
    // The rejecting codes are tried first, so an answer holding both 2000 and 14600 is reported as
    // Rejected.
    for (std::string_view code : kRejected)
        if (HasW2StatusCode(answer, code))
            return W2ReplyStatus::Rejected;
    for (std::string_view code : kServiceFailed)
        if (HasW2StatusCode(answer, code))
            return W2ReplyStatus::ServiceFailed;
    return W2ReplyStatus::None;
}

void W2ImportService::Init(IFormManager* federalForms, std::uint16_t copyNumber, RefundSnapshot* refund)
{
    providers_.clear();
    forms_ = federalForms;
    // Without forms there is no return to record into, so the refund pointer and copy number are
    // dropped too.
    refund_ = federalForms != nullptr ? refund : nullptr;
    copyNumber_ = federalForms != nullptr ? copyNumber : 0;
    // Unsetting the service leaves the flags alone, so the last outcome can still be read. The EIN
    // is not touched in either case and is set through SetEin.
    if (federalForms != nullptr)
        flags_ = {};
}

bool W2ImportService::HasFailed() const
{
    return flags_.failed || flags_.rejected || flags_.connectionError || flags_.copyLimitError ||
           flags_.replyError || flags_.noW2Found;
}

const W2Import::W2AuthInfo* W2ImportService::GetAuthInfo() const
{
    // The result points into providers_, so it must not be kept across a later Init or CheckEin,
    // both of which may empty the list.
    if (providers_.empty() || providers_.front().channels.empty())
        return nullptr;
    return &providers_.front().channels.front().authInfo;
}

const W2Import::W2HelpInfo* W2ImportService::GetHelpInfo() const
{
    return providers_.empty() ? nullptr : &providers_.front().helpInfo;
}

bool W2ImportService::CheckEin()
{
    // The flags are not cleared here or in RequestProviders. Init does that, so it must run before
    // each new check, or an earlier failure would still count.
    RequestProviders();
    const bool failed = HasFailed();
    // Exactly one of the three fields becomes 1: Text11 for a connection failure, Text12 for any
    // other failure, Text13 for success. An empty EIN, for example, sets only rejected and failed
    // and so ends in Text12.
    SetUsdw2Check("Text11", failed && flags_.connectionError ? 1 : 0);
    SetUsdw2Check("Text12", failed && !flags_.connectionError ? 1 : 0);
    SetUsdw2Check("Text13", failed ? 0 : 1);
    return !failed;
}

void W2ImportService::RequestProviders()
{
    if (ein_.empty() || !IsReady()) {
        flags_.rejected = flags_.failed = true;
        return;
    }
    W2Import::IW2Transport& transport = W2Import::W2Transport();
    const W2Import::W2Exchange exchange = transport.Post(W2Import::CheckPath(ein_, transport.IsTestMode()), "");
    // Unlike the download, the check treats an unreached service and an unexpected status such as
    // 500 alike, as a connection error.
    if (!exchange.Answered()) {
        Tax::Log(2, ("W2ImportService::RequestProviders the employer check was not answered (status " +
                     std::to_string(exchange.status) + ")")
                        .c_str());
        flags_.connectionError = flags_.failed = true;
        return;
    }
    // After a failure providers_ may hold partly filled entries, so callers go by the flags and
    // not by whether the list is empty.
    if (!W2Import::ReadProviders(exchange.body, providers_)) {
        Tax::Log(2, "W2ImportService::RequestProviders the employer check's answer is not a usable provider list");
        flags_.rejected = flags_.replyError = flags_.failed = true;
    }
}

void W2ImportService::Import()
{
    if (!IsReady())
        return;
    // Clearing the flags lets a failed download be tried again with the provider list that the
    // check left in providers_.
    flags_ = {};
    RequestImport();
    if (HasFailed()) {
        CountFailedDownload();
        SetUsdw2Check("Text23", 0);
        SetUsdw2Check("Text21", flags_.connectionError ? 1 : 0);
        SetUsdw2Check("Text22", flags_.connectionError ? 0 : 1);
        return;
    }
    SetUsdw2Check("Text21", 0);
    SetUsdw2Check("Text22", 0);
    SetUsdw2Check("Text23", 1);
}

std::string W2ImportService::Usdw2Text(const std::string& field) const
{
    // forms_ is dereferenced without a test here, which relies on Import having returned early
    // when the service is not ready.
    ICalcField* target = W2StartCopyField(*forms_, copyNumber_, field.c_str());
    if (target == nullptr)
        return {};
    char text[kAnswerBuffer] = {};
    target->GetText(text, sizeof text);
    return text;
}

void W2ImportService::RequestImport()
{
    // Without a provider and channel there are no credential questions to answer, so nothing is
    // sent and the form shows a connection failure.
    if (providers_.empty() || providers_.front().channels.empty()) {
        flags_.connectionError = flags_.failed = true;
        return;
    }
    const W2Import::W2Provider& provider = providers_.front();
    std::vector<std::string> answers;
    for (const W2Import::W2AuthField& field : provider.channels.front().authInfo.fields) {
        const bool einTarget = StrEqualNoCase(field.target, "EIN");
        // One answer is pushed for each field, even an empty one, because ImportBody pairs answers
        // and fields by position; a skipped entry would shift the later answers to the wrong
        // questions.
        answers.push_back(W2Import::CredentialAnswer(field, ein_, einTarget ? std::string() : Usdw2Text(field.target)));
    }
    W2Import::IW2Transport& transport = W2Import::W2Transport();
    const W2Import::W2Exchange exchange =
        transport.Post(W2Import::kImportPath, W2Import::ImportBody(provider, answers, ein_, transport.IsTestMode()));
    // The answers hold the employee's credentials: gone once sent.
    for (std::string& answer : answers)
        answer.assign(answer.size(), '\0');
    if (!exchange.reached) {
        Tax::Log(2, "W2ImportService::RequestImport the W-2 service was not reached");
        flags_.connectionError = flags_.failed = true;
        return;
    }
    // Here a status did come back, so a 500 counts as a reply error and ends in Text22, where an
    // unreached service ends in Text21.
    if (!exchange.Answered()) {
        Tax::Log(2, ("W2ImportService::RequestImport the W-2 service answered status " +
                     std::to_string(exchange.status))
                        .c_str());
        flags_.replyError = flags_.failed = true;
        return;
    }
    std::vector<DownloadedW2> list;
    ReadImportReply(exchange.body, list);
    // ReadImportReply reports a refusal through the flags alone, so they must be looked at before
    // an empty list is taken to mean that no W-2 was found.
    if (HasFailed())
        return;
    if (list.empty()) {
        // A 204, or an answer without a W-2: nothing was downloaded.
        Tax::Log(2, "W2ImportService::RequestImport the answer holds no W-2");
        flags_.noW2Found = flags_.replyError = flags_.failed = true;
        return;
    }
    // The limit is tested on the whole list before anything is written, so a download that is too
    // large leaves the return without any of its W-2s.
    if (ExceedsCopyLimit(list)) {
        flags_.copyLimitError = flags_.failed = true;
        return;
    }
    WriteRecords(list);
}

void W2ImportService::ReadImportReply(std::string_view answer, std::vector<DownloadedW2>& list)
{
    switch (FindW2ReplyStatus(answer)) {
    case W2ReplyStatus::Rejected:
        flags_.rejected = flags_.failed = true;
        return;
    case W2ReplyStatus::ServiceFailed:
        flags_.connectionError = flags_.failed = true;
        return;
    case W2ReplyStatus::None:
        break;
    }
    for (DownloadedW2& record : ReadW2Aggregates(answer))
        list.push_back(std::move(record));
}

bool W2ImportService::ExceedsCopyLimit(const std::vector<DownloadedW2>& list) const
{
    return W2sExceedCopyLimit(*forms_, list);
}

void W2ImportService::WriteRecords(const std::vector<DownloadedW2>& list)
{
    // Failed downloads return before this call, so the typed credentials stay on the form in that
    // case.
    WriteDownloadedW2s(list, *forms_, copyNumber_, refund_);
    // The credentials typed for the download are not kept once it is done.
    EmptyW2Fields(*forms_, copyNumber_,
                  {"W2ImportSSN", "W2ImportPIN", "Text1", "Text2", "Text3", "Text4", "Text5"});
}

void W2ImportService::SetUsdw2Check(const char* field, int value)
{
    // CheckEin may run without forms and still reports its result through the return value; the
    // field writes are then skipped, as they are for a field that is not found.
    if (forms_ == nullptr)
        return;
    if (ICalcField* check = W2StartCopyField(*forms_, copyNumber_, field))
        CalcModule::WriteImportedValue(*check, CalcModule::ImportedValue::Check(value), {.commit = false});
}

void W2ImportService::CountFailedDownload()
{
    CountFailedW2Download(*forms_);
}
