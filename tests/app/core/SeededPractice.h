// A practice kept on this computer, written through its own stores before
// the program starts: what the tests of the practice in the running program
// share.
#pragma once

#include <memory>
#include <string>

#include "app/core/CTaxApp.h"
#include "modules/host/CTaxModule.h"
#include "modules/host/CTaxModuleManager.h"
#include "practice/services/PreparerData.h"
#include "prepdata/prefs/LocalDataFactory.h"
#include "tests/support/DialogScript.h"
#include "tests/support/TestEnvironment.h"
#include "tests/tools/SeedPractice/PracticeSeed.h"

namespace SeededPracticeTest {

// Marks the practice's storage set up, lets the program's own stores answer
// for the preparer (not a fixture's settings-kept one) and writes the
// description; with `masterForms` a host of its own loads the 1040 modules of
// the program's folder to fill them. Empty on success, else what failed.
inline std::string SeedBeforeStart(CTaxApp& app, const std::string& description, bool masterForms)
{
    Tax::SetPreparerData(nullptr);
    app.WriteProfileInt("SETTINGS", "PREPINITIALIZED", 1);
    app.Prep().ReadStorageSettings();
    // The practice has looked at its master forms: adding a client goes
    // straight to the editor, without Review Master Forms.
    const auto reviewed = [](const std::string& error) {
        return !error.empty() || SeedPractice::MarkMasterFormsReviewed() ? error : "the master forms flags not written";
    };
    if (!masterForms) return reviewed(SeedPractice::Seed(description, nullptr));
    CTaxModuleManager host;
    if (host.LoadFederal(1, "") != 1) return "the 1040 modules did not load";
    host.GetFederalModule()->ResetForReturn();
    const std::string error = SeedPractice::Seed(description, &host);
    host.UnloadAll();
    return reviewed(error);
}

// A practice of one preparer, current for this login.
inline constexpr const char* kOnePreparer = R"({"preparers": [{"FullName": "Ann B. Preparer", "current": true}]})";

// The practice's preparer asks for tips (his preferences' default): the tip
// of the day comes once the program has started, and is cancelled.
inline std::unique_ptr<TestSupport::DialogScript> CancelStartTip()
{
    auto tip = std::make_unique<TestSupport::DialogScript>();
    tip->Expect("CPrepTipDlg", platform::IDCANCEL);
    return tip;
}

// A returning preparer's start on a practice in a folder of the test's own
// (what one test stores is never the next one's): the practice seeded with
// `description`, the tip of the day cancelled by `startTip`, no update check.
// Empty on success, else what failed.
inline std::string SeedOwnPractice(CTaxApp& app, std::unique_ptr<TestSupport::DialogScript>& startTip,
                                   const std::string& description = kOnePreparer)
{
    app.WriteProfileString("MASTERFORM", "PREPDATAPATH", TestSupport::MakeTempDir("practice").string() + "/");
    const std::string error = SeedBeforeStart(app, description, false);
    startTip = CancelStartTip();
    app.WriteProfileInt("SETTINGS", "CHECKFORUPDATES", 0);
    return error;
}

// A named value of the program's federal module.
inline std::string Named(const char* name)
{
    return theModuleManager.GetFederalModule()->GetNamedTextString(name).c_str();
}

// The running program's client-manager preferences with names written last
// name first (the preparer's choice in Preparer Preferences); true when
// stored.
inline bool WriteNamesLastNameFirst()
{
    std::unique_ptr<Tax::LocalDataMan> prefs = Tax::CreateLocalDataMan(2, "SeededPracticeTest", false);
    Tax::ClientMgrPrefsRec record;
    if (prefs == nullptr || !prefs->GetClientMgrPrefs(record)) return false;
    record.ClientMgrFirstNameFirst = 0;
    return prefs->SaveClientMgrPrefs(record);
}

}  // namespace SeededPracticeTest
