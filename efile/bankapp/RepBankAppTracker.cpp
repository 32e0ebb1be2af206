/*
 * Records a print of the bank application form. RecordPrint reads the form into the tracker's
 * public members, stamps the time, updates one half of the stored record and then copies the
 * members into the federal module's fields. The members are the shared state between these steps,
 * so the form must be loaded and the time taken before the record and the fields are written. A
 * time-only print skips the form and the record.
 */
#include "efile/bankapp/RepBankAppTracker.h"

#include <ctime>
#include <vector>

#include "modules/access/FormLocator.h"
#include "modules/access/ModuleFieldSetters.h"
#include "modules/host/CTaxModule.h"
#include "modules/host/CTaxModuleManager.h"
#include "modules/interface/ICalcField.h"
#include "store/desktopdata/DesktopDataManager.h"
#include "store/keyedfile/DynamicDataManager.h"

namespace Efile {

namespace {

constexpr const char* kForm = "USWRALAPP";

bool StoreRecord(Tax::DynamicDataManager& store, const RepBankApp& record)
{
    // SetData reports success as 1; another result counts as not stored.
    return store.SetData(Tax::xstring(kRepBankAppKey), WriteRepBankApp(record)) == 1;
}

// True when the stored bytes were read, whatever version they held.
bool LoadRecord(const Tax::DynamicDataManager& store, RepBankApp& record)
{
    const Tax::xstring key(kRepBankAppKey);
    if (store.GetDataSize(key) <= 0)
        return false;
    std::vector<unsigned char> bytes;
    if (!store.GetData(key, bytes))
        return false;
    // The result is not looked at: a record of unknown version or too large comes back empty and
    // still counts as loaded. RecordPrint then fills in the latest print and stores the whole
    // record as version 2.
    ReadRepBankApp(bytes.data(), bytes.size(), record);
    return true;
}

}  // namespace

std::string BankAppTimeNow()
{
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    // localtime_r fills the caller's own struct, where localtime would use a buffer shared by the
    // process.
    localtime_r(&now, &local);
    char text[32] = {};
    std::strftime(text, sizeof text, "%Y-%m-%d %H:%M:%S", &local);
    return text;
}

bool RepBankAppTracker::LoadFromForm(CTaxModuleManager* host)
{
    CTaxModule* federal = host != nullptr ? host->GetFederalModule() : nullptr;
    if (federal == nullptr || federal->GetFormManager() == nullptr)
        return false;
    const FormLocator form(host, kForm, 1);
    if (form.GetForm() == nullptr)
        return false;
    // A missing field does not stop the reading, so a false result can leave some members new and
    // others from before.
    bool all = true;
    if (ICalcField* field = form.GetField("RepPrepFee", 0))
        prepFee = field->GetAmount();
    else
        all = false;
    if (ICalcField* field = form.GetField("EFRepQRDFee", 0))
        qrdFee = field->GetAmount();
    else
        all = false;
    if (form.GetField("SubType", 0) != nullptr)
        subType = form.GetText("SubType", 0).c_str();
    else
        all = false;
    return all;
}

// The host must not be null here; RecordPrint gets this far after LoadFromForm has refused a null
// host.
bool RepBankAppTracker::WriteFields(CTaxModuleManager* host, bool first)
{
    CTaxModule* federal = host->GetFederalModule();
    if (federal == nullptr)
        return false;
    // The field name is the prefix and a fixed ending: "RepF" and "PrepFee" give RepFPrepFee.
    const auto write = [&](const char* prefix) {
        const std::string p = prefix;
        ModuleAccess::SetFieldAmount(federal, (p + "PrepFee").c_str(), prepFee, 0, true);
        ModuleAccess::SetFieldAmount(federal, (p + "QRDFee").c_str(), qrdFee, 0, true);
        ModuleAccess::SetFieldText(federal, (p + "SubType").c_str(), subType.c_str(), 0);
        ModuleAccess::SetFieldText(federal, (p + "TimeDate").c_str(), timeDate.c_str(), 0);
    };
    if (first)
        write("RepF");
    write("RepL");
    return true;
}

bool RepBankAppTracker::RecordPrint(CTaxModuleManager* host, bool timeOnly)
{
    CTaxModule* federal = host != nullptr ? host->GetFederalModule() : nullptr;
    if (timeOnly) {
        // The time is taken before the module is checked, so timeDate changes even when this
        // returns false.
        timeDate = clock_();
        if (federal == nullptr)
            return false;
        ModuleAccess::SetFieldText(federal, "RepLTimeDate", timeDate.c_str(), 0);
        return true;
    }
    if (!LoadFromForm(host))
        return false;
    Tax::DynamicDataManager* store = host->GetDataManager();
    if (store == nullptr)
        return false;
    // No record yet: this print is the first, and the latest too.
    const bool first = !store->KeyExists(Tax::xstring(kRepBankAppKey));
    // A key that exists but holds no bytes is not a first print: LoadRecord fails and nothing is
    // written.
    RepBankApp record;
    if (!first && !LoadRecord(*store, record))
        return false;
    timeDate = clock_();
    // The references pick the half of the record to fill. On a first print the last half keeps its
    // defaults and lastValid stays 0, though the RepL fields are written.
    std::int32_t& valid = first ? record.firstValid : record.lastValid;
    std::int64_t& prep = first ? record.firstPrepFee : record.lastPrepFee;
    std::int64_t& qrd = first ? record.firstQrdFee : record.lastQrdFee;
    std::int64_t& other = first ? record.firstReserved : record.lastReserved;
    std::string& sub = first ? record.firstSubType : record.lastSubType;
    std::string& time = first ? record.firstTimeDate : record.lastTimeDate;
    prep = prepFee;
    qrd = qrdFee;
    // LoadFromForm does not set reserved; it is 0 unless the tracker's owner gave it a value.
    other = reserved;
    sub = subType;
    time = timeDate;
    valid = 1;
    const bool stored = StoreRecord(*store, record);
    // WriteFields stands first in the condition so that the fields are written even when the
    // record could not be stored.
    return WriteFields(host, first) && stored;
}

}  // namespace Efile
