// The predicates a condition line may call.
#include <cstdio>
#include <cstdlib>
#include <ctime>

#include "foundation/misc/MiscTextEmail.h"
#include "efile/manager/QuorinTransactionManager.h"
#include "efile/queries/PreFilingQueries.h"
#include "efile/submit/StateTests.h"
#include "foundation/strings/StrHelpers.h"
#include "interview/qrml/ReturnSubmission.h"
#include "interview/qrml/W2ImportCheck.h"
#include "interview/scripts/AuditRegistrationQuery.h"
#include "interview/scripts/CompoundCondition.h"
#include "interview/scripts/InterviewManager.h"
#include "interview/scripts/K1ImportQuery.h"
#include "interview/scripts/PredicateNames.h"
#include "interview/scripts/ScriptFormat.h"
#include "modules/access/ModuleFieldSetters.h"
#include "modules/features/DisabledFeatures.h"
#include "modules/host/CTaxModule.h"
#include "modules/host/CTaxModuleManager.h"
#include "modules/interface/ICalcField.h"
#include "modules/interface/ICalcForm.h"
#include "modules/interface/IFormManager.h"
#include "modules/interface/ModuleConstants.h"
#include "modules/product/ProductInfo.h"
#include "store/desktopdata/DesktopDataManager.h"

namespace {

// Finds the part anywhere in the text, not only at its start, and with exact case;
// SolveInterviewFunction picks its handler this way.
bool Has(const std::string& text, const char* part)
{
    return text.find(part) != std::string::npos;
}

// The codes HAVEGENERICSTATEMODULE_GTE walks, in its order.
constexpr const char* kGenericStates[] = {"AL", "AK", "AR", "AZ", "CA", "CO", "CT", "DC", "DE", "FL", "GA", "HI",
                                          "IA", "ID", "IL", "IN", "KS", "KY", "LA", "MA", "MD", "ME", "MI", "MN",
                                          "MO", "MS", "MT", "NC", "ND", "NE", "NH", "NJ", "NM", "NY", "OH", "OK",
                                          "OR", "PA", "RI", "SC", "TN", "TX", "UT", "VA", "VT", "WI", "WV"};

// An unknown module and an inactive one look the same to the callers: both give null.
CTaxModule* ActiveModule(CTaxModuleManager* host, const std::string& code)
{
    CTaxModule* module = host->FindModule(code.c_str());
    return module != nullptr && module->IsActive() ? module : nullptr;
}

// Only the first two characters count, so a form name works as well as a module code: USW2 gives
// FEDERAL, CA540 gives CA. Callers first check that there are two.
std::string ModuleNameOf(const std::string& argument)
{
    const std::string code = AsciiUpper(argument.substr(0, 2));
    return code == "US" ? "FEDERAL" : code;
}

}  // namespace

// One predicate call: its text and what its answer may read or change.
class CCompoundCondition::PredicateCall {
public:
    // The text is held by reference and the owner's state is read and changed in place, so a call
    // must not outlive either. The host must not be null, while federal and features may be.
    PredicateCall(CCompoundCondition& owner, const std::string& callText)
        : text(callText),
          host(owner.host),
          federal(owner.host->GetModuleAt(1)),
          features(owner.host->GetDisabledFeatures()),
          condition(owner)
    {
    }
    std::string Arg(int n) const { return CallArgument(text, n); }
    // Empty without a module at position 1, just as NamedInt is 0, so handlers can read values
    // without testing federal first.
    std::string Named(const char* value) const
    {
        return federal != nullptr ? std::string(federal->GetNamedTextString(value)) : std::string();
    }
    std::int32_t NamedInt(const char* value) const { return federal != nullptr ? federal->GetNamedInt(value) : 0; }
    InterviewManager& Manager() const { return condition.manager; }
    const std::string& GotoTarget() const { return condition.gotoTarget; }
    int CopyOfLine() const { return condition.CopyOfLine(); }
    // The module the question's form belongs to; null when it names none.
    CTaxModule* QuestionModule() const
    {
        const std::uint8_t index = condition.question.m_formRec.moduleIndex;
        return index != 0 && condition.question.m_formRec.formId != 0 ? host->GetModuleAt(index) : nullptr;
    }
    // Puts the state's code into the target's "??"; 1 when it did.
    int ReplacePlaceholder(const std::string& state) const { return condition.ReplacePlaceholder(state) ? 1 : 0; }

    const std::string& text;
    CTaxModuleManager* const host;
    CTaxModule* const federal;
    DisabledFeatures* const features;

private:
    CCompoundCondition& condition;
};

namespace {

using Call = CCompoundCondition::PredicateCall;

// Fixed answers of this program.
int AnswerYes(Call&)
{
    return 1;
}

int AnswerNo(Call&)
{
    return 0;
}

// The preparer's price of a bank product, as the return's submission record
// holds it once rebuilt from the return.
int HasPreparerBankPrice(Call& call)
{
    Quorin::QuorinTransactionManager* record = Quorin::QuorinTransactionManager::ForHost(call.host);
    return record != nullptr && record->GetBankProductPrice() > 0 ? 1 : 0;
}

// The e-file services' pre-filing answers over the return's submission
// record. Without a record they answer as an unanswered question does: the
// filing goes on.
int PreFilingError(Call& call)
{
    Quorin::QuorinTransactionManager* record = Quorin::QuorinTransactionManager::ForHost(call.host);
    return record != nullptr && Quorin::CheckEfPreFilingError(*record, false) ? 1 : 0;
}

// Inverts the check that PreFilingError reports, run here with true instead of false: 1 means that
// no error was found or that there is no record.
int CanFileStateOnly(Call& call)
{
    Quorin::QuorinTransactionManager* record = Quorin::QuorinTransactionManager::ForHost(call.host);
    return record == nullptr || !Quorin::CheckEfPreFilingError(*record, true) ? 1 : 0;
}

int AllModulesAccepted(Call& call)
{
    Quorin::QuorinTransactionManager* record = Quorin::QuorinTransactionManager::ForHost(call.host);
    return record == nullptr || Quorin::IsAllModulesAccepted(*record) ? 1 : 0;
}

int FullYearStateError(Call& call)
{
    Quorin::QuorinTransactionManager* record = Quorin::QuorinTransactionManager::ForHost(call.host);
    return record != nullptr && Quorin::HasMoreThanTwoFullYearStates(*record) ? 1 : 0;
}

// A K-1 of the practice waits for the open return's taxpayer or spouse.
int AnyK1Waiting(Call& call)
{
    return Tax::K1ImportQuery().HasK1ForReturn(call.host, 5) ? 1 : 0;
}

int BusinessK1Waiting(Call& call)
{
    return Tax::K1ImportQuery().HasK1ForReturn(call.host, 4) ? 1 : 0;
}

int EstateK1Waiting(Call& call)
{
    return Tax::K1ImportQuery().HasK1ForReturn(call.host, 3) ? 1 : 0;
}

// False; runs the employer check of the question's W-2 on the way.
int StartW2Download(Call& call)
{
    return Misc::CheckW2ImportEin(call.host, static_cast<std::uint16_t>(call.CopyOfLine())) ? 1 : 0;
}

int HavePlanning(Call& call)
{
    return call.features != nullptr && call.features->isStopped() ? 1 : 0;
}

// ---- modules and states

int HaveModule(Call& call)
{
    // A module that is there but inactive answers 0, as does an argument of fewer than two
    // characters.
    const std::string code = call.Arg(1);
    return code.size() >= 2 && ActiveModule(call.host, ModuleNameOf(code)) != nullptr ? 1 : 0;
}

int HaveStates(Call& call)
{
    return call.host->GetActiveModuleCount() > 1 ? 1 : 0;
}

int HasEfileState(Call& call)
{
    return Misc::HasMefState(call.host) ? 1 : 0;
}

int HaveSeveralEfileStates(Call& call)
{
    return Misc::HasMultipleMefStates(call.host) ? 1 : 0;
}

int HaveFiled(Call& call)
{
    const std::string code = call.Arg(1);
    Tax::DesktopDataManager* store = call.host->GetDataManager();
    if (store == nullptr || code.size() < 2)
        return 0;
    // A stamp stored empty is no stamp.
    return Misc::HasFiledStamp(store, ModuleNameOf(code)) ? 1 : 0;
}

int SelectedAndHaveModule(Call& call)
{
    const std::string chosen = AsciiUpper(call.Named("OLState"));
    Tax::ProductInfo* product = call.host->GetProductInfo();
    if (product == nullptr || chosen.empty())
        return 0;
    for (const Tax::xstring& state : product->getStateList())
        if (AsciiUpper(state) == chosen && ActiveModule(call.host, chosen) != nullptr)
            return call.ReplacePlaceholder(chosen);
    return 0;
}

int HaveRecommendedState(Call& call)
{
    Tax::ProductInfo* product = call.host->GetProductInfo();
    IFormManager* forms = call.federal != nullptr ? call.federal->GetFormManager() : nullptr;
    if (product == nullptr || forms == nullptr)
        return 0;
    const std::uint16_t formId = forms->GetFormId("USWRec");
    ICalcForm* copy = formId != 0 ? forms->GetFormCopyAt(formId, 1) : nullptr;
    if (copy == nullptr)
        return 0;
    for (const Tax::xstring& state : product->getStateList()) {
        const std::uint16_t fieldId = forms->GetFieldId(formId, state.c_str(), 0);
        ICalcField* field = fieldId != 0 ? copy->GetField(fieldId) : nullptr;
        if (field == nullptr)
            continue;
        field->Commit();
        if (field->HasValue())
            return call.ReplacePlaceholder(AsciiUpper(state));
    }
    return 0;
}

int HaveStateModuleFrom(Call& call)
{
    const std::string from = AsciiUpper(call.Arg(1));
    if (call.GotoTarget().find("??") == std::string::npos)
        return 0;
    for (const char* state : kGenericStates)
        if (std::string(state) >= from && ActiveModule(call.host, state) != nullptr)
            return call.ReplacePlaceholder(state);
    return 0;
}

// ---- forms and copies

int HaveCopy(Call& call)
{
    return call.Manager().HaveCopy(call.text) ? 1 : 0;
}

int HaveChildren(Call& call)
{
    return call.Manager().HaveChildren(call.text) ? 1 : 0;
}

// Stops at the first copy with the UserModified flag. Positions run from 1 up to and including the
// copy count, and a form that has no id answers 0.
int HaveUserModifiedForm(Call& call)
{
    const std::string form = call.Arg(1);
    CTaxModule* module = form.size() >= 2 ? call.host->FindModule(ModuleNameOf(form).c_str()) : nullptr;
    IFormManager* forms = module != nullptr ? module->GetFormManager() : nullptr;
    const std::uint16_t formId = forms != nullptr ? forms->GetFormId(form.c_str()) : 0;
    if (formId == 0)
        return 0;
    for (int position = 1; position <= forms->GetCopyCount(formId); ++position) {
        ICalcForm* copy = forms->GetFormCopyAt(formId, position);
        if (copy != nullptr && copy->HasFlag(CalcModule::CopyFlag::UserModified))
            return 1;
    }
    return 0;
}

int NoTaxpayerSsn(Call& call)
{
    // Without a federal module the text is empty too, so the answer is 1.
    return call.Named("TaxpayerSSN").empty() ? 1 : 0;
}

int HaveInvalidEmail(Call& call)
{
    return Misc::IsValidEmailAddress(call.Named("PrepContactEmail").c_str()) ? 0 : 1;
}

// The sum of the amounts of a field's details (144-byte records after one
// leading byte, each amount at offset 132, little-endian).
std::int64_t DetailsSum(const std::vector<unsigned char>& details)
{
    std::int64_t sum = 0;
    // The caller must rule out an empty buffer, because size() - 1 would wrap round to a huge
    // count. 289 bytes give 2 records with amounts at offsets 133 and 277; a partial record at the
    // end is dropped.
    const std::size_t records = (details.size() - 1) / 144;
    for (std::size_t i = 0; i < records; ++i) {
        const unsigned char* at = details.data() + 1 + 144 * i + 132;
        std::uint64_t raw = 0;
        // Going from the highest byte down makes the result independent of the machine's byte
        // order. The cast to signed then restores negative amounts: eight bytes of 0xFF give -1.
        for (int b = 7; b >= 0; --b)
            raw = raw << 8 | at[b];
        sum += static_cast<std::int64_t>(raw);
    }
    return sum;
}

// 1 when the field's details do not add up to its amount (or it has none).
int InvalidDetails(Call& call)
{
    const std::string path = call.Arg(1);
    const std::string copyArg = call.Arg(2);
    const std::size_t dot = path.find('.');
    const std::string form = dot == std::string::npos ? std::string() : path.substr(0, dot);
    std::string field = dot == std::string::npos ? std::string() : path.substr(dot + 1);
    int row = 0;
    // BOX1(3) is split into field BOX1 and row 3; without parentheses the row stays 0.
    if (const std::size_t open = field.find('('); open != std::string::npos) {
        row = std::atoi(field.c_str() + open + 1);
        field.erase(open);
    }
    CTaxModule* module = form.size() >= 2 ? call.host->FindModule(ModuleNameOf(form).c_str()) : nullptr;
    IFormManager* forms = module != nullptr ? module->GetFormManager() : nullptr;
    if (form.empty() || field.empty() || forms == nullptr)
        return 0;
    const std::uint16_t formId = forms->GetFormId(form.c_str());
    ICalcForm* copy = nullptr;
    // Case is ignored because the call text arrives in upper case. Copy number 0 on the line means
    // no copy; any other argument is taken as a position, not as a copy number.
    if (StrEqualNoCase(copyArg, "CurrentCopy"))
        copy = call.CopyOfLine() != 0 ? forms->GetFormCopy(formId, static_cast<std::uint16_t>(call.CopyOfLine()))
                                      : nullptr;
    else
        copy = forms->GetFormCopyAt(formId, std::atoi(copyArg.c_str()));
    const std::uint16_t fieldId =
        formId != 0 ? forms->GetFieldId(formId, field.c_str(), static_cast<std::uint16_t>(row)) : 0;
    ICalcField* target = copy != nullptr && fieldId != 0 ? copy->GetField(fieldId) : nullptr;
    // A field that is absent or exempt from details has nothing to check and answers 0.
    if (target == nullptr || target->IsDetailsExempt())
        return 0;
    const std::int64_t amount = target->GetAmount();
    // The record is keyed by copy number and by the row the field itself reports. Copy 1, row 3 of
    // BOX1 on USW2 gives DL_, the module's name and then _USW2_001_BOX1_003.
    char key[256];
    std::snprintf(key, sizeof key, "DL_%s_%s_%03d_%s_%03d", module->GetName().c_str(), form.c_str(),
                  copy->GetCopyNumber(), field.c_str(), target->GetRow());
    Tax::DesktopDataManager* store = call.host->GetDataManager();
    std::vector<unsigned char> details;
    // Missing details count as a mismatch whatever the amount is, 0 included. The test for an
    // empty buffer also meets the precondition of DetailsSum.
    if (store == nullptr || store->GetData(Tax::xstring(key), details) != 1 || details.empty())
        return 1;
    std::int64_t sum = DetailsSum(details);
    // Rounds the finished total, not the single amounts, to the nearest 100 with halves away from
    // zero: 12350 becomes 12400, 12349 becomes 12300 and -12350 becomes -12400. The sign test is
    // needed because % keeps the sign of the sum.
    if (target->HasFlag(64)) {
        sum += sum >= 0 ? 50 : -50;
        sum -= sum % 100;
    }
    return sum == amount ? 0 : 1;
}

// ---- electronic filing, bank products and the remote feature switches

// The fees and attachments answer from the one submission record, as the
// page keywords do.
int HasEfileFilingFee(Call& call)
{
    return Quorin::HasEfileFee(call.host, Quorin::SubmissionRecordFor(call.host)) ? 1 : 0;
}

int HasOnlyDebitCardFee(Call& call)
{
    return Quorin::HasOnlyDebitCardFee(call.host, Quorin::SubmissionRecordFor(call.host)) ? 1 : 0;
}

int HasUnpaidFee(Call& call)
{
    return Quorin::UnpaidFees(Quorin::SubmissionRecordFor(call.host)) > 0 ? 1 : 0;
}

// Goes by the module of the question's own form, not by an argument; a question without a form
// answers 0.
int ModuleHasFilingFee(Call& call)
{
    CTaxModule* module = call.QuestionModule();
    return module != nullptr &&
                   Quorin::ModuleHasFilingFee(Quorin::SubmissionRecordFor(call.host), module->GetName().c_str())
               ? 1
               : 0;
}

int QueryMefAttachments(Call& call)
{
    return Quorin::QueryMefAttachments(call.text, call.host) ? 1 : 0;
}

int HasBankFee(Call& call)
{
    return call.NamedInt("BankProdFedRPT") != 0 || call.NamedInt("BankProdStateRPT") != 0 ? 1 : 0;
}

int PassesEfileAlerts(Call& call)
{
    return call.Manager().PassesEFAlerts(call.Arg(1)) ? 1 : 0;
}

// Without a features object nothing counts as stopped: this and the next three predicates then
// answer 0.
int IsStopEfile(Call& call)
{
    return call.features != nullptr && call.features->isEfileBlocked() ? 1 : 0;
}

int IsStopPrint(Call& call)
{
    return call.features != nullptr && call.features->isPrintBlocked() ? 1 : 0;
}

int IsStopView(Call& call)
{
    return call.features != nullptr && call.features->isFormDisabled(Tax::xstring(AsciiUpper(call.Arg(1)))) ? 1 : 0;
}

int IsStopFeature(Call& call)
{
    return call.features != nullptr && call.features->isFeatureDisabled(Tax::xstring(AsciiUpper(call.Arg(1)))) ? 1 : 0;
}

// Either of the two qualifying values will do, but DebitCardRTN and DebitCardAcctNum must both be
// filled.
int HavePriorCard(Call& call)
{
    return (call.NamedInt("DCQual") != 0 || call.NamedInt("DCExistingQual") != 0) &&
                   !call.Named("DebitCardRTN").empty() && !call.Named("DebitCardAcctNum").empty()
               ? 1
               : 0;
}

// With DCQualName empty the answer is 0 before the numbers are compared. Otherwise an empty number
// against a filled one counts as a change.
int CardHolderChanged(Call& call)
{
    return !call.Named("DCQualName").empty() && call.Named("DCSSN") != call.Named("DCQualSSN") ? 1 : 0;
}

// Asks the audit-assistance service about the return's EFIN and keeps the
// answer for the pages after: PPRegAPIConnectError when the service failed,
// ZezavedAzezReg when the EFIN is registered.
int EfinRegisteredForAuditAssistance(Call& call)
{
    if (call.federal == nullptr) return 0;
    const Tax::AuditRegistrationAnswer answer =
        Tax::AuditRegistrationQuery().IsEfinRegistered(call.Named("ZezavedAzezEFIN"));
    // An answer with error set never counts as registered. Both fields are written each time, so
    // no earlier answer lingers. With no query installed, PPRegAPIConnectError becomes 1,
    // ZezavedAzezReg 0 and the call answers 0.
    const bool registered = !answer.error && answer.registered;
    ModuleAccess::SetFieldValue(call.federal, "PPRegAPIConnectError", answer.error ? 1 : 0, 0);
    ModuleAccess::SetFieldValue(call.federal, "ZezavedAzezReg", registered ? 1 : 0, 0);
    return registered ? 1 : 0;
}

// ---- actions: they change the return and answer as listed

int ResetFederalEfileBoxes(Call& call)
{
    // Each of the three gets the value 1. The answer is 0 regardless, so in its line the call
    // reads as FALSE and serves only for its effect.
    for (const char* value : {"FedOnlyEF", "FedOptionEF", "ClearSOStateExt"})
        ModuleAccess::SetFieldValue(call.federal, value, 1, 0);
    return 0;
}

// Whether the filing pages ask about the state refund's bank product: the
// answer goes into "AskStateRpt".
int AskStateBankReport(Call& call)
{
    // The result goes only into the field; the call itself answers 0 either way. Without a record
    // 0 is stored.
    Quorin::QuorinTransactionManager* record = Quorin::QuorinTransactionManager::ForHost(call.host);
    const bool qualifies = record != nullptr && record->BankStateQualifies();
    ModuleAccess::SetFieldValue(call.federal, "AskStateRpt", qualifies ? 1 : 0, 0);
    return 0;
}

int ClearMaxEfileReturns(Call& call)
{
    IFormManager* forms = call.federal != nullptr ? call.federal->GetFormManager() : nullptr;
    if (forms == nullptr)
        return 0;
    const std::uint16_t formId = forms->GetFormId("USWEFQual");
    ICalcForm* copy = formId != 0 ? forms->GetFormCopyAt(formId, 1) : nullptr;
    // A missing copy leaves fieldId at 0, which in turn keeps the next line from using the null
    // copy.
    const std::uint16_t fieldId = copy != nullptr ? forms->GetFieldId(formId, "EFMax", 0) : 0;
    if (ICalcField* field = fieldId != 0 ? copy->GetField(fieldId) : nullptr) {
        field->SetCheck(0);
        field->Commit();
    }
    return 0;
}

// Empties both PIN fields and sets efdate to today in local time, as month/day/year. The ten
// characters and their terminator fit the 16-byte buffer.
int ClearSelfSelectPin(Call& call)
{
    ModuleAccess::SetFieldText(call.federal, "eftpsspin", "", 0);
    ModuleAccess::SetFieldText(call.federal, "efspsspin", "", 0);
    char today[16];
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    std::strftime(today, sizeof today, "%m/%d/%Y", &local);
    ModuleAccess::SetFieldText(call.federal, "efdate", today, 0);
    return 0;
}

int SaveReturn(Call& call)
{
    // ScanGroup does not short-circuit, so the save runs even when earlier operands have already
    // settled the line's result.
    return call.Manager().SaveReturn() ? 1 : 0;
}

struct Predicate {
    const char* name;
    int (*answer)(Call&);
};

// Makes a table row from each name and handler pair in INTERVIEW_PREDICATES, so a listed handler
// that is not defined above fails to compile.
#define INTERVIEW_PREDICATE_ENTRY(name, handler) {name, &handler},
constexpr Predicate kPredicates[] = {INTERVIEW_PREDICATES(INTERVIEW_PREDICATE_ENTRY)};
#undef INTERVIEW_PREDICATE_ENTRY

}  // namespace

// Without a host the answer is 0 and no handler runs, which is why the handlers use the host
// unchecked.
int CCompoundCondition::SolveInterviewFunction(const std::string& callText)
{
    if (host == nullptr)
        return 0;
    // The first name found anywhere in the call text wins, arguments included. The order of the
    // list therefore matters: a name contained in a longer one has to come after it, or the longer
    // one's handler is never reached.
    for (const Predicate& predicate : kPredicates)
        if (Has(callText, predicate.name)) {
            PredicateCall call(*this, callText);
            return predicate.answer(call);
        }
    return 0;
}
