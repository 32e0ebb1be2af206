/*
 * Moves the firm-wide options between the stored preferences record and the page's fields by way
 * of two tables that pair a field name with a pointer to an int member of the record.
 * initDataFrame walks both tables to send the stored values out, and onUpdateSettings walks the
 * same tables to take posted values back, so one new row is both shown and stored. A save reads
 * the whole record, changes the posted fields whose right the user holds, and writes the whole
 * record back.
 */
#include "clientmgr/master/MasterPrefsGeneralController.h"

#include "clientmgr/master/FirmPrefsUpdate.h"
#include "clientmgr/master/MasterPrefsServices.h"
#include "practice/records/PreferenceRecords.h"
#include "prepdata/master/MasterDataFactory.h"

namespace MasterPrefs {

namespace {

// The page's check boxes, each behind the right of its section.
struct Option {
    const char* field;
    int Tax::MasterPrefsRec::*member;
    // Must be one of the three rights that onUpdateSettings asks for; its lookup treats a value
    // other than filing or miscellaneous as the calculation right.
    int right;
};
constexpr Option kOptions[] = {
    {"MasterPrefs_PrintName", &Tax::MasterPrefsRec::PrintPrepName, Right::kChangeFiling},
    {"MasterPrefs_PrintDate", &Tax::MasterPrefsRec::PrintPrepDate, Right::kChangeFiling},
    {"MasterPrefs_PrintCapGain", &Tax::MasterPrefsRec::Print8949, Right::kChangeFiling},
    {"MasterPrefs_PrintNoK1P2", &Tax::MasterPrefsRec::NoPrintK1P2, Right::kChangeFiling},
    {"MasterPrefs_PrintSub1040", &Tax::MasterPrefsRec::Print1040, Right::kChangeFiling},
    {"MasterPrefs_AlwaysSchC", &Tax::MasterPrefsRec::AlwaysSchC, Right::kChangeFiling},
    {"MasterPrefs_PrintStateLongForms", &Tax::MasterPrefsRec::StateLongFormPrint, Right::kChangeFiling},
    {"MasterPrefs_PrintSchBAlways", &Tax::MasterPrefsRec::PrintSchB, Right::kChangeFiling},
    {"MasterPrefs_InvoiceAssign", &Tax::MasterPrefsRec::AssignInvoiceNumber, Right::kChangeMisc},
    {"MasterPrefs_WarnRefundChange", &Tax::MasterPrefsRec::ShowRefundChanged, Right::kChangeMisc},
    {"MasterPrefs_NoSSNOnOrgs", &Tax::MasterPrefsRec::MaskPrintedInfo, Right::kChangeMisc},
    {"MasterPrefs_NoComputeFedUnderpayment", &Tax::MasterPrefsRec::No2210Calc, Right::kChangeCalc},
    {"MasterPrefs_NoComputeStateUnderpayment", &Tax::MasterPrefsRec::NoStateCalc, Right::kChangeCalc},
    {"MasterPrefs_W2AutoWitholding", &Tax::MasterPrefsRec::W2AutoCalc, Right::kChangeCalc},
    {"MasterPrefs_W2AutoStateWages", &Tax::MasterPrefsRec::W2AutoCalcBox16, Right::kChangeCalc},
    {"MasterPrefs_W2AutoLocalWages", &Tax::MasterPrefsRec::W2AutoCalcBox18, Right::kChangeCalc},
    {"MasterPrefs_AutoStateSales", &Tax::MasterPrefsRec::NYAutoCalcUseTax, Right::kChangeCalc},
};

// The two invoice numbers of the miscellaneous section, typed as text.
struct Number {
    const char* field;
    int Tax::MasterPrefsRec::*member;
};
constexpr Number kNumbers[] = {
    {"MasterPrefs_InvoiceNext", &Tax::MasterPrefsRec::NextInvoice},
    {"MasterPrefs_InvoiceInc", &Tax::MasterPrefsRec::InvoiceIncBy},
};

}  // namespace

// A failed read still fills the page: the record is reset to its defaults, so whatever the failed
// read may have left in it is not shown.
void MasterPrefsGeneralController::initDataFrame(Html::DataFrameFields& out)
{
    out["action"] = "InitDataFrame";
    Tax::MasterPrefsRec prefs;
    if (!Tax::CreateMasterDataMan(1, "MasterPrefsGeneralController::initDataFrame", false)->GetMasterPrefs(prefs))
        prefs = Tax::MasterPrefsRec();
    for (const Option& option : kOptions) out[option.field] = Html::DataFrameFlag(prefs.*option.member != 0);
    for (const Number& number : kNumbers) out[number.field] = std::to_string(prefs.*number.member);
    // The next invoice number goes out a second time under its own name. onUpdateSettings does not
    // read this copy back.
    out["MasterPrefs_InvoiceNext_Initial"] = std::to_string(prefs.NextInvoice);
}

void MasterPrefsGeneralController::handleAction(const HtmlBrowser::PostedFields& posted, Html::DataFrameFields&)
{
    if (PostedText(posted, "action") == "UpdateSettings") onUpdateSettings(posted);
}

// Leaves before the store is opened when the user holds none of the three rights; with at least
// one, the fields of the other sections are skipped one by one.
void MasterPrefsGeneralController::onUpdateSettings(const HtmlBrowser::PostedFields& posted)
{
    const bool filing = services().CheckRight(Right::kChangeFiling, false);
    const bool misc = services().CheckRight(Right::kChangeMisc, false);
    const bool calc = services().CheckRight(Right::kChangeCalc, false);
    if (!filing && !misc && !calc) return;
    // Maps a table row's right to the answers fetched above, so CheckRight is not asked again for
    // each row. A kChangeCalc row fails both comparisons and falls through to calc.
    const auto holds = [&](int right) {
        return right == Right::kChangeFiling ? filing : right == Right::kChangeMisc ? misc : calc;
    };

    const auto store = Tax::CreateMasterDataMan(2, "MasterPrefsGeneralController::onUpdateSettings", false);
    Tax::MasterPrefsRec prefs;
    // The save below writes the complete record, so it has to start from the stored one. Going on
    // after a failed read would replace the values that were not posted with defaults.
    if (!ReadFirmPrefsForUpdate(*store, services().IsPrepOnline(), prefs)) return;
    // A disabled section is not posted: only the fields that came keep
    // their meaning, the others stay as stored.
    for (const Option& option : kOptions)
        if (holds(option.right) && HasPosted(posted, option.field))
            prefs.*option.member = PostedText(posted, option.field) == "1" ? 1 : 0;
    // The number table has no right column because both rows belong to the miscellaneous section.
    // A posted text without leading digits is stored as 0, and "12a" is stored as 12.
    if (holds(Right::kChangeMisc))
        for (const Number& number : kNumbers)
            if (HasPosted(posted, number.field)) prefs.*number.member = PostedNumber(posted, number.field);
    store->SaveMasterPrefs(prefs);
}

}  // namespace MasterPrefs
