/*
 * Keeps the list of returns and extras being filed in step with the open return. Control usually
 * enters through ForHost, which binds the record to a host and then either rebuilds it or
 * refreshes it. A rebuild clears the items, stores submission data in the return's data store and
 * turns the federal "EFSubmission" text into items; a saved copy of that text is what later
 * refreshes compare against. The items keep only the host and look up their calculation module on
 * each call. The remaining methods answer questions from the items and the federal module's named
 * values, or store the record under its own key.
 */
#include "efile/manager/QuorinTransactionManager.h"

#include <cstdlib>

#include "efile/manager/EfileSteps.h"
#include "efile/manager/SubmissionEnvironment.h"
#include "efile/record/EfileStatusText.h"
#include "foundation/misc/MiscTextFields.h"
#include "foundation/crypto/CipherKeys.h"
#include "foundation/crypto/TextCipher.h"
#include "foundation/log/ILogger.h"
#include "foundation/misc/MiscTextStates.h"
#include "foundation/serial/BinaryInArchive.h"
#include "foundation/serial/BinaryOutArchive.h"
#include "foundation/strings/StrHelpers.h"
#include "modules/access/FormLocator.h"
#include "modules/host/CTaxModule.h"
#include "modules/host/CTaxModuleManager.h"
#include "modules/interface/ICalcField.h"
#include "modules/interface/ICalcForm.h"
#include "modules/interface/IFormManager.h"
#include "modules/product/QuorinProductInfo.h"
#include "store/desktopdata/DesktopDataManager.h"
#include "store/keyedfile/StaticDataManager.h"

namespace Quorin {

namespace {

// Text without a leading number gives 0 and trailing text is ignored ("12x" gives 12), so a
// malformed value in an entry does not reject the entry.
std::int32_t AtoI(const std::string& text)
{
    return static_cast<std::int32_t>(std::atoi(text.c_str()));
}

// "C05" and "c12" match. "C5" and "C123" fail on the length, which is tested first and so also
// guards the indexing.
bool IsCPattern(const std::string& name)
{
    return name.size() == 3 && (name[0] == 'C' || name[0] == 'c') && name[1] >= '0' && name[1] <= '9' &&
           name[2] >= '0' && name[2] <= '9';
}

// A form copy's field has a value; false when any part is missing.
bool FieldHasValue(CTaxModule* module, const char* form, const char* field)
{
    // Each lookup depends on the one before, and a null or a zero id is carried down the chain, so
    // a product without the form or field ends in false and no null is dereferenced.
    IFormManager* forms = module != nullptr ? module->GetFormManager() : nullptr;
    const std::uint16_t formId = forms != nullptr ? forms->GetFormId(form) : 0;
    ICalcForm* copy = formId != 0 ? forms->GetFormCopy(formId, 1) : nullptr;
    const std::uint16_t fieldId = copy != nullptr ? forms->GetFieldId(formId, field, 0) : 0;
    ICalcField* target = fieldId != 0 ? copy->GetField(fieldId) : nullptr;
    return target != nullptr && target->HasValue() != 0;
}

}  // namespace

// ----- items -----

QuorinTransactionModule::QuorinTransactionModule(CTaxModuleManager* host) : moduleHost(host)
{
    // Later methods use moduleHost without testing it, so an item must never exist without one.
    // The thrown value is a const char*, which a handler for std::exception does not catch.
    if (host == nullptr)
        throw kNoItemHostMessage;
}

// Builds an item from a parsed entry. It starts out selected, because being listed in the entries
// is what selects a return.
QuorinTransactionModule::QuorinTransactionModule(CTaxModuleManager* host, std::string itemName,
                                                 std::int32_t itemReturnType, std::int32_t value3,
                                                 std::uint32_t linkType, std::string itemQualifier,
                                                 std::int32_t value6)
    : TransactionModule(std::move(itemName), itemReturnType, value3, linkType, std::move(itemQualifier), value6, 0,
                        0, kFlagSelected, ""),
      moduleHost(host)
{
    if (host == nullptr)
        throw kNoItemHostMessage;
}

std::string QuorinTransactionModule::GetDisplayName(bool withReturnWord) const
{
    const std::int32_t itemKind = GetKind();
    // These kinds have fixed texts chosen by kind, and withReturnWord has no effect on them. Any
    // other kind is named from the item's own name further down.
    if (IsAddOn() || IsAdjustment() || itemKind == kKindUnfundedBank) {
        switch (itemKind) {
        case kKindReturn: return "Return";
        case kKindAudit: return "Quorin 2016 Audit Defense";
        case kKindLegal: return "Quorin 2016 Legal Will";
        case kKindLegal2: return "Quorin 2016 Legal Will 2";
        case kKindDedazoviruVeve: return "Quorin 2016 Dedazoviru Veve";
        case kKindPriorYearImport: return "Quorin 2016 Prior Year Import";
        case kKindUnfundedBank: return "Unpaid Fees From Prior Year";
        case kKindAdjustment:
            if (StrEqualNoCase(GetName(), "AMX"))
                return "American Express Serve Card Discount";
            // A price adjustment is recognised by its name alone: "C05" gets the text, while
            // another name gives an empty one.
            return IsCPattern(GetName()) ? "Quorin Price Adjustment" : "";
        case kKindBank: return "Republic Bank Fee";
        default: return {};
        }
    }
    std::string shown;
    // A "FED" item without a qualifier reads "Federal", or "Federal Return" when the word is asked
    // for. A qualifier goes between the two.
    if (StrEqualNoCase(GetName(), "FED"))
        shown = "Federal";
    else
        Misc::StateAbbreviationToName(shown, GetName().c_str());
    if (!GetQualifier().empty())
        shown += " " + GetQualifier();
    if (withReturnWord)
        shown += " Return";
    return shown;
}

CTaxModule* QuorinTransactionModule::GetCalcModule() const
{
    // The record and the host use different names for the federal module. The lookup is repeated
    // on each call, so no pointer to a module is kept that could outlive it.
    const std::string moduleName = StrEqualNoCase(GetName(), "FED") ? std::string("FEDERAL") : GetName();
    return moduleHost->FindModule(moduleName.c_str());
}

std::string QuorinTransactionModule::GetStatusLink() const
{
    if (!IsSelected())
        return {};
    const std::string address = SubmissionEnvironment().WebPageAddress(
        "tax_redirect.asp?link=2016_EFSTATUSDESC&status=" + std::to_string(GetEfStatus()));
    const Tax::QuorinProductInfo* product = moduleHost->GetProductInfo();
    // Codes 100 to 199 make a link of type "url". Other codes, and a missing product counted as 0,
    // use the program's own link type; the destination is the same in both cases.
    const int code = product != nullptr ? product->getProductCode() : 0;
    const char* type = code >= 100 && code <= 199 ? "url" : "show-module-ef-status";
    return std::string("<qr-link type=\"") + type + "\" destination=\"" + address + "\">" +
           Misc::GetEFStatusText(GetEfStatus()) + "</qr-link>";
}

std::int64_t QuorinTransactionModule::getRefundOwe() const
{
    // An item that is not selected is a caller's mistake here, so it is logged. A module that is
    // not loaded gives the same 0 without a log line.
    if (!IsSelected()) {
        Tax::Log(2, "Unexpected call to QuorinTransactionModule::getRefundOwe");
        return 0;
    }
    CTaxModule* module = GetCalcModule();
    return module != nullptr ? module->GetNamedAmount("RefundOwe") : 0;
}

bool QuorinTransactionModule::HasRefundOf100() const
{
    // The amount counts hundredths: 9999 is not enough and 10000 is. The selection is tested first
    // so that an unselected item does not reach the log call in getRefundOwe.
    return IsSelected() && getRefundOwe() >= 10000;
}

// ----- the manager -----

QuorinTransactionManager::QuorinTransactionManager(CTaxModuleManager* host) : moduleHost(host) {}

QuorinTransactionManager::~QuorinTransactionManager() = default;

QuorinTransactionManager& QuorinTransactionManager::Program()
{
    // Made on the first call with no host bound, so the first ForHost call that falls back to it
    // finds a different host and initializes it.
    static QuorinTransactionManager manager;
    return manager;
}

QuorinTransactionManager* QuorinTransactionManager::ForHost(CTaxModuleManager* host)
{
    if (host == nullptr)
        return nullptr;
    QuorinTransactionManager* record = host->GetTransactionManager();
    if (record == nullptr)
        record = &Program();
    // Initialize does not take the snapshot itself. Without the store that follows it, the next
    // refresh would compare against the old text and could rebuild the record again.
    if (record->GetModuleHost() != host) {
        record->Initialize(host);
        record->StoreEFSubmissionSnapshot();
    } else {
        // With an empty script and question no filing step can match, so only a changed
        // "EFSubmission" text causes a rebuild.
        record->RefreshIfChanged({}, {}, host);
    }
    return record;
}

// Gives empty text when the host or the federal module is missing, so callers cannot tell that
// case from an empty value. A return without a federal module therefore parses to no entries.
std::string QuorinTransactionManager::FederalText(const char* name) const
{
    CTaxModule* federal = moduleHost != nullptr ? moduleHost->GetFederalModule() : nullptr;
    return federal != nullptr ? std::string(federal->GetNamedTextString(name).c_str()) : std::string();
}

void QuorinTransactionManager::Initialize(CTaxModuleManager* host)
{
    // A null host keeps the earlier binding, which lets RefreshIfChanged rebuild for the same host
    // by calling this without an argument.
    if (host != nullptr)
        moduleHost = host;
    if (moduleHost == nullptr)
        throw kNoHostMessage;
    // The keys written here are bookkeeping, not the user's change.
    const bool wasModified = SubmissionEnvironment().IsReturnModified(moduleHost);
    // The old items must go before parsing, because AddOrUpdateItem merges into items it finds and
    // would leave behind those no longer listed in the text.
    ClearModules();
    CaptureSubmissionData(-1);
    ParseEFSubmission();
    // Storing the filing instructions can set the modified mark, so the state read at the start is
    // put back, and only when it differs.
    if (SubmissionEnvironment().IsReturnModified(moduleHost) != wasModified)
        SubmissionEnvironment().SetReturnModified(moduleHost, wasModified);
    CTaxModule* federal = moduleHost->GetFederalModule();
    IFormManager* forms = federal != nullptr ? federal->GetFormManager() : nullptr;
    const std::uint16_t bankForm = forms != nullptr ? forms->GetFormId("USWBANKPROD") : 0;
    // Recalculated last, when the items already reflect the return. A product without this form
    // skips the step.
    if (ICalcForm* copy = bankForm != 0 ? forms->GetFormCopy(bankForm, 1) : nullptr)
        copy->Recalculate();
}

void QuorinTransactionManager::RefreshIfChanged(const std::string& script, const std::string& question,
                                                CTaxModuleManager* host)
{
    if (host != nullptr)
        moduleHost = host;
    if (moduleHost == nullptr)
        throw kNoHostMessage;
    // Read before any work, since the rebuild below may touch the mark; the closing lines restore
    // it.
    const bool wasModified = SubmissionEnvironment().IsReturnModified(moduleHost);
    const std::string current = FederalText("EFSubmission");
    const std::string upperScript = AsciiUpper(script);
    const std::string upperQuestion = AsciiUpper(question);
    // The names were upper-cased above, so the match ignores case. These questions force a rebuild
    // even when the text is unchanged.
    const bool filingStep =
        (upperScript == "IV_USSTEP6" &&
         (upperQuestion == "REFUND" || upperQuestion == "BALDUE" || upperQuestion == "PREPINTRO")) ||
        (upperScript == "IV_USINTERVIEW" && upperQuestion == "STEP6");
    if (filingStep)
        Initialize();
    if (current != efSubmissionSnapshot)
        Initialize();
    // The text is read again instead of reusing the copy taken above, so a change made during the
    // rebuild is not taken for a new one at the next refresh.
    StoreEFSubmissionSnapshot();
    if (SubmissionEnvironment().IsReturnModified(moduleHost) != wasModified)
        SubmissionEnvironment().SetReturnModified(moduleHost, wasModified);
}

void QuorinTransactionManager::StoreEFSubmissionSnapshot()
{
    efSubmissionSnapshot = FederalText("EFSubmission");
}

void QuorinTransactionManager::ParseEFSubmission()
{
    ParseEFSubmissionText(FederalText("EFSubmission"));
}

// Turns text into items. For example "FED;1;2;0;A;0" gives the name FED, return type 1, third
// value 2, link type 0, qualifier A and sixth value 0. Existing items are not cleared here;
// Initialize does that beforehand.
void QuorinTransactionManager::ParseEFSubmissionText(const std::string& text)
{
    for (const std::string& piece : StrSplit(text, '|')) {
        const std::vector<std::string> values = StrSplit(piece, ';');
        if (values.size() != 6) {
            // An empty piece, as after a closing "|" or from an empty text, is normal and is
            // passed over without a log line.
            if (!piece.empty())
                Tax::Log(2, kBadEntryMessage);
            continue;
        }
        AddOrUpdateItem(values[0], AtoI(values[1]), AtoI(values[2]), static_cast<std::uint32_t>(AtoI(values[3])),
                        StrTrimmed(values[4]), AtoI(values[5]));
    }
}

void QuorinTransactionManager::AddOrUpdateItem(const std::string& name, std::int32_t returnType,
                                               std::int32_t entryValue3, std::uint32_t fedLinkType,
                                               const std::string& qualifier, std::int32_t entryValue6)
{
    // Name and return type together identify an item, so a repeated entry updates the first one.
    // The update replaces the third value, selects the item and empties its product code; link
    // type, qualifier and sixth value stay as they were.
    if (TransactionModule* item = FindModule(name, returnType)) {
        item->SetEntryValue3(entryValue3);
        item->AddFlags(kFlagSelected);
        item->SetProductCode({});
        return;
    }
    // A host must be bound by now, because the item's constructor throws without one.
    AddModule(std::make_unique<QuorinTransactionModule>(moduleHost, name, returnType, entryValue3, fedLinkType,
                                                        qualifier, entryValue6));
}

// Entries are taken up to the first empty one; double quotes group and are
// dropped.
void QuorinTransactionManager::GetEFSubmissionEntries(std::vector<std::string>& entries) const
{
    // Reads the text by other rules than ParseEFSubmissionText, which pays no heed to quotes,
    // skips empty pieces and demands six values. Here "FED;1;2;0|NY;3;4||CA;3;1" gives "FED;1;2"
    // and "NY;3;4"; the empty third piece ends the list before CA.
    entries.clear();
    const std::string text = FederalText("EFSubmission");
    std::string entry;
    bool quoted = false;
    std::vector<std::string> pieces;
    for (char c : text) {
        if (c == '"')
            quoted = !quoted;
        else if (c == '|' && !quoted) {
            pieces.push_back(entry);
            entry.clear();
        } else
            entry += c;
    }
    // The last piece has no "|" after it and is added here. For an empty text this is the only
    // piece, and being empty it leaves the list empty.
    pieces.push_back(entry);
    for (const std::string& piece : pieces) {
        if (piece.empty())
            break;
        const std::vector<std::string> values = StrSplit(piece, ';');
        std::string first3;
        for (std::size_t i = 0; i < values.size() && i < 3; ++i)
            first3 += (i == 0 ? "" : ";") + values[i];
        entries.push_back(first3);
    }
}

// Puts the data that travels with a submission into the return's store. An address or version that
// comes back empty is not written, so a value stored earlier under that key remains.
void QuorinTransactionManager::CaptureSubmissionData(int filterMode)
{
    Tax::DesktopDataManager* store = moduleHost != nullptr ? moduleHost->GetDataManager() : nullptr;
    if (store == nullptr)
        return;
    ISubmissionEnvironment& env = SubmissionEnvironment();
    const std::string ip = env.PublicIpAddress();
    if (!ip.empty())
        store->SetData(Tax::xstring("IP_ADDRESS"), Tax::xstring(ip.c_str()));
    const std::string mac = env.MacAddress();
    // Stored as bytes with a length, unlike the text values around it, so a reader must fetch it
    // in the same form.
    if (!mac.empty())
        store->SetData(Tax::xstring("MAC_ADDRESS"), mac.data(), mac.size());
    const std::string version = env.ProgramVersion();
    if (!version.empty())
        store->SetData(Tax::xstring("EXE_VERSION"), Tax::xstring(version.c_str()));
    const Tax::QuorinProductInfo* product = moduleHost->GetProductInfo();
    // Without product information both numbers are written as 0.
    store->SetData(Tax::xstring("EFPLATFORM"), static_cast<std::int32_t>(product ? product->getProductCode() : 0));
    store->SetData(Tax::xstring("EFEDITION"), static_cast<std::int32_t>(product ? product->getEdition() : 0));
    StoreFilingInstructions(filterMode);
    const bool consent = FieldHasValue(moduleHost->GetFederalModule(), "USWBANKPROD", "HEALTHCONSENTUSEYES");
    // Written in both cases, so that withdrawing the consent replaces an earlier 1 with 0.
    store->SetData(Tax::xstring("EFHEALTHCARECONSENT"), static_cast<std::int32_t>(consent ? 1 : 0));
}

// Copies each active module's filing instructions from its data file into the return. The result
// is false only when an entry reports a size but cannot be read; a missing store, folder, file or
// entry still counts as success.
bool QuorinTransactionManager::StoreFilingInstructions(int filterMode)
{
    Tax::DesktopDataManager* store = moduleHost != nullptr ? moduleHost->GetDataManager() : nullptr;
    const Tax::QuorinProductInfo* product = moduleHost != nullptr ? moduleHost->GetProductInfo() : nullptr;
    if (store == nullptr)
        return true;
    bool ok = true;
    const std::string folder = SubmissionEnvironment().ProgramFolder();
    const std::string prefix = product != nullptr ? product->getModulePrefix() : "";
    // Positions in the host count from 1, so the last one equals the module count.
    for (int position = 1; position <= moduleHost->GetModuleCount(); ++position) {
        CTaxModule* module = moduleHost->GetModuleAt(position);
        if (module == nullptr || !module->IsActive())
            continue;
        const std::string code = AsciiUpper(module->GetName().c_str());
        const bool federal = module->IsFederal() != 0;
        // For a state module NY the file is the product's prefix followed by "NY
        // INSTRUCTIONS.DAT", and the entry "FILE_NYWEFFILINGINST" is stored as
        // "EF_NYWEFFILINGINST". The federal keys use US.
        const std::string path = folder + prefix + (federal ? "FEDERAL INSTRUCTIONS.DAT" : code + " INSTRUCTIONS.DAT");
        const std::string source = federal ? "FILE_USWEFFILINGINST" : "FILE_" + code + "WEFFILINGINST";
        const std::string target = federal ? "EF_USWEFFILINGINST" : "EF_" + code + "WEFFILINGINST";
        // The local environment gives an empty folder, so nothing is copied when no other
        // environment is installed.
        if (folder.empty())
            continue;
        Tax::StaticDataManager file;
        if (file.Open(Tax::xstring(path.c_str())) != 1)
            continue;
        const std::int32_t size = file.GetDataSize(Tax::xstring(source.c_str()));
        if (size > 0) {
            // Sized from the length the file reports, because GetData receives only a pointer and
            // no limit.
            std::string blob(static_cast<std::size_t>(size), '\0');
            if (file.GetData(Tax::xstring(source.c_str()), blob.data()) == 1) {
                // The data is passed on as a C string, so the filter sees it up to the first zero
                // byte.
                const std::string filtered =
                    SubmissionEnvironment().FilterFilingInstructions(blob.c_str(), moduleHost, module, filterMode);
                // This marks the return as modified. Initialize and RefreshIfChanged undo it
                // afterwards; a direct caller has to do that itself if the mark should stay
                // unchanged.
                if (store->SetData(Tax::xstring(target.c_str()), filtered.data(), filtered.size()) == 1)
                    SubmissionEnvironment().SetReturnModified(moduleHost, true);
            } else {
                ok = false;
            }
        }
        file.Close();
    }
    return ok;
}

int QuorinTransactionManager::Save()
{
    Tax::DesktopDataManager* store = moduleHost != nullptr ? moduleHost->GetDataManager() : nullptr;
    if (store == nullptr)
        return 0;
    Tax::BinaryOutArchive out;
    // The whole record is written to memory first and stored as one value. Load reads the same
    // key, so the two must stay matched.
    out << *this;
    return store->SetData(Tax::xstring(kRecordKey), static_cast<const std::vector<unsigned char>&>(out));
}

void QuorinTransactionManager::Load()
{
    Tax::DesktopDataManager* store = moduleHost != nullptr ? moduleHost->GetDataManager() : nullptr;
    std::vector<unsigned char> bytes;
    if (store != nullptr)
        store->GetData(Tax::xstring(kRecordKey), bytes);
    // Without a store the bytes are empty and are still read through the archive, so the reading
    // operator has to cope with empty input.
    Tax::BinaryInArchive in(std::move(bytes));
    in >> *this;
}

void QuorinTransactionManager::SaveStateModuleList()
{
    std::string names;
    // The walk uses the record's shared cursor, so it must start with a reset, and a caller in the
    // middle of its own walk loses its place.
    ResetCursor();
    while (TransactionModule* item = GetNextModule(kKindState))
        names += (names.empty() ? "" : ";") + item->GetName();
    Tax::DesktopDataManager* store = moduleHost != nullptr ? moduleHost->GetDataManager() : nullptr;
    // With no state items nothing is written, and a list stored earlier stays in place.
    if (!names.empty() && store != nullptr)
        store->SetData(Tax::xstring(kStateListKey), Tax::xstring(names.c_str()));
}

// The taxpayer number appears only enciphered.
std::string QuorinTransactionManager::GetEFileName() const
{
    const Tax::QuorinProductInfo* product = moduleHost != nullptr ? moduleHost->GetProductInfo() : nullptr;
    const bool individual = product != nullptr && product->is1040();
    // Only the digits are kept, so "12-3456789" and "123456789" lead to the same file name.
    // Without product information the business number is used.
    const std::string number = Misc::KeepDigits(FederalText(individual ? "TPSSN" : "TPEIN"));
    Tax::xstring cipher;
    // When enciphering fails, this part of the name is left empty so that the plain number cannot
    // end up in a file name.
    if (!Tax::EncryptTextUpper(Tax::CipherKeys::KeyA(), Tax::xstring(number.c_str()), cipher))
        cipher = "";
    return std::string(product != nullptr ? product->getProductType() : "") + "_" + cipher.c_str() + "_6_" +
           GetSelectedModuleNames() + ".efr";
}

std::string QuorinTransactionManager::GetPrepId() const
{
    const std::string onWorksheet = FormLocator(moduleHost, "USWPREPINFO", 1).GetText("PrepPTIN", 0).c_str();
    return !onWorksheet.empty() ? onWorksheet : FederalText("PrepPTIN");
}

bool QuorinTransactionManager::IsBankProductSelected() const
{
    CTaxModule* federal = moduleHost != nullptr ? moduleHost->GetFederalModule() : nullptr;
    if (federal == nullptr)
        return false;
    // A selected federal item decides alone, and the state values are read only when there is
    // none. With neither selected the answer is false.
    if (HasSelectedFederalModule())
        return federal->GetNamedInt("BankProdFedRPT") != 0;
    if (HasSelectedStateModule())
        return federal->GetNamedInt("BankProdStateRPT") != 0 || federal->GetNamedInt("BankSkipCreditCard") != 0;
    return false;
}

bool QuorinTransactionManager::BankStateQualifies() const
{
    CTaxModule* federal = moduleHost != nullptr ? moduleHost->GetFederalModule() : nullptr;
    return federal != nullptr && HasSelectedFederalModule() && HasSelectedStateModule() &&
           federal->GetNamedInt("BankProdFedRPT") != 0;
}

std::string QuorinTransactionManager::GetModuleNameList(const std::string& separator, std::int32_t kind,
                                                        bool includeAddOns, bool includeNoCharge) const
{
    std::string list;
    for (const auto& item : modules) {
        // A kind of 0 accepts all kinds. Null entries are skipped as well.
        if (!item || (item->IsNoCharge() && !includeNoCharge) || (kind != 0 && item->GetKind() != kind) ||
            (item->IsAddOn() && !includeAddOns))
            continue;
        // The federal item goes to the front wherever it stands: NY, FED, CA with the separator
        // "+" gives "FED+NY+CA". It also gets no return-type suffix.
        if (item->IsFederal()) {
            list = list.empty() ? item->GetName() : item->GetName() + separator + list;
            continue;
        }
        std::string name = item->GetName();
        // The suffix tells apart items that share a state: NY with return type 3 is listed as
        // "NYP".
        if (TransactionModule::InReturnTypeRange3To17(item->GetReturnType()))
            Misc::AppendReturnTypeSuffix(name, item->GetReturnType());
        list += (list.empty() ? "" : separator) + name;
    }
    return list;
}

void QuorinTransactionManager::SetModuleNoCharge(bool flag, const std::string& name, std::int32_t returnType)
{
    // No item is created when none matches; the call then has no effect.
    if (TransactionModule* item = FindModule(name, returnType))
        item->SetNoCharge(flag);
}

// Supplies empty items that already know the host to code working only with the base type. A host
// must therefore be bound before such code runs.
std::unique_ptr<TransactionModule> QuorinTransactionManager::CreateModule()
{
    if (moduleHost == nullptr)
        throw kNoItemHostMessage;
    return std::make_unique<QuorinTransactionModule>(moduleHost);
}

}  // namespace Quorin
