// The preparer editor's logic over a local master file: the checks of a
// posted preparer, its store and the first data frame.
#include "clientmgr/master/PrepInfo.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "foundation/constants/GlobalConstants.h"
#include "practice/records/FirmRecords.h"
#include "practice/records/PreparerRecords.h"
#include "practice/services/OnlineSession.h"
#include "prepdata/master/MasterDataLocal.h"
#include "tests/clientmgr/master/MasterPrefsTestServices.h"
#include "tests/prepdata/support/SignedInFolder.h"

namespace {

using HtmlBrowser::PostedFields;

// What the page posts for a preparer typed on its first tab.
PostedFields PreparerPost(std::initializer_list<std::pair<const char*, const char*>> changes = {})
{
    // The base post is an acceptable preparer: a name, an EFIN the checks let through, and empty
    // SSN, PTIN and RBIN. A test then changes just the fields it is about. The state is posted as
    // the box's text, "NY - New York", and is stored as "NY".
    PostedFields posted{{"action", "UpdatePrep"}, {"fName", "Test"},  {"mi", ""},    {"lName", "Preparer"},
                        {"ssn", ""},          {"ptin", ""},        {"rbin", ""},  {"efin", "100002"},
                        {"phone1", ""},       {"phone2", ""},      {"foreignPhone", ""}, {"fax", ""},
                        {"email", ""},        {"stateID", ""},     {"designeePIN", ""},  {"cafNumber", ""},
                        {"practitionerPIN", ""}, {"firmName", "Firm"}, {"ein", ""},   {"addr1", "1 Main St"},
                        {"addr2", ""},        {"city", "Albany"},  {"state", "NY - New York"}, {"zip", "12207"},
                        {"province", ""},     {"postalCode", ""},  {"locationID", ""}};
    // A change overwrites the base field of its name or adds a new one, such as irsDiscuss or
    // inviteAction. It cannot take a field away, so a test that needs a missing field erases it
    // from the result.
    for (const auto& [name, value] : changes) posted[name] = value;
    return posted;
}

class PrepInfoTest : public PrepDataTest::SignedInFolder {
protected:
    // Reads the list through a newly opened master file object, so the tests compare what was
    // stored and not what the editor holds in memory. The readers in these tests pass 1 as the
    // first argument, the writers 2.
    static std::vector<Tax::PreparerRec> Stored()
    {
        std::vector<Tax::PreparerRec> list;
        Tax::MasterDataLocal(1, "PrepInfoTest", false).GetPreparerList(list);
        return list;
    }
    // Stores a preparer without going through the editor and its checks, and returns the key found
    // in the record after AddPreparer. FullName is put together by hand as "Other, Ann", the form
    // in which the duplicate messages name the preparer.
    static int Add(const std::string& first, const std::string& last, const std::string& ssn, const std::string& ptin)
    {
        Tax::PreparerRec preparer;
        preparer.FirstName = first;
        preparer.LastName = last;
        preparer.FullName = last + ", " + first;
        preparer.SSN = ssn;
        preparer.PTIN = ptin;
        Tax::MasterDataLocal(2, "PrepInfoTest", false).AddPreparer(preparer);
        return preparer.PreparerID;
    }

    // Shared by the editors of one test. GoogleTest builds a new fixture for each test, so
    // messages and settings start afresh there, but a loop inside a test has to clear the messages
    // itself.
    MasterPrefsTest::RecordingServices services;
};

TEST_F(PrepInfoTest, ChecksOfAPostedPreparer)
{
    // The stored preparer that the "in use" rows collide with. The editors below get no key, so he
    // counts as somebody else.
    Add("Ann", "Other", "123-45-6789", "P01234567");
    // Each row is laid over the acceptable base post. The slash row's RBIN has eight characters,
    // so the slash is what refuses it, while "AB12-.;" has allowed marks but is one short. The
    // name row allows duplicates and is still refused: the setting covers SSN and PTIN, not the
    // name, which is compared without regard to case.
    const struct {
        const char* name;
        // The elements live as long as the cases array, because the rows are initialised in place
        // with braces. A list copied into an object that outlives the array would point at dead
        // elements.
        std::initializer_list<std::pair<const char*, const char*>> changes;
        bool duplicatesAllowed;
        const char* message;  // null: accepted
        const char* focus;
    } cases[] = {
        {"published test EFIN", {{"efin", "100001"}}, false, MasterPrefs::kInvalidEfinText, "efin"},
        {"another published EFIN", {{"efin", "440173"}}, false, MasterPrefs::kInvalidEfinText, "efin"},
        {"ordinary EFIN", {{"efin", "100002"}}, false, nullptr, ""},
        {"RBIN of seven", {{"rbin", "AB12-.;"}}, false, MasterPrefs::kInvalidRbinText, "rbin"},
        {"RBIN with a slash", {{"rbin", "AB12/.;X"}}, false, MasterPrefs::kInvalidRbinText, "rbin"},
        {"RBIN of eight allowed marks", {{"rbin", "AB 2-.;X"}}, false, nullptr, ""},
        {"the RBIN is checked first", {{"rbin", "x"}, {"efin", "100001"}}, false, MasterPrefs::kInvalidRbinText, "rbin"},
        {"no name", {{"fName", ""}, {"lName", ""}}, false, MasterPrefs::kNameMissingText, "fName"},
        {"a last name alone", {{"fName", ""}}, false, nullptr, ""},
        {"name in use in another case", {{"fName", "ANN"}, {"lName", "other"}}, true, MasterPrefs::kNameInUseText, "fName"},
        {"SSN in use", {{"ssn", "123-45-6789"}}, false,
         "Error: SSN is already in use (see Other, Ann). Preparer SSNs must be unique.", "ssn"},
        {"PTIN in use", {{"ptin", "P01234567"}}, false,
         "Error: PTIN is already in use (see Other, Ann). Preparer PTINs must be unique.", "ptin"},
        {"SSN in use where duplicates are allowed", {{"ssn", "123-45-6789"}}, true, nullptr, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The services outlive the row, so messages of the row before would otherwise be counted
        // in this one.
        services.messages.clear();
        services.settings["SETTINGS/ALLOWDUPLICATEPREPS"] = c.duplicatesAllowed ? 1 : 0;
        // A new editor per row has key -1 and carries nothing over from the previous check.
        MasterPrefs::PrepInfo editor(services);
        std::string focus;
        const bool accepted = editor.Validate(PreparerPost(c.changes), focus);
        EXPECT_EQ(accepted, c.message == nullptr);
        EXPECT_EQ(focus, c.focus);
        // The whole list is compared, so a refusal must give exactly one message. For rbin "x"
        // together with efin "100001" that is the RBIN text alone: Validate stops at the first
        // check that fails.
        EXPECT_EQ(services.messages, c.message ? std::vector<std::string>{c.message} : std::vector<std::string>{});
    }
}

// Online the same SSN is refused whatever the setting; a preparer is never
// compared with himself.
TEST_F(PrepInfoTest, DuplicatesOfThePreparerHimselfAreNoDuplicates)
{
    const int id = Add("Ann", "Other", "123-45-6789", "P01234567");
    // With the setting at 1 a shared SSN passes for anyone, as the table above shows. A name in
    // use is still refused, so it is the name that would fail here if the editor compared the
    // preparer with his own record.
    services.settings["SETTINGS/ALLOWDUPLICATEPREPS"] = 1;
    MasterPrefs::PrepInfo editor(services);
    // The key has to be set before Validate. With -1 the stored Ann Other would be taken for
    // another preparer of the same name.
    editor.SetPrepKey(id);
    std::string focus;
    EXPECT_TRUE(editor.Validate(PreparerPost({{"fName", "Ann"}, {"lName", "Other"}, {"ssn", "123-45-6789"}}), focus));
    EXPECT_TRUE(services.messages.empty());
}

// A new preparer is added once: the first save (the dialog closes) gives him
// his key, a later save of the same editor updates him.
TEST_F(PrepInfoTest, ANewPreparerIsAddedOnceThenUpdated)
{
    // The same editor serves both saves, because the key it gets from the first one is what turns
    // the second into an update.
    MasterPrefs::PrepInfo editor(services);
    Html::DataFrameFields reply;
    // DispatchAction returns true while the dialog stays open and false when it closes. The SSN is
    // typed without dashes and the PTIN in lower case; the record below holds "123-45-6789" and
    // "P01234567".
    EXPECT_FALSE(editor.DispatchAction(
        PreparerPost({{"ssn", "123456789"}, {"ptin", "p01234567"}, {"irsDiscuss", "on"}, {"showPTINWarning", "0"}}), reply))
        << "stored: the dialog closes";
    ASSERT_NE(editor.GetPrepKey(), -1);
    std::vector<Tax::PreparerRec> stored = Stored();
    ASSERT_EQ(stored.size(), 1u);
    EXPECT_EQ(stored[0].PreparerID, editor.GetPrepKey());
    EXPECT_EQ(stored[0].FullName, "Preparer, Test");
    EXPECT_EQ(stored[0].SSN, "123-45-6789");
    EXPECT_EQ(stored[0].PTIN, "P01234567");
    EXPECT_EQ(stored[0].IRSDiscuss, 1);
    EXPECT_EQ(stored[0].State, "NY");
    EXPECT_EQ(stored[0].Efin, "100002");
    EXPECT_TRUE(stored[0].Reviewed);
    // The warning's choice goes to the program settings and not into the preparer's record.
    EXPECT_EQ(services.settings["SETTINGS/SHOWPTINWARNING"], 0);

    reply.clear();
    // This post repeats the name and SSN that are now in the file. It passes because the editor's
    // key leaves his own record out of the duplicate checks.
    EXPECT_FALSE(editor.DispatchAction(PreparerPost({{"ssn", "123-45-6789"}, {"city", "Troy"}}), reply));
    stored = Stored();
    ASSERT_EQ(stored.size(), 1u) << "updated, not added again";
    EXPECT_EQ(stored[0].City, "Troy");
    EXPECT_EQ(stored[0].IRSDiscuss, 0) << "the box is posted only when ticked";
}

// The page's "invite self" of an online practice: the account linked to the
// preparer answers with the owner's right ticked; a refused link does not.
class LinkingSession : public Tax::LocalOnlineSession {
public:
    // Records the key it is asked to link and answers with the outcome the test chose, so no
    // account is needed.
    bool InviteSelf(int preparerId) override
    {
        invited.push_back(preparerId);
        return links;
    }
    bool links = true;
    std::vector<int> invited;
};

TEST_F(PrepInfoTest, InvitingOneselfAnswersWithTheOwnersRight)
{
    // Both rounds store into the same folder, hence the two first names: a second "Lee Preparer"
    // would be refused as a name in use before the invitation was reached.
    for (const bool links : {true, false}) {
        LinkingSession session;
        session.links = links;
        // The session is a local of this round, so the pointer handed over here must be replaced
        // before the round ends. The previous session is kept for that.
        Tax::IOnlineSession* before = Tax::SetOnlineSession(&session);
        MasterPrefs::PrepInfo editor(services);
        editor.SetShowOnlineTabs(true);
        Html::DataFrameFields reply;
        const bool answered =
            editor.DispatchAction(PreparerPost({{"fName", links ? "Lee" : "Kim"}, {"inviteAction", "self"},
                                                 {"showPTINWarning", "0"}}),
                                  reply);
        // Put back ahead of the ASSERT below, which leaves the test on failure and would otherwise
        // leave the program pointing at a destroyed session.
        Tax::SetOnlineSession(before);
        EXPECT_TRUE(answered) << "the page stays with the outcome";
        ASSERT_NE(editor.GetPrepKey(), -1) << "stored";
        // One call with the editor's key shows the order of the steps: the preparer is stored
        // first, since the invitation needs the key that storing gives him.
        EXPECT_EQ(session.invited, std::vector<int>{editor.GetPrepKey()});
        EXPECT_EQ(reply["inviteSuccess"], links ? "1" : "0");
        // Asks count first, so that a right missing from the reply reads as "none" and is not
        // mistaken for one sent with an empty value.
        EXPECT_EQ(reply.count("PrepUser_Rights_SuperAdmin") != 0 ? reply["PrepUser_Rights_SuperAdmin"] : "none",
                  links ? "1" : "none");
    }
}

// A refused preparer keeps the dialog open with the field to focus; nothing
// is stored.
TEST_F(PrepInfoTest, ARefusedPreparerIsNotStored)
{
    MasterPrefs::PrepInfo editor(services);
    Html::DataFrameFields reply;
    EXPECT_TRUE(editor.DispatchAction(PreparerPost({{"efin", "100001"}}), reply));
    // Compares the whole reply, so a refusal may carry nothing besides the action and the field to
    // focus.
    EXPECT_EQ(reply, (Html::DataFrameFields{{"action", "UpdatePrep"}, {"focus", "efin"}}));
    EXPECT_TRUE(Stored().empty());
    EXPECT_EQ(editor.GetPrepKey(), -1);
}

// Texts that are no SSN number keep their letters; a preparer at a firm
// location takes the location's address whatever the page showed.
TEST_F(PrepInfoTest, StoredSsnAndLocationAddress)
{
    Tax::FirmLocationRec location;
    location.FirmName = "Main Office";
    location.Addr1 = "5 Office Rd";
    location.State = "AL";
    // An ASSERT, because the rest of the test works with the LocationID that adding the location
    // puts into the record.
    ASSERT_TRUE(Tax::MasterDataLocal(2, "PrepInfoTest", false).AddFirmLocation(location));
    MasterPrefs::PrepInfo editor(services);
    Html::DataFrameFields reply;
    // Kept in a named string because PreparerPost takes character pointers, and id.c_str() must
    // stay valid until the post is built.
    const std::string id = std::to_string(location.LocationID);
    // The post still carries "Firm", "1 Main St" and New York. The stored record shows the
    // location's values instead, so the location id outweighs the posted address.
    EXPECT_FALSE(editor.DispatchAction(PreparerPost({{"ssn", "DIED"}, {"locationID", id.c_str()}}), reply));
    const std::vector<Tax::PreparerRec> stored = Stored();
    ASSERT_EQ(stored.size(), 1u);
    EXPECT_EQ(stored[0].SSN, "DIED");
    EXPECT_EQ(stored[0].LocationID, location.LocationID);
    EXPECT_EQ(stored[0].FirmName, "Main Office");
    EXPECT_EQ(stored[0].Addr1, "5 Office Rd");
    EXPECT_EQ(stored[0].State, "AL");
}

// The page's location look-up: the location's fields under the reply's
// keys, its country as the country box's value; an unknown id answers -1
// and empty fields, so the page keeps what it shows.
TEST_F(PrepInfoTest, ALocationIsAnsweredWithItsFields)
{
    Tax::FirmLocationRec location;
    location.FirmName = "Main Office";
    location.EIN = "12-3456789";
    location.Addr1 = "5 Office Rd";
    location.City = "Albany";
    location.State = "NY";
    location.Zip = "12207";
    location.ForeignCountry = "Canada";
    location.ForeignProvince = "ON";
    location.Phone1 = "518-555-0100";
    location.Fax = "518-555-0199";
    ASSERT_TRUE(Tax::MasterDataLocal(2, "PrepInfoTest", false).AddFirmLocation(location));
    MasterPrefs::PrepInfo editor(services);
    const std::string id = std::to_string(location.LocationID);

    Html::DataFrameFields reply;
    EXPECT_TRUE(editor.DispatchAction({{"action", "GetLocation"}, {"GetLocation_ID", id}}, reply)) << "the dialog stays";
    // The reply is compared as a whole: fields the location lacks, such as addr2 and phone2, are
    // sent empty and not left out. The stored country "Canada" goes out as "CA".
    EXPECT_EQ(reply, (Html::DataFrameFields{{"action", "GetLocation"}, {"id", id}, {"name", "Main Office"},
                                            {"ein", "12-3456789"}, {"addr1", "5 Office Rd"}, {"addr2", ""},
                                            {"city", "Albany"}, {"state", "NY"}, {"zip", "12207"},
                                            {"foreignCountry", "CA"}, {"foreignProvince", "ON"},
                                            {"foreignPostalCode", ""}, {"phone1", "518-555-0100"}, {"phone2", ""},
                                            {"foreignPhone", ""}, {"fax", "518-555-0199"}}));

    // Three ways to miss: the value for no location, a number that no location has, and text that
    // is not a number.
    for (const char* unknown : {"-1", "9999", "x"}) {
        SCOPED_TRACE(unknown);
        // Without this the fields of the location found before could still be in the reply and
        // hide an answer that leaves them unset.
        reply.clear();
        EXPECT_TRUE(editor.DispatchAction({{"action", "GetLocation"}, {"GetLocation_ID", unknown}}, reply));
        EXPECT_EQ(reply["id"], "-1");
        EXPECT_EQ(reply["name"], "");
        EXPECT_EQ(reply["addr1"], "");
    }

    // The page lists the locations for its box, the first one its default.
    Html::DataFrameFields fields;
    editor.InitDataFrame(fields);
    // Names and ids are two lists matched by position, each with a blank first entry, so index 1
    // is "Main Office" in one and its id, as a string, in the other.
    EXPECT_EQ(fields["locationNames"], "[\"\",\"Main Office\"]");
    EXPECT_EQ(fields["locationIDs"], "[\"\",\"" + id + "\"]");
    EXPECT_EQ(fields["locationID"], "-1") << "a new preparer has his own address";
}

// An unticked "Use My Practice Information" box is not posted: the preparer
// keeps his own address, location -1, whatever location he had.
TEST_F(PrepInfoTest, WithoutALocationThePostedAddressIsStored)
{
    Tax::FirmLocationRec location;
    location.FirmName = "Main Office";
    ASSERT_TRUE(Tax::MasterDataLocal(2, "PrepInfoTest", false).AddFirmLocation(location));
    MasterPrefs::PrepInfo editor(services);
    Html::DataFrameFields reply;
    const std::string id = std::to_string(location.LocationID);
    // The first save puts the preparer at the location, so the second has something to undo. Both
    // go through one editor and therefore reach the same record.
    EXPECT_FALSE(editor.DispatchAction(PreparerPost({{"locationID", id.c_str()}}), reply));
    PostedFields own = PreparerPost({{"country", "CA"}, {"province", "ON"}});
    own.erase("locationID");
    EXPECT_FALSE(editor.DispatchAction(own, reply));
    const std::vector<Tax::PreparerRec> stored = Stored();
    ASSERT_EQ(stored.size(), 1u);
    EXPECT_EQ(stored[0].LocationID, -1);
    EXPECT_EQ(stored[0].FirmName, "Firm");
    EXPECT_EQ(stored[0].Addr1, "1 Main St");
    EXPECT_EQ(stored[0].ForeignCountry, "CA");
    EXPECT_EQ(stored[0].ForeignProvince, "ON");
}

TEST_F(PrepInfoTest, FirstDataFrameOfAStoredPreparer)
{
    const int id = Add("Ann", "Other", "123-45-6789", "P01234567");
    MasterPrefs::PrepInfo editor(services);
    // The key and the first frame are set before InitDataFrame, which builds the fields from them.
    editor.SetPrepKey(id);
    editor.SetInitialFrame("frameInvite");
    Html::DataFrameFields fields;
    editor.InitDataFrame(fields);
    // Flags travel as text and not in one form: isNewPrep is "true" or "false", while
    // showOnlineTabs is "1" or "0".
    EXPECT_EQ(fields["isNewPrep"], "false");
    EXPECT_EQ(fields["showOnlineTabs"], "0");
    EXPECT_EQ(fields["initialFrame"], "frameInvite");
    EXPECT_EQ(fields["fName"], "Ann");
    EXPECT_EQ(fields["ssn"], "123-45-6789");
    EXPECT_EQ(fields["stateNames"], "[\"\",\"AL - Alabama\",\"NY - New York\",\"Foreign\"]");
    EXPECT_EQ(fields["stateIDs"], "[\"\",\"AL\",\"NY\",\"FO\"]");
    EXPECT_EQ(fields["countryNames"], "[\"\",\"Canada\",\"Mexico\"]");
    EXPECT_EQ(fields["PrepUser_Rights_View_Client_Lists"], "[\"\",\"Only Assigned Clients\",\"Entire Practice\"]");
    // The test sets no value for this warning, and without one it is on.
    EXPECT_EQ(fields["showPTINWarning"], "1");
    EXPECT_EQ(fields.count("PrepUser_Rights_Admin"), 0u) << "no online tabs";
}

TEST(PrepInfoLists, EmptyList)
{
    // An empty list still gives its blank entry, the same first choice the filled lists above
    // begin with.
    EXPECT_EQ(MasterPrefs::ListToJson({}), "[\"\"]");
}

// The preparer information refuses every EFIN of the program's one list of
// rejected EFINs, each with the message and the focus on the EFIN.
TEST_F(PrepInfoTest, EveryRejectedEfinIsRefused)
{
    // Walks the program's own list, so an EFIN added there is tested without a change here. The
    // base post's 100002 must stay off that list, or the posts meant to be accepted would be
    // refused.
    for (const std::string& efin : Tax::RejectedEfins) {
        SCOPED_TRACE(efin);
        services.messages.clear();
        MasterPrefs::PrepInfo editor(services);
        std::string focus;
        EXPECT_FALSE(editor.Validate(PreparerPost({{"efin", efin.c_str()}}), focus));
        EXPECT_EQ(focus, "efin");
        EXPECT_EQ(services.messages, std::vector<std::string>{MasterPrefs::kInvalidEfinText});
    }
}

}  // namespace
