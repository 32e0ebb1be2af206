/*
 * Presents the open return's submission record to the mark-up as a list of modules, and answers
 * questions about filing choices, fees and bank products from it. Rebuild copies the record's
 * items, completed with values from their calculation modules, into a list held by the view, while
 * the cursor stays in the record itself. A reset or a count refreshes that list, so one of them
 * has to come before modules are fetched by cursor or index. Module pointers lead into the list
 * and end with the next refresh. The fee questions accept any submission record, and the bank
 * product flags are read from the federal module.
 */
#include "interview/qrml/ReturnSubmission.h"

#include <string_view>

#include "efile/manager/QuorinTransactionManager.h"
#include "efile/record/EfileStatusText.h"
#include "foundation/strings/HtmlEscape.h"
#include "foundation/strings/StrHelpers.h"
#include "interview/qrml/MarkupServices.h"
#include "modules/host/CTaxModule.h"
#include "modules/host/CTaxModuleManager.h"
#include "modules/interface/ICalcField.h"
#include "modules/interface/ICalcForm.h"
#include "modules/interface/IFormManager.h"
#include "modules/product/QuorinProductInfo.h"

namespace Quorin {

namespace {

constexpr int kFederalKind = 1;
constexpr int kStateKind = 2;

CTaxModule* Federal(CTaxModuleManager* host)
{
    return host != nullptr ? host->GetFederalModule() : nullptr;
}

// A missing host or federal module reads as a flag that is not set.
bool FederalFlag(CTaxModuleManager* host, const char* name)
{
    CTaxModule* federal = Federal(host);
    return federal != nullptr && federal->GetNamedInt(name) != 0;
}

// Whether a federal, or a state, return is selected for filing.
void SelectedReturns(ISubmissionRecord* record, bool& federal, bool& state, bool& stateOwesFee)
{
    // The results are cleared first, so a null record reports nothing selected.
    federal = state = stateOwesFee = false;
    if (record == nullptr)
        return;
    // The count is asked for on every pass, and for ReturnSubmission each count rebuilds the list.
    // A module pointer must therefore not be kept beyond the pass that fetched it.
    for (int i = 0; i < record->GetModuleCount(); ++i) {
        ISubmissionModule* module = record->GetModuleAt(i);
        if (module == nullptr || !module->IsIncluded())
            continue;
        if (module->IsFederal()) {
            federal = true;
        } else {
            // Every included module that is not federal counts here, including items of other
            // kinds.
            state = true;
            stateOwesFee = stateOwesFee || module->GetDueFee() != 0;
        }
    }
}

}  // namespace

bool ChosenForEfile(CTaxModuleManager* host, CTaxModule* module)
{
    CTaxModule* federal = Federal(host);
    IFormManager* forms = federal != nullptr ? federal->GetFormManager() : nullptr;
    if (forms == nullptr || module == nullptr)
        return false;
    // Id 0 stands for a form or field that was not found; either way the return counts as not
    // chosen.
    const std::uint16_t formId = forms->GetFormId("USWEFOPTIONS");
    ICalcForm* options = formId != 0 ? forms->GetFormCopy(formId, 1) : nullptr;
    if (options == nullptr)
        return false;
    // Reads one option of the form; a field the form does not have counts as not set.
    const auto isSet = [&](const std::string& name) {
        const std::uint16_t fieldId = forms->GetFieldId(formId, name.c_str(), 0);
        ICalcField* field = fieldId != 0 ? options->GetField(fieldId) : nullptr;
        return field != nullptr && field->HasValue() != 0;
    };
    static constexpr std::string_view kWithX = "DC ID KS LA ME MD MS NM OR PA TN UT VA WV WI";
    static constexpr std::string_view kWithP = "CA MI MN OH PA";

    const std::string name = AsciiUpper(module->GetName().c_str());
    if (name == "FEDERAL")
        return isSet("Fed") || isSet("FedEF") || isSet("FedStateEF");
    // The two-letter check also protects the substring searches below: a lone "A" would be found
    // inside "CA". Two letters cannot match across neighbouring codes because a blank separates
    // them.
    if (name.size() != 2)
        return false;
    // The plain code is tried first, then the suffixed ones. PA is in both lists, so it checks
    // "PA", "PAX" and "PAP"; OH checks "OH" and "OHP".
    if (isSet(name))
        return true;
    if (kWithX.find(name) != std::string_view::npos && isSet(name + "X"))
        return true;
    if (kWithP.find(name) != std::string_view::npos)
        return isSet(name + "P");
    if (name == "NY")
        return isSet("NYSLLC") || isSet("NYC202TP") || isSet("NYC202SP") || isSet("NYC1127");
    return false;
}

std::string EfileStatusWord(int status)
{
    // The texts the status pages show, the record's own table.
    return Misc::GetEFStatusText(status);
}

std::string EfileStatusPageAddress(const std::string& status)
{
    return MarkupServices().WebPageAddress("tax_redirect.asp?link=2016_EFSTATUSDESC&status=" + status, false);
}

// ----- the record -----

std::string ReturnSubmission::Module::GetDisplayName(bool withSuffix) const
{
    return withSuffix ? displayWithSuffix : display;
}

std::string ReturnSubmission::Module::GetStatusLink() const
{
    if (!included)
        return {};
    const std::string address = EfileStatusPageAddress(std::to_string(status));
    // Both ends of the range belong to it: 100 and 199 give "url", 200 does not. A product code of
    // 0, used when there is no product information, gives the other link type.
    const char* type = productCode >= 100 && productCode <= 199 ? "url" : "show-module-ef-status";
    // The address joins its parameters with '&' and stands inside a quoted attribute, so it is
    // escaped, as is the visible status text.
    return std::string("<qr-link type=\"") + type + "\" destination=\"" + Tax::HtmlEscape(address) + "\">" +
           Tax::HtmlEscape(EfileStatusWord(status)) + "</qr-link>";
}

ReturnSubmission& ReturnSubmission::For(CTaxModuleManager* host)
{
    // One view serves all hosts. Asking for another host empties the list, which ends any module
    // pointers obtained for the previous one; asking again for the same host keeps the list.
    static ReturnSubmission view;
    if (view.host != host) {
        view.host = host;
        view.modules.clear();
    }
    return view;
}

namespace {

QuorinTransactionManager* RecordOf(CTaxModuleManager* host)
{
    if (host == nullptr)
        return nullptr;
    QuorinTransactionManager* record = host->GetTransactionManager();
    // A host without a record of its own falls back to the program-wide one.
    return record != nullptr ? record : &QuorinTransactionManager::Program();
}

}  // namespace

void ReturnSubmission::Rebuild()
{
    // Clearing comes before the record check, so a return without a record shows no modules
    // instead of the earlier ones.
    modules.clear();
    QuorinTransactionManager* record = QuorinTransactionManager::ForHost(host);
    if (record == nullptr)
        return;
    const Tax::QuorinProductInfo* product = host->GetProductInfo();
    for (int i = 0; i < record->GetModuleCount(); ++i) {
        const TransactionModule* item = record->GetModuleAt(i);
        Module module;
        module.kind = item->GetKind();
        module.display = item->GetDisplayName(false);
        module.displayWithSuffix = item->GetDisplayName(true);
        module.status = item->GetEfStatus();
        module.price = item->IsNoCharge() ? 0 : item->GetPrice();
        module.productCode = product != nullptr ? product->getProductCode() : 0;
        module.name = item->GetName();
        // What the e-file services said of the item this run (the pre-filing
        // check, the status reply); else what the return keeps.
        module.error = item->GetServerMessage();
        CTaxModule* source = item->GetCalcModule();
        // Selection alone is not enough. Without a calculation module only items that are neither
        // federal nor state are included; with one, the federal return is included even when
        // inactive, but a state must be active.
        module.included = item->IsSelected() && (source == nullptr ? !item->IsFederal() && !item->IsState()
                                                                    : source->IsFederal() || source->IsActive());
        if (source != nullptr) {
            module.name = source->GetName().c_str();
            // The item's own status wins; 0 means it has none yet, and the value kept in the
            // return is used.
            if (module.status == 0)
                module.status = source->GetNamedInt(source->IsFederal() ? "FedEFStatus" : "EFStatus");
            if (module.error.empty())
                module.error = source->GetNamedTextString("EFErrorText").c_str();
            // The fee and the item's price are kept apart because payment clears only the fee:
            // with a fee of 2000 and a price of 500 the module owes 2500, and 500 once the fee is
            // paid.
            module.fee = source->GetNamedAmount("EFFee");
            module.feePaid = source->GetNamedInt("EFFeePaid") != 0;
        }
        // One entry is added per item with none skipped, so an index in this list equals the
        // item's index in the record. GetCurrentModule relies on that.
        modules.push_back(std::move(module));
    }
}

void ReturnSubmission::ResetModuleIterator()
{
    // The list is refreshed before the cursor is reset, so the walk that follows reads current
    // values.
    Rebuild();
    if (QuorinTransactionManager* record = RecordOf(host))
        record->ResetCursor();
}

ISubmissionModule* ReturnSubmission::NextModule(int kind)
{
    QuorinTransactionManager* record = RecordOf(host);
    if (record == nullptr)
        return nullptr;
    // The record applies the kind filter and moves its own cursor; the view only looks up the
    // entry at the new position.
    record->GetNextModule(kind);
    return GetCurrentModule();
}

ISubmissionModule* ReturnSubmission::GetCurrentModule()
{
    QuorinTransactionManager* record = RecordOf(host);
    if (record == nullptr || record->GetCurrentModule() == nullptr)
        return nullptr;
    // The cursor indexes the list from the last refresh, so a list not yet built for this host
    // gives null.
    return GetModuleAt(record->GetCursor());
}

int ReturnSubmission::GetModuleCount()
{
    // A walk by index reads the return as it is now; the cursor keeps its
    // place (the item list only changes when the return does).
    Rebuild();
    return static_cast<int>(modules.size());
}

ISubmissionModule* ReturnSubmission::GetModuleAt(int index)
{
    // The pointer leads into the vector and is valid only until the next Rebuild, which
    // GetModuleCount also triggers.
    return index >= 0 && index < static_cast<int>(modules.size()) ? &modules[static_cast<std::size_t>(index)]
                                                                  : nullptr;
}

ISubmissionRecord* SubmissionRecordFor(CTaxModuleManager* host)
{
    // An installed record takes precedence whatever host is passed, even a null one.
    if (ISubmissionRecord* installed = ProgramSubmission())
        return installed;
    return host != nullptr ? &ReturnSubmission::For(host) : nullptr;
}

// ----- fees and bank products -----

bool HasBankProduct(CTaxModuleManager* host, ISubmissionRecord* record)
{
    bool federal = false;
    bool state = false;
    bool stateOwesFee = false;
    SelectedReturns(record, federal, state, stateOwesFee);
    // The federal return decides alone: when a state is selected as well, the state flags are not
    // consulted.
    if (federal)
        return FederalFlag(host, "BankProdFedRPT");
    if (state)
        return FederalFlag(host, "BankProdStateRPT") || FederalFlag(host, "BankSkipCreditCard");
    return false;
}

bool HasEfileFee(CTaxModuleManager* host, ISubmissionRecord* record)
{
    if (record != nullptr) {
        for (int i = 0; i < record->GetModuleCount(); ++i) {
            ISubmissionModule* module = record->GetModuleAt(i);
            if (module != nullptr && module->IsIncluded() && module->GetDueFee() != 0)
                return true;
        }
    }
    return HasBankProduct(host, record);
}

std::int64_t UnpaidFees(ISubmissionRecord* record)
{
    std::int64_t due = 0;
    if (record == nullptr)
        return 0;
    for (int i = 0; i < record->GetModuleCount(); ++i) {
        ISubmissionModule* module = record->GetModuleAt(i);
        // Only positive amounts are added, so a negative one cannot reduce what other modules owe.
        if (module != nullptr && module->IsIncluded() && module->GetDueFee() > 0)
            due += module->GetDueFee();
    }
    return due;
}

bool ModuleHasFilingFee(ISubmissionRecord* record, const std::string& name)
{
    // An empty name is refused because items that belong to no module have an empty name too and
    // would match.
    if (record == nullptr || name.empty())
        return false;
    // Brings both spellings of the federal return to one form: "Federal" and "fed" both compare as
    // "FED". Other names are only upper-cased.
    const auto federalName = [](const std::string& text) {
        const std::string upper = AsciiUpper(text);
        return upper == "FEDERAL" ? std::string("FED") : upper;
    };
    const std::string wanted = federalName(name);
    // The walk must start before the first module, whatever position an earlier reader left. It
    // stops at the first match, with the cursor still on that module.
    record->ResetModuleIterator();
    while (ISubmissionModule* module = record->NextModule(0)) {
        if (module->IsIncluded() && federalName(module->GetModuleName()) == wanted && module->GetDueFee() != 0)
            return true;
    }
    return false;
}

namespace {
MefAttachmentQuery installedMefQuery = nullptr;
}  // namespace

bool QueryMefAttachments(const std::string& query, CTaxModuleManager* host)
{
    // Without an installed query or a host the answer is false and nothing is called.
    return installedMefQuery != nullptr && host != nullptr && installedMefQuery(query, host);
}

MefAttachmentQuery SetMefAttachmentQuery(MefAttachmentQuery query)
{
    // Returning the earlier query lets a caller put it back afterwards.
    const MefAttachmentQuery previous = installedMefQuery;
    installedMefQuery = query;
    return previous;
}

bool HasOnlyDebitCardFee(CTaxModuleManager* host, ISubmissionRecord* record)
{
    bool federal = false;
    bool state = false;
    bool stateOwesFee = false;
    SelectedReturns(record, federal, state, stateOwesFee);
    // Passing this test means that at least one non-federal item is selected, that none of them
    // owes a fee, and that a bank product is chosen; only then do the debit card flags matter.
    if (federal || (state && stateOwesFee) || !HasBankProduct(host, record))
        return false;
    return FederalFlag(host, "BankProdDebitCardSelected") || FederalFlag(host, "StateBankProdDebitCardSelected");
}

}  // namespace Quorin
