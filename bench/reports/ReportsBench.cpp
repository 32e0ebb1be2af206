// Every report builder over a return (or a practice) of many rows, each
// against its floor in the same iteration: the sort of its rows alone, over
// the values its order compares already read into plain rows (the exchange
// sort for the return's reports, the stable sort for the client reports).
// Counters: ratio (the builds' time over the floors'), floor_ms, rows,
// bytes. Aim: every builder within 4 times its floor. The client reports
// also give pick_ms, the one pass over the practice that picks the clients a
// report lists (timed apart, in the same iteration), and ratio_with_pick,
// the builds' time over the sort's and the pick's together: a report that
// lists few of the 1,000 clients still looks at every one.
//
// The returns are held by the stand-in federal modules through the module
// host, their files copied into a private program folder first:
// - a 1040 of five businesses (a Schedule C and its Form 4562 each) with 500
//   depreciation worksheets placed in service on 200 different days, 50
//   ACRS worksheets, 100 amortization items, 100 sales of depreciated
//   assets and 100 other business sales, and 1,001 long-term sales sold on
//   365 different days; a second 1040 with 1,001 short-term sales;
// - a 1065, an 1120S and a 1041 with 100 K-1s each (the modules' most) and
//   their basis worksheets; the 1065 also 100 assets marked for two states;
// - a practice of 1,000 clients, in memory (the client reports' builders
//   take the records; reading the practice's list is the client list's).
// Pages are built as the report view first shows them: sort key 2 (date)
// for the return's reports, 1 (name) for the client reports, for the
// screen.
//
// QUORIN_REPORT_PAGES=<folder> writes every page built into the folder, one
// file a benchmark, so that a change can be compared byte for byte.

#include <benchmark/benchmark.h>

#include <strings.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "bench/support/StandInReturn.h"
#include "foundation/constants/ReportIds.h"
#include "foundation/strings/StrHelpers.h"
#include "modules/host/CTaxModule.h"
#include "modules/host/CTaxModuleManager.h"
#include "modules/interface/ICalcField.h"
#include "modules/interface/ICalcForm.h"
#include "modules/interface/IFormManager.h"
#include "modules/interface/ModuleConstants.h"
#include "practice/records/ClientRec.h"
#include "reports/clients/ClientLists.h"
#include "reports/core/CopyFields.h"
#include "reports/core/ReportCells.h"
#include "reports/core/ReportDispatch.h"
#include "reports/core/ReportEntries.h"

namespace ReportId = Reports::ReportId;

namespace {

// Some of the row markers passed to AgainstFloor spell out numbers that follow from these counts:
// "Asset 499", "Start-up cost 99", "Other sale 199", "Lot 999". A count lowered below its marker
// makes that benchmark stop with an error, and a raised one leaves the marker short of the last
// row, so change both together.
constexpr int kAssets = 500;
constexpr int kAcrsAssets = 50;
constexpr int kAmortizations = 100;
constexpr int kBusinesses = 5;
// Each depreciated sale hangs under asset i * 3, so 3 * (kDepreciatedSales - 1), here 297, must
// stay below kAssets.
constexpr int kDepreciatedSales = 100;
constexpr int kOtherBusinessSales = 100;
constexpr int kSales = 1001;
constexpr int kOwners = 100;
constexpr int kClients = 1000;

// Values are set without a commit each; one recalculation follows at the end.
void Put(IFormManager* forms, ICalcForm* copy, const char* name, const std::string& text, std::uint16_t row = 0)
{
    // A null copy, an id of 0 or a null field leaves the value unset and reports nothing. That
    // lets callers pass on the result of Add or First untested. The counts taken by Expect reveal
    // a missing copy, but not a value that was skipped.
    const std::uint16_t id = copy != nullptr ? forms->GetFieldId(copy->GetFormId(), name, row) : 0;
    if (ICalcField* field = id != 0 ? copy->GetField(id) : nullptr) {
        field->SetText(text.c_str());
        field->SetFlags(CalcModule::FieldFlag::UserEntry, 1);
    }
}

// Counts in months of 28 days, so that every result is a valid date: day 199 gives month 1 + 7 and
// day 1 + 3, "08/04/2016". There are 336 different dates in a year; day 336 wraps round to 01/01,
// and 336 to 364 give the same dates as 0 to 28.
std::string Date(int dayOfYear, int year = 2016)
{
    char text[16];
    std::snprintf(text, sizeof text, "%02d/%02d/%d", 1 + (dayOfYear / 28) % 12, 1 + dayOfYear % 28, year);
    return text;
}

// Dollars(1000, true) gives "1000.50" and Dollars(1000, false) gives "1000".
std::string Dollars(int dollars, bool cents)
{
    return std::to_string(dollars) + (cents ? ".50" : "");
}

ICalcForm* Add(IFormManager* forms, const char* form, ICalcForm* parent)
{
    return forms->AddFormCopy(forms->GetFormId(form), CalcModule::AddCopyMode::ForData, parent);
}

int Copies(IFormManager* forms, const char* form)
{
    return forms->GetCopyCount(forms->GetFormId(form));
}

// Whether each form holds its count of copies; what differs otherwise.
std::string Expect(IFormManager* forms, std::initializer_list<std::pair<const char*, int>> counts)
{
    // Stays empty when every count matches, so the result can be assigned straight to a return's
    // error. Mismatches are joined, as in "USWDEPR holds 499 copies, not 500; ".
    std::string error;
    for (const auto& [form, count] : counts)
        if (Copies(forms, form) != count)
            error += std::string(form) + " holds " + std::to_string(Copies(forms, form)) + " copies, not " +
                     std::to_string(count) + "; ";
    return error;
}

void FillAsset(IFormManager* forms, ICalcForm* asset, const std::string& name, int i)
{
    Put(forms, asset, "ASSETNAME", name);
    // 37 and 200 share no factor, so the days run through all 200 before one repeats, and in
    // scattered order: 0, 37, 74, 111, 148, 185, 22. With 500 assets each date comes up two or
    // three times, which gives the sort ties to handle.
    Put(forms, asset, "DPIS", Date((i * 37) % 200));
    Put(forms, asset, "LIFE", i % 2 == 0 ? "5" : "7");
    Put(forms, asset, "CONV", "HY");
    Put(forms, asset, "METHOD", "200DB");
    Put(forms, asset, "BASIS", Dollars(1000 + i * 10, true));
}

// Sales fall in 2016, so `acquired` alone decides how long a lot was held: a date in 2010 makes
// every sale long-term, 01/01/2016 makes every sale short-term.
void FillSale(IFormManager* forms, ICalcForm* sale, int i, const std::string& acquired)
{
    // Every tenth lot carries an ampersand, which a page in HTML has to escape. Lot 999 has no
    // suffix while Lot 1000 has one, which is why the capital gain benchmarks look for ">Lot
    // 999</A>".
    Put(forms, sale, "PROPERTY", "Lot " + std::to_string(i) + (i % 10 == 0 ? " & Co" : ""));
    Put(forms, sale, "ACQUIRED", acquired);
    Put(forms, sale, "SOLD", Date((i * 53) % 365));
    // The proceeds start at 2000.50 against a basis of 1500, so every lot is sold at a gain.
    Put(forms, sale, "SALES", Dollars(2000 + i, true));
    Put(forms, sale, "BASIS", "1500");
}

// The 1040 of the depreciation, disposal and long-term gain reports.
class AssetsReturn : public Bench::StandIn1040Return {
public:
    // Parents are added before their children: schedule, Form 4562, asset, sale of the asset. The
    // depth matters, because GroupedDates takes a row's group from two levels above it. Derived
    // fields can be relied on only after the recalculation at the end.
    AssetsReturn() : StandIn1040Return(QUORIN_MODULE_DIR)
    {
        // The base class has already tried to open the return; when that failed its message is
        // kept and no form is touched.
        if (!error.empty())
            return;
        std::vector<ICalcForm*> forms4562;
        for (int b = 0; b < kBusinesses; ++b) {
            ICalcForm* schedule = Add(forms, "USSCHC", nullptr);
            Put(forms, schedule, "BUSNAME", "Business " + std::to_string(b + 1) + (b == 2 ? " & Sons" : ""));
            forms4562.push_back(Add(forms, "USF4562", schedule));
        }
        // Deals the rows out in turn: business 0 takes 0, 5, 10 and so on, so each of the five
        // gets 100 of the 500 assets. Neighbouring rows therefore belong to different groups, and
        // the sort has to bring the groups together.
        const auto business = [&](int i) { return forms4562[static_cast<std::size_t>(i % kBusinesses)]; };
        // Kept because the sales below are attached to these copies. The pointers are used after
        // many more copies have been added, so this relies on a copy staying where it is.
        std::vector<ICalcForm*> assets;
        for (int i = 0; i < kAssets; ++i) {
            assets.push_back(Add(forms, "USWDEPR", business(i)));
            FillAsset(forms, assets.back(), "Asset " + std::to_string(i), i);
        }
        for (int i = 0; i < kAcrsAssets; ++i) {
            ICalcForm* asset = Add(forms, "USWACRS", business(i));
            FillAsset(forms, asset, "Old asset " + std::to_string(i), i);
            Put(forms, asset, "PRIOR", Dollars(300 + i, false));
            // business(i) also goes by i % 5, so the ten assets with other depreciation all belong
            // to the first business.
            if (i % 5 == 0) {
                Put(forms, asset, "OTHDEPR", "125");
                Put(forms, asset, "OTHLIFE", "10");
            }
        }
        for (int i = 0; i < kAmortizations; ++i) {
            ICalcForm* item = Add(forms, "USWAMORT", business(i));
            Put(forms, item, "ASSETNAME", "Start-up cost " + std::to_string(i));
            // 11 and 150 share no factor, so the 100 items get 100 different dates.
            Put(forms, item, "DPIS", Date((i * 11) % 150));
            Put(forms, item, "LIFE", "15");
            Put(forms, item, "BASIS", Dollars(15000 + i, false));
            Put(forms, item, "AMORTCYEXP", Dollars(i, true));
        }
        // One index runs over both kinds: 0 to 99 are sales of assets 0, 3, 6 up to 297, and 100
        // to 199 are sales without a parent. The last one is therefore named "Other sale 199", the
        // text that the disposals benchmark looks for.
        for (int i = 0; i < kDepreciatedSales + kOtherBusinessSales; ++i) {
            const bool depreciated = i < kDepreciatedSales;
            ICalcForm* sale = Add(forms, depreciated ? "USDBUSASSDEPR" : "USDBUSASS",
                                  depreciated ? assets[static_cast<std::size_t>(i * 3)] : nullptr);
            Put(forms, sale, "PROPERTY", (depreciated ? "Sold asset " : "Other sale ") + std::to_string(i));
            Put(forms, sale, "ACQUIRED", Date((i * 7) % 100, 2012));
            Put(forms, sale, "SOLD", Date((i * 29) % 300));
            Put(forms, sale, "BASIS", Dollars(4000 + i, false));
            Put(forms, sale, "DEPR", Dollars(1000 + i, true));
            Put(forms, sale, "SALES", Dollars(3500 + 3 * i, false));
        }
        for (int i = 0; i < kSales; ++i)
            FillSale(forms, Add(forms, "USDCapGain", nullptr), i, "01/02/2010");
        forms->RecalculateAll();
        // Counted after the recalculation, so that copies it might add or remove are included. A
        // return that differs from its planned size would give times that cannot be compared, so
        // its benchmarks stop with this message instead.
        if (error.empty())
            error = Expect(forms, {{"USWDEPR", kAssets},
                                   {"USWACRS", kAcrsAssets},
                                   {"USWAMORT", kAmortizations},
                                   {"USDBUSASSDEPR", kDepreciatedSales},
                                   {"USDBUSASS", kOtherBusinessSales},
                                   {"USDCapGain", kSales}});
    }
};

// The 1040 of the short-term gain report.
class ShortTermReturn : public Bench::StandIn1040Return {
public:
    ShortTermReturn() : StandIn1040Return(QUORIN_MODULE_DIR)
    {
        if (!error.empty())
            return;
        // The lots match those of AssetsReturn but for the date acquired. The same form thus feeds
        // both capital gain reports, and SaleDates tells them apart by the gain field that holds a
        // value.
        for (int i = 0; i < kSales; ++i)
            FillSale(forms, Add(forms, "USDCapGain", nullptr), i, "01/01/2016");
        forms->RecalculateAll();
        error = Expect(forms, {{"USDCapGain", kSales}});
    }
};

// A business return's owners: a K-1 each (names in no order, some equal but
// for case) and the basis worksheet the rules make under it; the 1065 also
// has assets marked for two states.
class OwnersReturn : public Bench::StandInReturn {
public:
    // `returnType` is 4 for the 1065, 2 for the 1120S and 5 for the 1041. The fields for an
    // owner's name and city differ between the modules, so the caller names them; a wrong name
    // would leave the owners blank without an error here, as Put skips it.
    OwnersReturn(const char* type, int returnType, const char* nameField, const char* cityField)
        : StandInReturn(QUORIN_MODULE_DIR, type, returnType)
    {
        if (!error.empty())
            return;
        const bool estate = returnType == 5;
        Put(forms, First("USWBASICINFO"), "EntityName", std::string(type) + " Holdings & Co");
        // Stays null for the 1041, which then skips the receipts and Schedule K values.
        const char* main = returnType == 4 ? "USF1065" : returnType == 2 ? "USF1120S" : nullptr;
        if (main != nullptr) {
            Put(forms, First(main), "GrossReceipts", "2500000");
            Put(forms, First(main), "KInterest", "12345.67");
            Put(forms, First("USSchK"), "RealEstate", "-25000");
        }
        for (int i = 0; i < kOwners; ++i) {
            ICalcForm* k1 = Add(forms, "USSCHK1", nullptr);
            // 7 and 26 share no factor, so the first letters jump about the alphabet, and every
            // third is lower case: "aowner 0", "Howner 1", "Oowner 2". Only a comparison that
            // ignores case puts these in the report's order. Letters repeat after 26 owners and
            // numbers after 40, so two names could first coincide 520 owners apart.
            const int letter = (i * 7) % 26;
            std::string name(1, static_cast<char>((i % 3 == 0 ? 'a' : 'A') + letter));
            name += "owner " + std::to_string(i % 40);
            Put(forms, k1, nameField, name);
            Put(forms, k1, estate ? "StreetSuite" : "Street", std::to_string(i + 1) + " Main St");
            Put(forms, k1, cityField, "Springfield, IL 62701");
            Put(forms, k1, "StockOwnership", "1");
            Put(forms, k1, "EndCapital", Dollars(1000 * (i + 1), false));
            Put(forms, k1, "Guaranteed", Dollars(100 + i, true));
            Put(forms, k1, "TotDist", Dollars(250 + i, false));
            Put(forms, k1, "Shares", "0.01");
            Put(forms, k1, "Interest", Dollars(10 + i, true));
        }
        // These worksheets are not added here but looked up by position, counted from 1. The loop
        // runs before RecalculateAll, so it reaches only those that exist as soon as the K-1s are
        // added.
        const std::uint16_t basis = forms->GetFormId("USWBasis");
        for (int i = 1; i <= forms->GetCopyCount(basis); ++i) {
            ICalcForm* sheet = forms->GetFormCopyAt(basis, i);
            Put(forms, sheet, "BasisBOY", Dollars(20000 + 100 * i, false));
            // Runs from 0 to 3000 in steps of 500, so every seventh worksheet has no
            // distributions.
            Put(forms, sheet, "Distributions", Dollars(500 * (i % 7), false));
        }
        if (returnType == 4) {
            // One Form 4562 holds every machine. A state worksheet lies under its asset, so its
            // group is this form for all 100 rows, and their order comes down to the date alone.
            ICalcForm* form4562 = Add(forms, "USF4562", First("USF1065"));
            for (int i = 0; i < kOwners; ++i) {
                ICalcForm* asset = Add(forms, "USWDEPR", form4562);
                FillAsset(forms, asset, "Machine " + std::to_string(i), i);
                ICalcForm* sheet = Add(forms, "USWDEPRSTATE", asset);
                Put(forms, sheet, "ASSETNAME", "Machine " + std::to_string(i));
                Put(forms, sheet, "DPIS", Date((i * 37) % 200));
                for (const char* state : {"CA", "NY"}) {
                    // A std::string, so that the test below compares the text and not two
                    // pointers, and so that the field names can be built with +.
                    const std::string s = state;
                    // Marks each machine for exactly one state: NY when i is a multiple of 3, CA
                    // otherwise, which makes 34 and 66 of the 100. Life, basis and depreciation
                    // are filled for both states either way.
                    if ((s == "CA") == (i % 3 != 0))
                        Put(forms, sheet, (s + "YES").c_str(), "X");
                    Put(forms, sheet, (s + "LIFE").c_str(), "7");
                    Put(forms, sheet, (s + "BASIS").c_str(), Dollars(1000 + i * 10, true));
                    Put(forms, sheet, (s + "STATEDEPR").c_str(), Dollars(100 + i, false));
                }
            }
        }
        forms->RecalculateAll();
        // Each check runs only while the error is still empty, so the first failure is the one
        // reported. The basis worksheets are not counted for the 1041, and the state worksheets
        // only for the 1065.
        if (error.empty())
            error = Expect(forms, {{"USSCHK1", kOwners}});
        if (error.empty() && !estate)
            error = Expect(forms, {{"USWBasis", kOwners}});
        if (error.empty() && returnType == 4)
            error = Expect(forms, {{"USWDEPRSTATE", kOwners}});
    }

private:
    // Copy positions count from 1.
    ICalcForm* First(const char* form) { return forms->GetFormCopyAt(forms->GetFormId(form), 1); }
};

// Built on the first call and shared by every benchmark that uses it, so no benchmark may change
// the return. The benchmarks call this for the error and the floor before AgainstFloor starts
// timing, which keeps the costly set-up out of the figures. A run filtered to other benchmarks
// never builds it.
AssetsReturn& Assets()
{
    static AssetsReturn instance;
    return instance;
}
ShortTermReturn& ShortTerm()
{
    static ShortTermReturn instance;
    return instance;
}
OwnersReturn& Partnership()
{
    static OwnersReturn instance("1065", 4, "Partner", "CityStZipPartner");
    return instance;
}
OwnersReturn& SCorporation()
{
    static OwnersReturn instance("1120S", 2, "Shareholder", "CityStZipShareholder");
    return instance;
}
OwnersReturn& Estate()
{
    static OwnersReturn instance("1041", 5, "BenComb", "CityStZip");
    return instance;
}

// ----- the floors: plain rows of the compared values, read once -----

// A row's group copy (the copy two levels above it) and its date: the
// order of the depreciation and disposal reports by date.
struct GroupedDate {
    // Whether the copy has a parent at all, which is not the same as having a group: a copy with a
    // parent but no grandparent sets this and still gets the group of a null copy.
    bool parent = false;
    Reports::GroupCopy group;
    std::int32_t date = 0;
};

int CompareGroups(const GroupedDate& a, const GroupedDate& b)
{
    return Reports::CompareGroupCopies(a.group, b.group);
}

int CompareGroupedDates(const GroupedDate& a, const GroupedDate& b)
{
    if (const int group = CompareGroups(a, b); group != 0)
        return group;
    // Equal dates give -1, never 0, so of two equal rows each counts as coming before the other.
    // That is no strict weak ordering, so this comparison must not be adapted for std::sort or
    // std::stable_sort.
    return a.date > b.date ? 1 : -1;
}

// The disposals' order: rows without a parent compare by date alone.
int CompareDisposalDates(const GroupedDate& a, const GroupedDate& b)
{
    // The group counts as soon as one of the two rows has a parent, so a sale of a depreciated
    // asset and a sale without one are still compared by group first. Only two rows without
    // parents go straight to the date.
    if (a.parent || b.parent)
        if (const int group = CompareGroups(a, b); group != 0)
            return group;
    return a.date > b.date ? 1 : -1;
}

// Reads everything the comparison needs out of the module beforehand, so that the timed sort makes
// no field lookups. The date field must exist on every copy, as it is read without a test.
std::vector<GroupedDate> GroupedDates(IFormManager& forms, const char* form, const char* dateField)
{
    std::vector<GroupedDate> rows;
    const std::uint16_t formId = forms.GetFormId(form);
    const std::uint16_t date = forms.GetFieldId(formId, dateField, 0);
    for (int position = 1; position <= forms.GetCopyCount(formId); ++position) {
        ICalcForm* copy = forms.GetFormCopyAt(formId, position);
        ICalcForm* parent = copy->GetParentForm();
        // For a USWDEPR asset the parent is the Form 4562 and the group its Schedule C; for a
        // USDBUSASSDEPR sale the parent is the asset and the group the Form 4562. A copy without a
        // parent passes null on to GroupCopy::Of.
        ICalcForm* group = parent != nullptr ? parent->GetParentForm() : nullptr;
        GroupedDate row;
        row.parent = parent != nullptr;
        row.group = Reports::GroupCopy::Of(group);
        row.date = copy->GetField(date)->GetDate();
        rows.push_back(row);
    }
    return rows;
}

// Each table's rows sorted on their own, as a report sorts each table; the
// comparison inlined into the walk.
struct SortedTables {
    std::vector<std::vector<GroupedDate>> tables;
    bool disposals = false;  // CompareDisposalDates, else CompareGroupedDates

    std::size_t Rows() const
    {
        std::size_t rows = 0;
        for (const auto& table : tables)
            rows += table.size();
        return rows;
    }
    void operator()() const
    {
        for (const auto& table : tables) {
            // The sort works in place, so each run takes a fresh copy; otherwise every iteration
            // after the first would sort rows already in order. The copying counts towards the
            // floor's time.
            std::vector<GroupedDate> rows = table;
            if (disposals)
                Reports::ExchangeSort(rows, [](const GroupedDate& a, const GroupedDate& b) {
                    return CompareDisposalDates(a, b);
                });
            else
                Reports::ExchangeSort(rows, [](const GroupedDate& a, const GroupedDate& b) {
                    return CompareGroupedDates(a, b);
                });
            // Nothing reads the sorted rows, so without this the compiler could drop the sort and
            // the floor would measure nothing.
            benchmark::DoNotOptimize(rows.data());
        }
    }
};

// The dates alone: the capital gain reports' order.
struct SortedDates {
    std::vector<std::int32_t> dates;

    std::size_t Rows() const { return dates.size(); }
    void operator()() const
    {
        std::vector<std::int32_t> rows = dates;
        Reports::ExchangeSort(rows, [](std::int32_t a, std::int32_t b) { return a > b ? 1 : -1; });
        benchmark::DoNotOptimize(rows.data());
    }
};

// Reads the dates of the sales a gain report lists: those whose `selectedBy` field holds a value,
// such as LONGLTGAIN or STGAIN. That field is never set by the fixtures and comes from the
// module's own calculation, so the return must have been recalculated.
SortedDates SaleDates(const Bench::StandInReturn& r, const char* selectedBy)
{
    SortedDates floor;
    // The forms of a failed return must not be read. The empty floor does no harm, since
    // AgainstFloor stops on the same error before using it.
    if (!r.error.empty())
        return floor;
    IFormManager& forms = *r.forms;
    const std::uint16_t form = forms.GetFormId("USDCapGain");
    const std::uint16_t sold = forms.GetFieldId(form, "SOLD", 0);
    const std::uint16_t selected = forms.GetFieldId(form, selectedBy, 0);
    for (int position = 1; position <= forms.GetCopyCount(form); ++position) {
        ICalcForm* copy = forms.GetFormCopyAt(form, position);
        if (copy->GetField(selected)->HasValue() > 0)
            floor.dates.push_back(copy->GetField(sold)->GetDate());
    }
    return floor;
}

// The owners' names, case ignored: the K-1 and basis reports' order.
struct SortedNames {
    std::vector<std::string> names;

    std::size_t Rows() const { return names.size(); }
    void operator()() const
    {
        // Sorts pointers to the text, so a swap moves a pointer and not a string. They point into
        // `names`, which stays unchanged during the call.
        std::vector<const char*> rows;
        rows.reserve(names.size());
        for (const std::string& name : names)
            rows.push_back(name.c_str());
        Reports::ExchangeSort(rows, [](const char* a, const char* b) { return strcasecmp(a, b); });
        benchmark::DoNotOptimize(rows.data());
    }
};

SortedNames OwnerNames(IFormManager& forms, const char* form, const char* nameField)
{
    SortedNames floor;
    const std::uint16_t formId = forms.GetFormId(form);
    const std::uint16_t name = forms.GetFieldId(formId, nameField, 0);
    char text[256];
    for (int position = 1; position <= forms.GetCopyCount(formId); ++position) {
        forms.GetFormCopyAt(formId, position)->GetField(name)->GetText(text, sizeof text);
        floor.names.emplace_back(text);
    }
    return floor;
}

// ----- a build against its floor, alternately in every iteration -----

double Seconds(const std::function<void()>& work)
{
    // The steady clock never runs backwards when the system time is adjusted, so a difference
    // cannot turn negative.
    const auto start = std::chrono::steady_clock::now();
    work();
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

void WritePage(const char* name, const std::string& page)
{
    const char* folder = std::getenv("QUORIN_REPORT_PAGES");
    if (folder == nullptr || *folder == '\0')
        return;
    // Binary mode keeps line ends as built, which a comparison byte for byte needs. The folder
    // must already exist, an earlier page of the same name is overwritten, and a file that cannot
    // be opened is passed over without a message.
    std::ofstream(std::string(folder) + "/" + name + ".html", std::ios::binary) << page;
}

// `name` names the page's file.
template <class Floor>
void AgainstFloor(benchmark::State& state, const char* name, const std::string& error, const Floor& floor,
                  const std::function<std::string()>& build, const char* lastRow)
{
    // A return that failed to open or fill is reported here, before `build` gets a chance to read
    // it.
    if (!error.empty()) {
        state.SkipWithError(error.c_str());
        return;
    }
    // This first build is not timed. It provides the page for the file and for the check below,
    // and takes one-off costs such as first allocations out of the measured loop.
    std::string page = build();
    WritePage(name, page);
    // A builder that gives up early would look very fast, so a page without its late row stops the
    // benchmark instead of yielding a figure.
    if (page.find(lastRow) == std::string::npos) {
        state.SkipWithError((std::string("the page lacks ") + lastRow).c_str());
        return;
    }
    // True only for a floor that has a Pick method, here SortedClients. With `if constexpr` the
    // pick code is left out for the other floors, which would not compile with it.
    constexpr bool picks = requires { floor.Pick(); };
    double built = 0, floors = 0, picked = 0;
    for (auto _ : state) {
        // Build, floor and pick take turns within one iteration, so a machine that slows down
        // during the run affects them alike and the ratio stays steady. The build's time includes
        // releasing the page before it.
        const double seconds = Seconds([&] { page = build(); });
        built += seconds;
        // Passing the floor makes a std::function that holds a copy of it, rows included. That
        // copy is complete before Seconds reads the clock, so it is not part of the time.
        floors += Seconds(floor);
        if constexpr (picks)
            picked += Seconds([&] { floor.Pick(); });
        // Reports the build alone as the benchmark's time; floor and pick show up only in the
        // counters.
        state.SetIterationTime(seconds);
        benchmark::DoNotOptimize(page.data());
    }
    // Turns a total in seconds into milliseconds an iteration: 0.5 s over 100 iterations gives 5.
    // Without iterations it gives 0 and avoids the division.
    const auto perIteration = [&](double seconds) {
        return state.iterations() > 0 ? seconds * 1000 / static_cast<double>(state.iterations()) : 0;
    };
    // Divides the totals and does not average the ratios of single iterations, so one very short
    // floor cannot distort the result.
    state.counters["ratio"] = floors > 0 ? built / floors : 0;
    state.counters["floor_ms"] = perIteration(floors);
    if constexpr (picks) {
        state.counters["pick_ms"] = perIteration(picked);
        state.counters["ratio_with_pick"] = floors + picked > 0 ? built / (floors + picked) : 0;
    }
    state.counters["rows"] = static_cast<double>(floor.Rows());
    state.counters["bytes"] = static_cast<double>(page.size());
}

// UseManualTime makes the library take its times from SetIterationTime, so a benchmark registered
// this way must run through AgainstFloor or set the time itself in every iteration.
#define REPORT_BENCHMARK(name) BENCHMARK(name)->UseManualTime()->Unit(benchmark::kMillisecond)

// ----- the 1040's depreciation and disposal reports -----

SortedTables DepreciationFloor(bool amortization, bool acrs = true)
{
    SortedTables floor;
    if (!Assets().error.empty())
        return floor;
    IFormManager& forms = *Assets().forms;
    std::vector<GroupedDate> table = GroupedDates(forms, "USWDEPR", "DPIS");
    if (acrs) {
        const std::vector<GroupedDate> old = GroupedDates(forms, "USWACRS", "DPIS");
        table.insert(table.end(), old.begin(), old.end());
    }
    floor.tables.push_back(std::move(table));
    if (amortization)
        floor.tables.push_back(GroupedDates(forms, "USWAMORT", "DPIS"));
    return floor;
}

void BM_DepreciationReport500Assets(benchmark::State& state)
{
    // The marker is an amortization item, a row of the second table, so a page that ends after the
    // assets is not accepted.
    AgainstFloor(state, __func__, Assets().error, DepreciationFloor(true),
                 [] { return Reports::BuildDepreciationReport(Assets().host, ReportId::Depreciation, 2, false, false); },
                 ">Start-up cost 99<");
}
REPORT_BENCHMARK(BM_DepreciationReport500Assets);

void BM_FutureDepreciation500Assets(benchmark::State& state)
{
    AgainstFloor(
        state, __func__, Assets().error, DepreciationFloor(true),
        [] { return Reports::BuildDepreciationReport(Assets().host, ReportId::FutureDepreciation, 2, false, false); },
        ">Start-up cost 99<");
}
REPORT_BENCHMARK(BM_FutureDepreciation500Assets);

void BM_DepreciationBothYears500Assets(benchmark::State& state)
{
    SortedTables floor = DepreciationFloor(true);
    // The floor for two years is every table twice, 1,300 rows. The copy is needed because a
    // vector may not insert a range of its own elements into itself.
    const SortedTables again = floor;
    floor.tables.insert(floor.tables.end(), again.tables.begin(), again.tables.end());
    AgainstFloor(
        state, __func__, Assets().error, floor,
        [] { return Reports::BuildDepreciationReportPage(Assets().host, ReportId::DepreciationBothYears, 2, false); },
        ">Start-up cost 99<");
}
REPORT_BENCHMARK(BM_DepreciationBothYears500Assets);

void BM_StateDepreciation1040With500Assets(benchmark::State& state)
{
    AgainstFloor(
        state, __func__, Assets().error, DepreciationFloor(false, false),
        [] { return Reports::BuildDepreciationReport(Assets().host, ReportId::StateDepreciation, 2, false, false); },
        ">Asset 499<");
}
REPORT_BENCHMARK(BM_StateDepreciation1040With500Assets);

void BM_Disposals200Sales(benchmark::State& state)
{
    SortedTables floor;
    floor.disposals = true;
    if (Assets().error.empty()) {
        // Both kinds of sale go into one table of 200 rows, because the order mixes rows with and
        // without a parent and CompareDisposalDates treats them differently.
        std::vector<GroupedDate> table = GroupedDates(*Assets().forms, "USDBUSASSDEPR", "SOLD");
        const std::vector<GroupedDate> others = GroupedDates(*Assets().forms, "USDBUSASS", "SOLD");
        table.insert(table.end(), others.begin(), others.end());
        floor.tables.push_back(std::move(table));
    }
    AgainstFloor(state, __func__, Assets().error, floor,
                 [] { return Reports::BuildDisposalSummary(Assets().host, ReportId::Disposals, 2, false); },
                 ">Other sale 199<");
}
REPORT_BENCHMARK(BM_Disposals200Sales);

// ----- capital gains -----

void BM_CapitalGains1001Sales(benchmark::State& state)
{
    AgainstFloor(state, __func__, Assets().error, SaleDates(Assets(), "LONGLTGAIN"),
                 [] { return Reports::BuildCapitalGainSummary(Assets().host, ReportId::LongTermGains, 2); },
                 ">Lot 999</A>");
}
REPORT_BENCHMARK(BM_CapitalGains1001Sales);

void BM_ShortTermGains1001Sales(benchmark::State& state)
{
    AgainstFloor(state, __func__, ShortTerm().error, SaleDates(ShortTerm(), "STGAIN"),
                 [] { return Reports::BuildCapitalGainSummary(ShortTerm().host, ReportId::ShortTermGains, 2); },
                 ">Lot 999</A>");
}
REPORT_BENCHMARK(BM_ShortTermGains1001Sales);

// ----- the business returns' owners and state depreciation -----

// The list names each owner as typed, the other pages with hard blanks.
void Owners(benchmark::State& state, const char* name, OwnersReturn& r, const char* form, const char* nameField,
            const std::function<std::string(CTaxModuleManager&)>& build)
{
    // The benchmark's own name decides which marker is looked for, so a list benchmark must keep
    // "List" in its name. The number 39 is the highest an owner gets, as the names use i % 40.
    const bool list = std::string(name).find("List") != std::string::npos;
    // Reads the names only from a return that opened; otherwise an empty floor goes along with the
    // error.
    AgainstFloor(state, name, r.error, r.error.empty() ? OwnerNames(*r.forms, form, nameField) : SortedNames{},
                 [&] { return build(r.host); }, list ? "owner 39 <" : "owner&nbsp;39</P>");
}

void BM_PartnerList100(benchmark::State& state)
{
    Owners(state, __func__, Partnership(), "USSCHK1", "Partner",
           [](CTaxModuleManager& host) { return Reports::BuildPartnerK1Report(host, ReportId::RecipientList); });
}
REPORT_BENCHMARK(BM_PartnerList100);

void BM_PartnerShares100(benchmark::State& state)
{
    Owners(state, __func__, Partnership(), "USSCHK1", "Partner",
           [](CTaxModuleManager& host) { return Reports::BuildPartnerK1Report(host, ReportId::DistributiveShare); });
}
REPORT_BENCHMARK(BM_PartnerShares100);

void BM_PartnerBasis100(benchmark::State& state)
{
    // Takes the names from the basis worksheets and not from the K-1s. The fixture never types a
    // name there, so this depends on the module having carried it over.
    Owners(state, __func__, Partnership(), "USWBasis", "Partner",
           [](CTaxModuleManager& host) { return Reports::BuildPartnerBasisReport(host, ReportId::BasisSummary); });
}
REPORT_BENCHMARK(BM_PartnerBasis100);

void BM_ShareholderList100(benchmark::State& state)
{
    Owners(state, __func__, SCorporation(), "USSCHK1", "Shareholder",
           [](CTaxModuleManager& host) { return Reports::BuildShareholderK1Report(host, ReportId::RecipientList); });
}
REPORT_BENCHMARK(BM_ShareholderList100);

void BM_ShareholderShares100(benchmark::State& state)
{
    Owners(state, __func__, SCorporation(), "USSCHK1", "Shareholder", [](CTaxModuleManager& host) {
        return Reports::BuildShareholderK1Report(host, ReportId::DistributiveShare);
    });
}
REPORT_BENCHMARK(BM_ShareholderShares100);

void BM_ShareholderBasis100(benchmark::State& state)
{
    Owners(state, __func__, SCorporation(), "USWBasis", "Shareholder", [](CTaxModuleManager& host) {
        return Reports::BuildShareholderBasisReport(host, ReportId::BasisSummary);
    });
}
REPORT_BENCHMARK(BM_ShareholderBasis100);

void BM_BeneficiaryList100(benchmark::State& state)
{
    Owners(state, __func__, Estate(), "USSCHK1", "BenComb",
           [](CTaxModuleManager& host) { return Reports::BuildBeneficiaryK1Report(host, ReportId::RecipientList); });
}
REPORT_BENCHMARK(BM_BeneficiaryList100);

void BM_BeneficiaryShares100(benchmark::State& state)
{
    Owners(state, __func__, Estate(), "USSCHK1", "BenComb", [](CTaxModuleManager& host) {
        return Reports::BuildBeneficiaryK1Report(host, ReportId::DistributiveShare);
    });
}
REPORT_BENCHMARK(BM_BeneficiaryShares100);

void BM_StateDepreciation1065With100Assets(benchmark::State& state)
{
    OwnersReturn& r = Partnership();
    SortedTables floor;
    if (r.error.empty()) {
        // One section per state, each over the same sorted rows.
        floor.tables.push_back(GroupedDates(*r.forms, "USWDEPRSTATE", "DPIS"));
    }
    AgainstFloor(state, __func__, r.error, floor,
                 [&] { return Reports::BuildStateDepreciationReport(r.host, 2, {"CA", "NY"}, false); },
                 "NY 2016 State Depreciation Summary");
}
REPORT_BENCHMARK(BM_StateDepreciation1065With100Assets);

// ----- the practice's client reports -----

// A practice of individuals (some married, some abroad) and companies, with
// billing, estimated payments and self-employment spread over them.
const std::vector<Tax::ClientRec>& Practice()
{
    // Built once, and by arithmetic on i alone, without random numbers, so every run gets the same
    // practice and its pages can be compared.
    static const std::vector<Tax::ClientRec> clients = [] {
        // Capital and small first letters, an apostrophe, a hyphen and an ampersand are there so
        // that the name order has to fold case and the page has to escape text.
        static const char* const kFirst[] = {"Ann", "bob", "Carla", "Dev", "Eun-ji", "Frank", "Gita", "Hal"};
        static const char* const kLast[] = {"Zeller", "adams", "O'Neil", "Baker", "Smith & Wesson", "Nguyen", "Ortiz"};
        std::vector<Tax::ClientRec> practice;
        for (int i = 0; i < kClients; ++i) {
            Tax::ClientRec client;
            // Makes 111 of the 1,000 clients companies and leaves 889 individuals. The payment,
            // billing and address values below go to both, so the reports on individuals must test
            // the return type as well.
            const bool company = i % 9 == 4;
            client.setReturnType(company ? 2 : 1);
            if (company) {
                client.setFilingType(7);
                // Only 97 names are available to 111 companies, so the last 14 repeat an earlier
                // one.
                client.setCompanyName("Company " + std::to_string(i % 97) + " & <Partners>");
            } else {
                client.setFirstName(kFirst[i % 8]);
                // First and last name together repeat after 56 clients and the number after 31, so
                // they could first coincide 1,736 clients apart: no two individuals in the
                // practice share a name. Client 0 is Ann Zeller0, client 8 Ann adams8.
                client.setLastName(std::string(kLast[(i / 8) % 7]) + std::to_string(i % 31));
                if (i % 4 == 0)
                    client.setMiddleInitial("Q");
                if (i % 3 == 0) {
                    client.setSpouseFirstName(kFirst[(i + 3) % 8]);
                    // Must follow setLastName, whose value it copies. Half of the spouses share
                    // the client's last name, the others do not.
                    client.setSpouseLastName(i % 6 == 0 ? client.getLastName() : "Other");
                }
                client.setFilingStatus(1 + i % 5);
                client.setFilingType(i % 7 == 0 ? 2 : 1);
                client.setTaxBracket(1 + i % 7);
                client.setTaxpayerAge(static_cast<std::uint32_t>(18 + i % 70));
            }
            client.setEinSsn(std::to_string(100 + i % 900) + "-" + std::to_string(10 + i % 90) + "-" +
                             std::to_string(1000 + i));
            client.setPreparerID(1 + i % 4);
            client.setAgi(1000000 + 7919 * i);
            client.setSelfEmploymentClient(i % 5 == 0);
            client.setSelfEmployment(i % 5 == 0 ? 250000 + 101 * i : 0);
            if (i % 6 == 1) {
                client.setEstimatedTaxApplied(10000 + i);
                client.setEstimatedTaxQtr1(250000);
                client.setEstimatedTaxQtr3(250050);
            }
            // Together these two lines decide the billing reports. Client 1 owes 25,100 less
            // 10,000 and is unpaid; client 3 paid its 25,300 in full and is paid; client 10 has no
            // billing and belongs to neither. That makes 600 unpaid, 300 paid and 100 not billed.
            client.setCurrentYearGrossBilling(i % 10 == 0 ? 0 : 25000 + 100 * (i % 50));
            client.setCurrentYearAmountPaid(i % 3 == 0 ? 25000 + 100 * (i % 50) : 10000);
            client.setPriorYearGrossBilling(i % 4 == 0 ? 0 : 24000 + 10 * i);
            // 37 and 1,000 share no factor, so every client gets a different invoice number, in
            // scattered order. A kClients that is a multiple of 37 would bring repeats.
            client.setInvoiceNumber(1 + (i * 37) % kClients);
            if (i % 2 == 0)
                client.setDateInvoiceDelivered(TaxDate(1 + i % 12, 1 + i % 28, 2017));
            client.setAddress1(std::to_string(10 + i) + " Elm St");
            // The 91 clients abroad fill the foreign province, postcode and country and leave
            // state and zip unset, so the address pages have both forms to lay out. The blank
            // after "Toronto" is part of the value.
            client.setCity(i % 11 == 0 ? "Toronto " : "Springfield");
            if (i % 11 == 0) {
                client.setForeignProvince("ON");
                client.setForeignZip("M5H 2N2");
                client.setForeignCountry("Canada");
            } else {
                client.setState("IL");
                client.setZip("62701");
            }
            client.setPhone1("555-01" + std::to_string(10 + i % 90));
            if (i % 2 == 0)
                client.setEmail("client" + std::to_string(i) + "@example.com");
            client.setEic(i % 8 == 0 ? 150000 : 0);
            client.setChildTax(i % 5 == 0 ? 100000 : 0);
            client.setImported(i % 3 == 1);
            client.setBalanceDue(i % 4 == 0 ? 12000 : 0);
            practice.push_back(std::move(client));
        }
        return practice;
    }();
    return clients;
}

// The clients a report lists, in name order, upper-cased as the order
// compares them.
struct SortedClients {
    std::vector<std::string> keys;
    // The pass over the whole practice that picks the listed clients, as
    // any list must make; timed apart (pick_ms), as a second floor.
    std::function<void()> pick;

    std::size_t Rows() const { return keys.size(); }
    void Pick() const
    {
        // An empty std::function throws when called, so a floor that was given no pick does
        // nothing here.
        if (pick)
            pick();
    }
    void operator()() const
    {
        // Sorts indexes and leaves the keys where they are. The list is filled anew on each call,
        // so every run starts from the practice's order, and the stable sort keeps clients of
        // equal name in that order.
        std::vector<std::uint32_t> order(keys.size());
        for (std::uint32_t i = 0; i < order.size(); ++i)
            order[i] = i;
        std::stable_sort(order.begin(), order.end(), [&](std::uint32_t a, std::uint32_t b) { return keys[a] < keys[b]; });
        benchmark::DoNotOptimize(order.data());
    }
};

// The clients a report lists: which, the report's own rule, seen from its
// rows (one row a client, the totals rows apart).
SortedClients ListedClients(const std::function<bool(const Tax::ClientRec&)>& listed)
{
    // Runs before the timing starts, so upper-casing the names is not part of the floor's cost.
    SortedClients floor;
    for (const Tax::ClientRec& client : Practice())
        if (listed(client))
            floor.keys.push_back(AsciiUpper(client.getClientDisplayName(true)));
    return floor;
}

bool Individual(const Tax::ClientRec& client)
{
    return client.getReturnType() == 1;
}
bool Billed(const Tax::ClientRec& client)
{
    return client.getCurrentYearGrossBilling() != 0;
}
std::int64_t NetDue(const Tax::ClientRec& client)
{
    // Zero when the bill is settled and negative when more was paid than billed; client 0 has no
    // billing and 25,000 paid, so it gives -25,000. That is why the paid and unpaid reports test
    // Billed first.
    return client.getCurrentYearGrossBilling() - client.getCurrentYearAmountPaid();
}

// `listed` is a lambda, so the pick pass calls it inline as the report's
// own rule is.
template <class Listed>
void ClientReport(benchmark::State& state, const char* name, int reportId, Listed listed)
{
    SortedClients floor = ListedClients(listed);
    floor.pick = [listed] {
        const std::vector<Tax::ClientRec>& practice = Practice();
        std::vector<const Tax::ClientRec*> picked;
        // Room for the whole practice from the start, so that the timed pass never has to grow the
        // vector, however many clients it picks.
        picked.reserve(practice.size());
        for (const Tax::ClientRec& client : practice)
            if (listed(client))
                picked.push_back(&client);
        benchmark::DoNotOptimize(picked.data());
    };
    // The practice is made in memory and has no error to pass on. The marker is only the end of a
    // table, since the clients listed differ from report to report.
    AgainstFloor(state, name, "", floor,
                 [reportId] { return Reports::BuildClientListReport(reportId, 1, Practice()); }, "</TABLE>");
}

void BM_ClientAgi1000(benchmark::State& state)
{
    ClientReport(state, __func__, ReportId::ClientAdjustedGrossIncome, [](const Tax::ClientRec& c) { return Individual(c); });
}
REPORT_BENCHMARK(BM_ClientAgi1000);

void BM_ClientSelfEmployment1000(benchmark::State& state)
{
    // The flag is set on companies too, so both tests are needed; they leave 178 clients.
    ClientReport(state, __func__, ReportId::ClientSelfEmployment,
                 [](const Tax::ClientRec& c) { return Individual(c) && c.getSelfEmploymentClient(); });
}
REPORT_BENCHMARK(BM_ClientSelfEmployment1000);

void BM_ClientEstimatedPayments1000(benchmark::State& state)
{
    ClientReport(state, __func__, ReportId::ClientEstimatedPayments, [](const Tax::ClientRec& c) {
        // A single amount above zero is enough to list a client. The practice fills only the
        // applied amount and quarters 1 and 3, which lists 112 individuals.
        return Individual(c) && (c.getEstimatedTaxApplied() > 0 || c.getEstimatedTaxQtr1() > 0 ||
                                 c.getEstimatedTaxQtr2() > 0 || c.getEstimatedTaxQtr3() > 0 ||
                                 c.getEstimatedTaxQtr4() > 0);
    });
}
REPORT_BENCHMARK(BM_ClientEstimatedPayments1000);

void BM_ClientContactList1000(benchmark::State& state)
{
    ClientReport(state, __func__, ReportId::ClientContactList, [](const Tax::ClientRec&) { return true; });
}
REPORT_BENCHMARK(BM_ClientContactList1000);

void BM_ClientMailingList1000(benchmark::State& state)
{
    ClientReport(state, __func__, ReportId::ClientMailingList, [](const Tax::ClientRec&) { return true; });
}
REPORT_BENCHMARK(BM_ClientMailingList1000);

void BM_UnpaidBilling1000(benchmark::State& state)
{
    ClientReport(state, __func__, ReportId::UnpaidBilling, [](const Tax::ClientRec& c) { return Billed(c) && NetDue(c) > 0; });
}
REPORT_BENCHMARK(BM_UnpaidBilling1000);

void BM_PaidBilling1000(benchmark::State& state)
{
    // The complement of the unpaid rule among billed clients: a balance of exactly zero counts as
    // paid, so each billed client appears in one of the two reports.
    ClientReport(state, __func__, ReportId::PaidBilling, [](const Tax::ClientRec& c) { return Billed(c) && NetDue(c) <= 0; });
}
REPORT_BENCHMARK(BM_PaidBilling1000);

void BM_AllBilling1000(benchmark::State& state)
{
    ClientReport(state, __func__, ReportId::AllBilling, [](const Tax::ClientRec&) { return true; });
}
REPORT_BENCHMARK(BM_AllBilling1000);

void BM_AverageClientFees1000(benchmark::State& state)
{
    ClientReport(state, __func__, ReportId::AverageClientFees, [](const Tax::ClientRec&) { return true; });
}
REPORT_BENCHMARK(BM_AverageClientFees1000);

void BM_PracticeSummary1000(benchmark::State& state)
{
    // Does not go through ClientReport because this builder also needs a callback that turns a
    // preparer's id into a name. The floor and the pick pass are put together in the same way,
    // with Individual as the rule.
    SortedClients floor = ListedClients(Individual);
    floor.pick = [] {
        std::vector<const Tax::ClientRec*> picked;
        picked.reserve(Practice().size());
        for (const Tax::ClientRec& client : Practice())
            if (Individual(client))
                picked.push_back(&client);
        benchmark::DoNotOptimize(picked.data());
    };
    AgainstFloor(
        state, __func__, "", floor,
        [] {
            return Reports::BuildPracticeSummaryReport(1, Practice(),
                                                       [](int id) { return "Preparer " + std::to_string(id); });
        },
        "Preparer 4");
}
REPORT_BENCHMARK(BM_PracticeSummary1000);

}  // namespace

// Expands to main, so it has to stand outside the unnamed namespace. It runs the benchmarks that
// the macros above registered.
BENCHMARK_MAIN();
