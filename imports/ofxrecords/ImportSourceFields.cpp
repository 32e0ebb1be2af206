/*
 * Links the import to the federal forms: it counts the copies that exist, adds new ones and fills
 * the fields that several documents have in common. Both counting and adding reach the forms
 * through FederalForms. AddImportedCopy hands back a locator for the new copy, and
 * WritePayerFields and WriteStateRows write through such a locator.
 */
#include "imports/ofxrecords/ImportSourceFields.h"

#include <string>

#include "imports/ofxrecords/OfxRecords.h"
#include "modules/host/CTaxModule.h"
#include "modules/host/CTaxModuleManager.h"
#include "modules/interface/ICalcForm.h"
#include "modules/interface/IFormManager.h"
#include "modules/interface/ModuleConstants.h"

namespace Misc {

namespace {

IFormManager* FederalForms(CTaxModuleManager* host)
{
    if (host == nullptr || host->GetFederalModule() == nullptr)
        return nullptr;
    return host->GetFederalModule()->GetFormManager();
}

}  // namespace

void CountImportSourceForms(CTaxModuleManager* host, int& capitalGains, int& dividends, int& oid, int& interest,
                            int& retirement, int& bankAccounts)
{
    // On an early return the caller's counts keep the values they came with, so they should be set
    // beforehand. The null test comes first because the feature test uses host.
    if (host == nullptr || !host->GetDisabledFeatures()->isFeatureEnabled("OFX"))
        return;
    IFormManager* forms = FederalForms(host);
    if (forms == nullptr)
        return;
    // Each entry holds a reference to the caller's count, so the loop below writes straight into
    // the arguments, even through a const entry.
    const struct {
        const char* form;
        int& count;
    } counts[] = {{"USDCapGain", capitalGains}, {"USD1099DIV", dividends}, {"USD1099OID", oid},
                  {"USD1099INT", interest},     {"USD1099R", retirement}, {"USWBankAcct", bankAccounts}};
    for (const auto& entry : counts) {
        // Id 0 means the form is not known; its count is then left alone while the others are
        // still read.
        if (const std::uint16_t formId = forms->GetFormId(entry.form); formId != 0)
            entry.count = forms->GetCopyCount(formId);
    }
}

ImportFormCounts GetImportFormCounts(CTaxModuleManager* host)
{
    // When counting is skipped, the result holds the initial values of ImportFormCounts.
    ImportFormCounts c;
    CountImportSourceForms(host, c.capitalGains, c.dividends, c.oid, c.interest, c.retirement, c.bankAccounts);
    return c;
}

std::optional<FormLocator> AddImportedCopy(CTaxModuleManager* host, const char* formName, const char* markField)
{
    IFormManager* forms = FederalForms(host);
    if (forms == nullptr)
        return std::nullopt;
    const std::uint16_t formId = forms->GetFormId(formName);
    if (formId == 0)
        return std::nullopt;
    ICalcForm* copy = forms->AddFormCopy(formId, CalcModule::AddCopyMode::New, nullptr);
    if (copy == nullptr)
        return std::nullopt;
    // The locator takes the copy number from the new copy itself, so later writes reach that copy
    // and not an earlier one.
    FormLocator locator(host, formName, copy->GetCopyNumber());
    locator.SetCheck(markField, 0, true);
    return locator;
}

Tax::xstring Int64ToString(std::int64_t value)
{
    // Plain decimal digits with a minus sign when negative, without scaling or separators: -1250
    // becomes "-1250".
    return std::to_string(value);
}

void WritePayerFields(FormLocator& copy, const Tax::OfxPayer& payer)
{
    copy.SetText("PayerName", 0, payer.PayerName);
    copy.SetText("payerAdd", 0, payer.PayerAddress);
    copy.SetText("PayCity", 0, payer.PayerCity);
    copy.SetText("PayerState", 0, payer.PayerState);
    copy.SetText("PayerZip", 0, payer.PayerZip);
    copy.SetText("PayerEIN", 0, payer.PayerFederalIdentificationNumber);
    copy.SetText("OFXRecID", 0, payer.RecipientIdentificationNumber);
    copy.SetText("Acct", 0, payer.AccountNumber);
    // Only an exact "Y" sets the check; an empty text, "N" or "y" writes it as off.
    copy.SetCheck("FATCACk", 0, payer.FATCAFilingRequirement == "Y");
}

void WriteStateRows(FormLocator& copy, const std::vector<Tax::xstring>& states,
                    const std::vector<Tax::xstring>& stateIds, const std::vector<Tax::xstring>& withheld)
{
    const struct {
        const char* field;
        const std::vector<Tax::xstring>& values;
    } columns[] = {{"St", states}, {"StID", stateIds}, {"STWh", withheld}};
    // Item i of each list goes to row i, which is what keeps a state, its id and its withholding
    // together. Each column runs to its own length: two states with one id write St rows 0 and 1
    // but only StID row 0.
    for (const auto& column : columns) {
        // Rows are 16-bit; a longer list has nowhere to go.
        for (std::size_t row = 0; row < column.values.size() && row < 0xFFFF; ++row)
            copy.SetText(column.field, static_cast<std::uint16_t>(row), column.values[row]);
    }
}

}  // namespace Misc
