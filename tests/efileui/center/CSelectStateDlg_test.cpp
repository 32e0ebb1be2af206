// The test dialog that picks the submission item to process: which items it
// lists in each mode, the last choice preselected, a single item taken and
// no item cancelled without showing, and what OK and Cancel leave in the
// return's "EFProcessing" and in the settings.
#include "efileui/center/CSelectStateDlg.h"

#include <gtest/gtest.h>

#include <QComboBox>
#include <memory>
#include <string>
#include <vector>

#include "efile/record/TransactionManager.h"
#include "efile/record/TransactionModule.h"
#include "modules/host/CTaxModule.h"
#include "tests/efile/submit/SubmitFixture.h"
#include "tests/support/DialogScript.h"
#include "tests/support/FakeAppServices.h"
#include "tests/support/QtApp.h"

namespace {

using EfileCenter::CSelectStateDlg;

// Runs the state picker through a table of cases. For each case the loop stores the last choice in
// fake settings, loads a return, fills a transaction record from the items and runs the dialog in
// the wanted mode. It then compares what the dialog listed and preselected, how it ended, and what
// it left in the return's named text and in the settings.
struct Item {
    const char* name;
    std::int32_t returnType;
    bool selected;
};

struct Case {
    const char* what;
    std::vector<Item> items;
    bool states;
    // Put into the settings before the dialog is built, in the same name and type form as the list
    // entries, for example CA;1.
    const char* lastChoice;
    // The dialog shows with these entries and is answered; none: it ends by
    // itself.
    std::vector<std::string> shownEntries;
    std::string preselected;
    // Used just for cases with shown entries; the 0 in the other rows is never given to a dialog.
    int answer;
    int result;
    std::string processing;
};

TEST(CSelectStateDlgTest, ListsChoosesAndRecordsTheItemToProcess)
{
    TestSupport::EnsureQtApplication();
    // FL is not selected, so the state cases also prove that it is left out of the list, and that
    // FED is left out although it is selected.
    const std::vector<Item> fedAndStates = {
        {"FED", 1, true}, {"NY", 1, true}, {"CA", 1, true}, {"FL", 1, false}};
    const Case cases[] = {
        {"the one federal item is taken at once", fedAndStates, false, "", {}, "", 0, platform::IDOK, "FED;1|"},
        {"states: only those chosen for e-filing, the last choice preselected", fedAndStates, true, "CA;1",
         {"NY;1", "CA;1"}, "CA;1", platform::IDOK, platform::IDOK, "CA;1|"},
        {"states: a last choice no longer listed gives the first", fedAndStates, true, "FL;1", {"NY;1", "CA;1"},
         "NY;1", platform::IDOK, platform::IDOK, "NY;1|"},
        {"states: Cancel writes nothing", fedAndStates, true, "", {"NY;1", "CA;1"}, "NY;1", platform::IDCANCEL,
         platform::IDCANCEL, ""},
        {"no state chosen for e-filing cancels", {{"FED", 1, true}, {"NY", 1, false}}, true, "", {}, "", 0,
         platform::IDCANCEL, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TestSupport::FakeAppServices app;
        app.Set(CSelectStateDlg::kSettingSection, CSelectStateDlg::kSettingKey, c.lastChoice);
        // A return loaded afresh in each pass keeps text written by an earlier OK case from
        // showing up in a Cancel case, which expects none.
        EfileTest::StandIn1040 ret;
        ASSERT_TRUE(ret.Loaded());
        CTaxModule* federal = ret.host.GetFederalModule();
        Quorin::TransactionManager record;
        for (const Item& item : c.items)
            record.AddModule(std::make_unique<Quorin::TransactionModule>(
                item.name, item.returnType, 0, 0, "", 0, 0, 0, item.selected ? Quorin::kFlagSelected : 0u, ""));

        std::vector<std::string> entries;
        std::string preselected;
        TestSupport::DialogScript dialogs;
        // A dialog is scripted only where one should appear. In the other cases entries and
        // preselected stay empty, which is what their rows expect.
        if (!c.shownEntries.empty())
            dialogs.ExpectType<CSelectStateDlg>(c.answer, [&](CSelectStateDlg& dialog) {
                for (int i = 0; i < dialog.Items()->count(); ++i)
                    entries.push_back(dialog.Items()->itemText(i).toStdString());
                preselected = dialog.Items()->currentText().toStdString();
            });
        CSelectStateDlg dialog(record, federal);
        dialog.SetStateMode(c.states);
        EXPECT_EQ(dialog.DoModal(), c.result);
        EXPECT_EQ(dialogs.Pending(), 0u);
        EXPECT_EQ(entries, c.shownEntries);
        EXPECT_EQ(preselected, c.preselected);
        EXPECT_EQ(std::string(federal->GetNamedTextString("EFProcessing")), c.processing);
        // After OK the setting must hold the recorded text without its closing bar: CA;1| has five
        // characters, so the first four, CA;1, are remembered. After a cancel the choice stored
        // beforehand must still be there.
        const std::string remembered = c.result == platform::IDOK ? c.processing.substr(0, c.processing.size() - 1)
                                                                   : std::string(c.lastChoice);
        EXPECT_EQ(app.GetProfileString(CSelectStateDlg::kSettingSection, CSelectStateDlg::kSettingKey), remembered);
    }
}

}  // namespace
