// The master information's tabs driven by posted maps over a local master
// file: the page set's frames and routing, the Preparers tab with the
// editor behind its Add link, and the Practice tab.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "clientmgr/master/MasterPrefsPageSet.h"
#include "clientmgr/master/PrepInfo.h"
#include "practice/records/FirmRecords.h"
#include "practice/records/PreparerRecords.h"
#include "practice/records/StatusRecords.h"
#include "prepdata/master/MasterDataLocal.h"
#include "tests/clientmgr/master/MasterPrefsTestServices.h"
#include "tests/prepdata/support/SignedInFolder.h"

namespace {

using HtmlBrowser::PostedFields;
using MasterPrefs::MasterPrefsPageSet;

using MasterPrefsTest::FieldOf;

// Posted maps go straight into a MasterPrefsPageSet, which is judged twice: by the data frame
// fields it answers with and by the rows then read back from a local master file. The helpers open
// their own MasterDataLocal for one statement, so what they see has reached the file and is not
// just held by the page set. Tests set `services.online` and `services.refused` before a call and
// read `services.edits` and `services.messages` after it. Where a page set must notice a changed
// right, the same set is kept and `refused` is changed between two posts.
class MasterPrefsControllers : public PrepDataTest::SignedInFolder {
protected:
    // Returns the id the store writes back into the record it was handed, so PreparerID must be
    // read after the store's call. FullName is put together here as "Last, First": ("Bob",
    // "Alpha") becomes "Alpha, Bob", the text the lists show and the default preparer is chosen
    // by.
    static int AddPreparer(const std::string& first, const std::string& last)
    {
        Tax::PreparerRec preparer;
        preparer.FirstName = first;
        preparer.LastName = last;
        preparer.FullName = last + ", " + first;
        Tax::MasterDataLocal(2, "MasterPrefsTest", false).AddPreparer(preparer);
        return preparer.PreparerID;
    }
    static int CurrentPreparer()
    {
        // Starts at -1, which the tests read as "no current preparer", so a master file without
        // one gives -1 and not a stray number.
        int key = -1;
        Tax::MasterDataLocal(1, "MasterPrefsTest", false).GetCurrentPrepKey(key);
        return key;
    }
    static std::vector<Tax::FirmLocationRec> Locations()
    {
        // Stays empty when no location is stored, which is how the refused save in the Practice
        // test is recognized.
        std::vector<Tax::FirmLocationRec> list;
        Tax::MasterDataLocal(1, "MasterPrefsTest", false).GetFirmLocationList(list);
        return list;
    }

    // GoogleTest builds a new fixture for each test, so refused rights and recorded edits never
    // leak from one test to the next. Page sets keep using this object after they are built, so it
    // has to outlive them; as a member it does.
    MasterPrefsTest::RecordingServices services;
};

// Page 3 drops out for two separate reasons: the administrator right is refused, or the program is
// online, even for an administrator. Hidden pages are written as numbers with a space after each,
// so one hidden page gives "3 " and none gives an empty text.
TEST_F(MasterPrefsControllers, TabsLeftOutAndTheMainDataFrame)
{
    const struct {
        const char* name;
        bool online;
        bool admin;
        const char* hidden;
    } cases[] = {
        {"local administrator", false, true, ""},
        {"local user", false, false, "3 "},
        {"online administrator", true, true, "3 "},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        services.online = c.online;
        // Both fields are assigned anew on each turn, so no case inherits the rights of the one
        // before. The two set types are spelled out because the branches of the conditional need a
        // common type.
        services.refused = c.admin ? std::set<int>{} : std::set<int>{MasterPrefs::Right::kAdmin};
        // Built after the services are set and anew for each case, so the hidden pages are worked
        // out from this case's values.
        MasterPrefsPageSet set(services);
        set.setInitialPage(MasterPrefs::kClientStatus);
        const std::string frame = set.writeInitDataFrame();
        EXPECT_EQ(FieldOf(frame, "action"), "InitDataFrame");
        EXPECT_EQ(FieldOf(frame, "initialPage"), "2");
        EXPECT_EQ(FieldOf(frame, "hiddenPages"), c.hidden);
    }
}

// Refuses three rights and expects the words of the others. The whole text is compared, so the
// order of the words and the space after the last one are part of what the page is promised.
TEST_F(MasterPrefsControllers, PermissionWordsFollowTheRights)
{
    services.refused = {MasterPrefs::Right::kAdmin, MasterPrefs::Right::kEditPractice, MasterPrefs::Right::kChangeCalc};
    MasterPrefsPageSet set(services);
    // The page name "MasterPrefs" addresses the page set itself and not a tab, so the answer names
    // the plain data frame file, without a tab's name at its end as in
    // masterprefs_dataframePreparers.htm.
    const MasterPrefs::PostAnswer answer = set.onPost({{"page", "MasterPrefs"}, {"action", "UpdatePermissions"}});
    EXPECT_EQ(answer.dataFrameFile, "masterprefs_dataframe.htm");
    EXPECT_EQ(FieldOf(answer.body, "action"), "UpdatePermissions");
    EXPECT_EQ(FieldOf(answer.body, "permissions"), "EditPrep EditClientStatus ModifyDirs ChangeFiling ChangeMisc ");
    EXPECT_FALSE(answer.close);
}

TEST_F(MasterPrefsControllers, WherePostsGo)
{
    MasterPrefsPageSet set(services);
    const struct {
        const char* name;
        PostedFields posted;
        const char* file;
        bool emptyBody;
        bool close;
    } cases[] = {
        {"a tab's unknown action", {{"page", "Preparers"}, {"action", "Nothing"}}, "masterprefs_dataframePreparers.htm", true, false},
        {"an unknown page", {{"page", "Elsewhere"}, {"action", "UpdateSettings"}}, "", true, false},
        {"the close form", {{"close", "1"}}, "", true, true},
        {"the close form, any value", {{"close", ""}}, "", true, true},
    };
    for (const auto& c : cases) {
        // The cases keep three answers apart: a known tab names its frame file even when it has
        // nothing to say, an unknown page names no file, and a `close` field ends the dialog by
        // being there, with an empty value as well as with "1".
        SCOPED_TRACE(c.name);
        const MasterPrefs::PostAnswer answer = set.onPost(c.posted);
        EXPECT_EQ(answer.dataFrameFile, c.file);
        EXPECT_EQ(answer.body.empty(), c.emptyBody);
        EXPECT_EQ(answer.close, c.close);
    }
    services.refused = {MasterPrefs::Right::kAdmin};
    // A second set is built after the right is refused, so that it leaves the Security tab out
    // from the start. A post to that tab is then answered like one to an unknown page, with no
    // file name.
    MasterPrefsPageSet withoutSecurity(services);
    EXPECT_EQ(withoutSecurity.onPost({{"page", "Security"}, {"action", "UpdateSettings"}}).dataFrameFile, "")
        << "a tab left out takes no posts";
}

// The road of a practice's first preparer: Add opens the editor on a new
// preparer; the published test EFIN is refused, another taken; the list
// comes back with him, the only preparer, as the login's default.
TEST_F(MasterPrefsControllers, AddNewPreparerThroughTheEditor)
{
    MasterPrefsPageSet set(services);
    // Holds one entry per dispatch. DispatchAction returns false when the editor is done, so the
    // result is negated: the refused EFIN 100001 adds false (still open), 100002 adds true.
    std::vector<bool> closed;
    services.editor = [&](int prepKey) {
        MasterPrefs::PrepInfo editor(services);
        editor.SetPrepKey(prepKey);
        PostedFields posted{{"action", "UpdatePrep"}, {"fName", "Test"}, {"lName", "Preparer"}, {"efin", "100001"}};
        Html::DataFrameFields reply;
        closed.push_back(!editor.DispatchAction(posted, reply));
        // Just the EFIN changes between the two dispatches, so the different outcomes can come
        // from nothing else.
        posted["efin"] = "100002";
        reply.clear();
        closed.push_back(!editor.DispatchAction(posted, reply));
    };
    const std::string first = set.pageInitBody(MasterPrefs::kPreparers);
    EXPECT_EQ(FieldOf(first, "PrepList"), "[]");
    EXPECT_EQ(FieldOf(first, "DefaultPrep"), "<none>");

    // Id -1 asks for a new preparer, and the zeros for Delete and ShowInvite leave editing as the
    // thing to do. The editor runs inside this call, so its results can be checked as soon as the
    // answer is back.
    const MasterPrefs::PostAnswer answer = set.onPost(
        {{"page", "Preparers"}, {"action", "EditPreparer"}, {"EditPreparer_ID", "-1"}, {"EditPreparer_Delete", "0"}, {"EditPreparer_ShowInvite", "0"}});
    // One entry, although two EFINs were tried: the refusal happens inside the open editor and
    // does not open it a second time.
    EXPECT_EQ(services.edits, (std::vector<std::pair<int, std::string>>{{-1, "framePrepInfo"}}));
    EXPECT_EQ(closed, (std::vector<bool>{false, true}));
    EXPECT_EQ(services.messages, std::vector<std::string>{MasterPrefs::kInvalidEfinText});
    EXPECT_EQ(FieldOf(answer.body, "action"), "RefreshPrepList");
    // The list is a JSON array written into an HTML attribute, so its quotation marks arrive as
    // &quot; and the expected texts are spelled that way.
    EXPECT_EQ(FieldOf(answer.body, "PrepList"), "[&quot;Preparer, Test&quot;]");
    EXPECT_EQ(FieldOf(answer.body, "DefaultPrep"), "Preparer, Test");
    // The frame already named him as default; this checks that the choice also reached the master
    // file.
    EXPECT_NE(CurrentPreparer(), -1);
}

// Each refusal is tried on the same page set, so the rights have to be asked for at the time of
// the post. Deleting fails when either the edit right or the administrator right is missing, and
// succeeds once both are back.
TEST_F(MasterPrefsControllers, PreparersTabChecksItsRightsAgain)
{
    // Ann is added first but sorts second by full name, so a list left in the order of adding
    // would fail the next check.
    const int ann = AddPreparer("Ann", "Zeta");
    const int bob = AddPreparer("Bob", "Alpha");
    MasterPrefsPageSet set(services);
    const std::string first = set.pageInitBody(MasterPrefs::kPreparers);
    EXPECT_EQ(FieldOf(first, "PrepList"), "[&quot;Alpha, Bob&quot;,&quot;Zeta, Ann&quot;]") << "by full name";
    // Ids stand in the same order as the names, since the page pairs the two lists by position.
    EXPECT_EQ(FieldOf(first, "PrepIDList"), "[&quot;" + std::to_string(bob) + "&quot;,&quot;" + std::to_string(ann) + "&quot;]");
    EXPECT_EQ(FieldOf(first, "isPrepOnline"), "0");

    const auto edit = [&](int id, const char* remove, const char* invite) {
        return set.onPost({{"page", "Preparers"}, {"action", "EditPreparer"}, {"EditPreparer_ID", std::to_string(id)},
                           {"EditPreparer_Delete", remove}, {"EditPreparer_ShowInvite", invite}});
    };
    services.refused = {MasterPrefs::Right::kEditPrep};
    MasterPrefs::PostAnswer answer = edit(ann, "1", "0");
    EXPECT_TRUE(services.edits.empty());
    EXPECT_EQ(FieldOf(answer.body, "action"), "RefreshPrepList") << "refused, but the list is shown again";
    EXPECT_NE(FieldOf(answer.body, "PrepList").find("Zeta"), std::string::npos) << "not deleted";

    services.refused = {MasterPrefs::Right::kAdmin};
    edit(ann, "1", "0");
    // Delete is 0 and ShowInvite is 1, so this post asks for an invitation; no entry in `edits`
    // shows that nothing was opened for it.
    edit(ann, "0", "1");
    EXPECT_TRUE(services.edits.empty()) << "the invitation needs the administrator";
    EXPECT_NE(FieldOf(set.pageInitBody(MasterPrefs::kPreparers), "PrepList").find("Zeta"), std::string::npos);

    services.refused.clear();
    answer = edit(ann, "1", "0");
    EXPECT_EQ(FieldOf(answer.body, "PrepList"), "[&quot;Alpha, Bob&quot;]");
    EXPECT_EQ(FieldOf(answer.body, "DefaultPrep"), "Alpha, Bob") << "the only preparer left";

    // The unknown name comes first and leaves -1, so the next post has to store Bob's key itself
    // and cannot pass on a key left from the deletion.
    set.onPost({{"page", "Preparers"}, {"action", "UpdateSettings"}, {"DefaultPrep", "Nobody"}});
    EXPECT_EQ(CurrentPreparer(), -1) << "a name nobody has";
    set.onPost({{"page", "Preparers"}, {"action", "UpdateSettings"}, {"DefaultPrep", "Alpha, Bob"}});
    EXPECT_EQ(CurrentPreparer(), bob);
}

// Statuses are stored one post at a time: "Waiting" added and renamed, a
// status deleted; the program's own "New Return" is neither renamed nor
// deleted, whatever posts it; without the right only the action answers.
TEST_F(MasterPrefsControllers, ClientStatusEditsAreStoredAtOnce)
{
    int newReturn = -1;
    int paid = -1;
    {
        // The block ends the writing store before the page set is built and starts reading the
        // same file.
        Tax::MasterDataLocal store(2, "MasterPrefsTest", false);
        Tax::ReturnStatusRec first(-1, "New Return");
        Tax::ReturnStatusRec second(-1, "In Progress");
        Tax::PayStatusRec pay(-1, "Paid");
        // The saves run from left to right and stop at the first failure. Their order is the order
        // in which the list is expected later, and each one fills in the id read below.
        ASSERT_TRUE(store.SaveReturnStatus(first) && store.SaveReturnStatus(second) && store.SavePayStatus(pay));
        newReturn = first.ReturnStatusID;
        paid = pay.PayStatusID;
    }
    MasterPrefsPageSet set(services);
    const auto post = [&](const char* type, const char* edit, int id, const char* value) {
        return set.onPost({{"page", "ClientStatus"}, {"action", "EditStatus"}, {"EditStatus_StatusType", type},
                           {"EditStatus_EditType", edit}, {"EditStatus_ID", std::to_string(id)}, {"EditStatus_Value", value}})
            .body;
    };
    const auto returnNames = [&] { return FieldOf(set.pageInitBody(MasterPrefs::kClientStatus), "ClientStatus_Return"); };
    EXPECT_EQ(returnNames(), "[&quot;New Return&quot;,&quot;In Progress&quot;]");

    // Id -1 means a new status, and the answer carries the id it was stored under. The rename and
    // the deletion below need that id.
    const std::string added = FieldOf(post("return", "edit", -1, "Waiting"), "statusID");
    ASSERT_NE(added, "-1");
    EXPECT_EQ(returnNames(), "[&quot;New Return&quot;,&quot;In Progress&quot;,&quot;Waiting&quot;]");
    // "EDIT" in capitals must work like "edit". A rename answers with the id it was given, not
    // with a new one.
    EXPECT_EQ(FieldOf(post("return", "EDIT", std::stoi(added), "Waiting on client"), "statusID"), added);
    EXPECT_EQ(returnNames(), "[&quot;New Return&quot;,&quot;In Progress&quot;,&quot;Waiting on client&quot;]");

    // A refused deletion answers -1. The rename after it is judged by the list alone, which must
    // still say "New Return".
    EXPECT_EQ(FieldOf(post("return", "delete", newReturn, ""), "statusID"), "-1");
    post("return", "edit", newReturn, "Renamed");
    EXPECT_EQ(returnNames(), "[&quot;New Return&quot;,&quot;In Progress&quot;,&quot;Waiting on client&quot;]")
        << "the program's own status stays";

    post("return", "delete", std::stoi(added), "");
    EXPECT_EQ(returnNames(), "[&quot;New Return&quot;,&quot;In Progress&quot;]");

    // "Paid" is the one pay status stored, so deleting it would empty the list; the return list
    // could lose "Waiting on client" because two others remained.
    EXPECT_EQ(FieldOf(post("pay", "delete", paid, ""), "statusID"), "-1");
    EXPECT_EQ(FieldOf(set.pageInitBody(MasterPrefs::kClientStatus), "ClientStatus_Pay"), "[&quot;Paid&quot;]")
        << "the last status of a list stays";

    services.refused = {MasterPrefs::Right::kEditClientStatus};
    const std::string refused = post("return", "edit", -1, "Sneaked in");
    EXPECT_EQ(FieldOf(refused, "action"), "EditStatus");
    EXPECT_EQ(FieldOf(refused, "statusID"), "<none>");
    EXPECT_EQ(returnNames(), "[&quot;New Return&quot;,&quot;In Progress&quot;]");
}

// A practice without locations shows a new default location; the first save
// makes it; the self-employed box is stored as posted; without the right
// nothing is stored.
TEST_F(MasterPrefsControllers, PracticeTabStoresTheFirstLocation)
{
    // The id -1 travels through the whole test: shown for a practice with no location, posted back
    // to create one, and then replaced by the real id so that later saves update that row.
    MasterPrefsPageSet set(services);
    const std::string first = set.pageInitBody(MasterPrefs::kPractice);
    EXPECT_EQ(FieldOf(first, "PrepLocation_ID"), "-1");
    EXPECT_EQ(FieldOf(first, "PrepLocation_IsDefault"), "1");
    EXPECT_EQ(FieldOf(first, "StateNames"), "[&quot;&quot;,&quot;Alabama&quot;,&quot;New York&quot;,&quot;Foreign&quot;]");
    EXPECT_EQ(FieldOf(first, "CountriesList"), "[&quot;&quot;,&quot;Canada&quot;,&quot;Mexico&quot;]");

    // The tab takes its posts under the page name "Firm", although its constant is kPractice. The
    // firm name holds &, < and > so that storing it raw and escaping it for the page can be told
    // apart.
    PostedFields posted{{"page", "Firm"},          {"action", "UpdateSettings"},
                        {"PrepLocation_ID", "-1"}, {"PrepLocation_IsDefault", "1"},
                        {"PrepPracticeID", " QR-1234-5678\t"}, {"PrepLocation_Name", "Smith & Sons <Tax>"},
                        {"PrepLocation_EIN", "12-3456789"},   {"PrepLocation_SE", "1"},
                        {"PrepLocation_Addr1", "1 Main St"},   {"PrepLocation_State", "NY"}};
    // The very same map is posted again after the right is given back, so the first failure is due
    // to the right and not to the data.
    services.refused = {MasterPrefs::Right::kEditPractice};
    set.onPost(posted);
    EXPECT_TRUE(Locations().empty()) << "refused: nothing stored";

    services.refused.clear();
    const std::string saved = set.onPost(posted).body;
    std::vector<Tax::FirmLocationRec> stored = Locations();
    // An ASSERT, because the lines after it index the first element and must not run on an empty
    // list.
    ASSERT_EQ(stored.size(), 1u);
    EXPECT_NE(stored[0].LocationID, -1);
    // The page learns the new location's id, so its next save (the setup
    // wizard saves on leaving the step and on Close) updates it.
    EXPECT_EQ(FieldOf(saved, "PrepLocation_ID"), std::to_string(stored[0].LocationID));
    EXPECT_EQ(stored[0].FirmName, "Smith & Sons <Tax>");
    EXPECT_EQ(stored[0].SE, 1);
    EXPECT_EQ(stored[0].State, "NY");

    const std::string again = set.pageInitBody(MasterPrefs::kPractice);
    EXPECT_EQ(FieldOf(again, "PrepLocation_ID"), std::to_string(stored[0].LocationID));
    // Escaped in the frame but stored as typed: escaping at storing time would show &amp;amp;
    // after a second save.
    EXPECT_EQ(FieldOf(again, "PrepLocation_Name"), "Smith &amp; Sons &lt;Tax&gt;");

    posted["PrepLocation_ID"] = std::to_string(stored[0].LocationID);
    // A posted "0" has to overwrite the stored 1, so an unticked box counts as a value and is not
    // skipped.
    posted["PrepLocation_SE"] = "0";
    set.onPost(posted);
    stored = Locations();
    ASSERT_EQ(stored.size(), 1u) << "updated in place";
    EXPECT_EQ(stored[0].SE, 0);
}

}  // namespace
