// Last year's practice files as last year's program left them: written by
// the practice's own stores into a folder of their own, then given last
// year's names (pr15master.dat, pr15db.dat; the preference file keeps its
// name).
#pragma once

#include <filesystem>
#include <functional>
#include <string>

#include "practice/records/FirmRecords.h"
#include "practice/records/PreferenceRecords.h"
#include "practice/records/PreparerRecords.h"
#include "practice/records/StatusRecords.h"
#include "prepdata/einbook/EINDataLocal.h"
#include "prepdata/master/MasterDataLocal.h"
#include "prepdata/masterforms/MasterFormsLocal.h"
#include "prepdata/prefs/LocalDataLocal.h"

namespace PriorYearTest {

// FullName joins the first and last name only, so "Ann", "B", "Keeper" gives "Ann Keeper" and the
// initial stays in its own field. Phone, RBIN and address are the same for each preparer built
// here; a caller that needs another value overwrites it afterwards. The arguments must not be
// null, since they go into strings.
inline Tax::PreparerRec Preparer(const char* first, const char* middle, const char* last, const char* ptin)
{
    Tax::PreparerRec preparer;
    preparer.FirstName = first;
    preparer.MiddleInitial = middle;
    preparer.LastName = last;
    preparer.FullName = std::string(first) + " " + last;
    preparer.PTIN = ptin;
    preparer.Phone2 = "555-0199";
    preparer.RBIN = "RB77";
    preparer.Addr1 = "12 Main St";
    preparer.City = "Springfield";
    preparer.State = "IL";
    preparer.Zip = "62701";
    return preparer;
}

// Two preparers, two locations, a practice ID, one extra status, a program
// password, a 1040 master letter, one EIN and the user's client-manager
// preferences. `useFolder` points the client data folder at a folder.
inline void WritePriorYearPractice(const std::filesystem::path& folder,
                                   const std::function<void(const std::string&)>& useFolder)
{
    namespace fs = std::filesystem;
    fs::create_directories(folder);
    // The stores below are given no path, so the client data folder has to be switched before the
    // first of them is constructed. The callback receives the folder with a trailing slash.
    useFolder(folder.string() + "/");
    {
        // Each store sits in its own block, so it is destroyed before the next one opens and
        // before the renames at the end, which could fail on Windows while a file is still held
        // open.
        Tax::MasterDataLocal master(2, "PriorYearFixture", false);
        Tax::MasterPrefsRec prefs;
        prefs.securityType = 2;
        prefs.No2210Calc = 1;
        prefs.NoStateCalc = 1;
        prefs.NextInvoice = 5000;
        prefs.InvoiceIncBy = 5;
        prefs.AssignInvoiceNumber = 0;
        prefs.OpenedBy = "someone";
        master.SaveMasterPrefs(prefs);
        Tax::FirmRec firm;
        firm.PracticeID = "PR-2015-77";
        master.SaveFirm(firm);
        Tax::FirmLocationRec first;
        first.FirmName = "Ledger & Sons";
        first.Addr1 = "12 Main St";
        first.City = "Springfield";
        first.State = "IL";
        first.Zip = "62701";
        first.Phone2 = "555-0100";
        master.AddFirmLocation(first);
        Tax::FirmLocationRec second;
        second.FirmName = "Branch";
        master.AddFirmLocation(second);
        Tax::PreparerRec ann = Preparer("Ann", "B", "Keeper", "P01111111");
        master.AddPreparer(ann);
        Tax::PreparerRec carl = Preparer("Carl", "", "Counter", "P02222222");
        // Only the street differs from Ann's; city, state, zip and phone remain the shared ones.
        carl.Addr1 = "99 Elsewhere Rd";
        master.AddPreparer(carl);
        // Both rows carry -1 as their number, so only the text and the order tell them apart. The
        // pay statuses follow the same pattern.
        std::vector<Tax::ReturnStatusRec> statuses{{-1, "New Return"}, {-1, "Waiting on Client"}};
        master.ReplaceReturnStatusList(statuses);
        std::vector<Tax::PayStatusRec> pays{{-1, "Not Paid"}, {-1, "Paid"}};
        master.ReplacePayStatusList(pays);
    }
    {
        Tax::MasterFormsLocal forms(2, "PriorYearFixture", false);
        const std::string module = "FEDERAL 2015";
        const std::string letter = "Dear client, last year's letter.";
        // The texts are passed as character ranges, without a terminating null: "FEDERAL 2015" is
        // 12 bytes.
        forms.SaveMasterModuleData(1, {module.begin(), module.end()}, {'m'});
        forms.SaveMasterFormData(1, "USWPREPMASTERLET", {letter.begin(), letter.end()}, {'f'});
    }
    {
        EINDataLocal book(EINDataLocal::kReadWrite, "PriorYearFixture");
        EinInfo entry;
        entry.Ein = "12-3456789";
        entry.AddrType1.Name = "Acme Payroll";
        book.SaveEinInfo(entry);
    }
    {
        Tax::LocalDataLocal prefs(2, "PriorYearFixture", false);
        Tax::ClientMgrPrefsRec clientMgr;
        clientMgr.SortColumn = 4;
        clientMgr.SelectedType = "1040";
        prefs.SaveClientMgrPrefs(clientMgr);
        Tax::PrepPrefsRec prep;
        prep.ShowTips = 0;
        prefs.SavePrepPrefs(prep);
    }
    // This overload of rename throws when the source is missing, so a store that wrote under
    // another name stops the fixture here.
    fs::rename(folder / "pr16master.dat", folder / "pr15master.dat");
    fs::rename(folder / "pr16db.dat", folder / "pr15db.dat");
}

}  // namespace PriorYearTest
