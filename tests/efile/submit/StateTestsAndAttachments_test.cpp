// The e-file state tests and stamps, and the MeF attachments kept in the
// return, over the stand-in 1040.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "efile/attachments/MefAttachments.h"
#include "efile/manager/QuorinTransactionManager.h"
#include "efile/submit/StateTests.h"
#include "modules/host/CTaxModule.h"
#include "modules/interface/ICalcField.h"
#include "modules/interface/IFormManager.h"
#include "platform/core/FileOps.h"
#include "tests/efile/submit/SubmitFixture.h"
#include "tests/modules/e2e/RealModuleHost.h"

namespace {

using MefAttachments::MefDesktopAttachmentsMgr;
using MefAttachments::ModuleSource;

TEST(StateTests, StatesThatFileElectronically)
{
    EfileTest::SavedReturn r;
    CTaxModuleManager* host = &r.ret->host;
    struct Case {
        const char* name;
        bool mef;
    };
    // Codes and full state names are both accepted, in either case. An empty name is no state and
    // gives false.
    const Case cases[] = {{"FEDERAL", true}, {"federal", true}, {"NY", true},      {"NH", true},
                          {"TN", true},      {"CO", true},      {"TX", false},     {"FL", false},
                          {"NEW YORK", true}, {"new hampshire", true}, {"TEXAS", false}, {"", false}};
    for (const Case& c : cases)
        EXPECT_EQ(Misc::SupportsMef(host, c.name, nullptr), c.mef) << c.name;

    // New York is active (the fixture); California loaded but not active is
    // counted by neither; Florida files on paper.
    EXPECT_EQ(Misc::CountMefStateModules(host), 1);
    // Florida is loaded at this point but not active, so it is not counted yet.
    EXPECT_EQ(Misc::CountNonMefStateModules(host), 0);
    EXPECT_TRUE(Misc::HasMefState(host));
    EXPECT_FALSE(Misc::HasMultipleMefStates(host));
    // Activating the two modules is all that changes: California raises the first count from 1 to
    // 2, and Florida, which has no e-file, raises the second from 0 to 1.
    host->FindModule("FL")->SetActive(1);
    host->FindModule("CA")->SetActive(1);
    EXPECT_EQ(Misc::CountMefStateModules(host), 2);
    EXPECT_EQ(Misc::CountNonMefStateModules(host), 1);
    EXPECT_TRUE(Misc::HasMultipleMefStates(host));
}

// Every state with an individual return of its own files it electronically
// (New Hampshire and Tennessee tax interest and dividends); the seven
// without such a return do not. Codes in any case.
TEST(StateTests, EveryStateWithAnIndividualReturnFilesElectronically)
{
    EfileTest::SavedReturn r;
    CTaxModuleManager* host = &r.ret->host;
    // The spaces at both ends let each code be searched for with a space on either side, so a
    // match is a whole code and not letters from two neighbours.
    const std::string withoutReturn = " AK FL NV SD TX WA WY ";
    const char* const all[] = {"AL", "AK", "AZ", "AR", "CA", "CO", "CT", "DE", "DC", "FL", "GA", "HI", "ID",
                               "IL", "IN", "IA", "KS", "KY", "LA", "ME", "MD", "MA", "MI", "MN", "MS", "MO",
                               "MT", "NE", "NV", "NH", "NJ", "NM", "NY", "NC", "ND", "OH", "OK", "OR", "PA",
                               "RI", "SC", "SD", "TN", "TX", "UT", "VT", "VA", "WA", "WV", "WI", "WY"};
    // Counts the expected answers, not the function's, so it guards the two lists above: 51 codes
    // less the 7 without a return make 44.
    int filed = 0;
    for (const char* code : all) {
        const bool expected = withoutReturn.find(std::string(" ") + code + " ") == std::string::npos;
        EXPECT_EQ(expected, Misc::SupportsMef(host, code, nullptr)) << code;
        filed += expected ? 1 : 0;
    }
    EXPECT_EQ(44, filed);
    EXPECT_TRUE(Misc::SupportsMef(host, "nh", nullptr));
    EXPECT_TRUE(Misc::SupportsMef(host, "tn", nullptr));
    // "GS" is not in the list of states, so it is refused although it is two letters long like a
    // code.
    EXPECT_FALSE(Misc::SupportsMef(host, "GS", nullptr));
    EXPECT_FALSE(Misc::SupportsMef(host, "", nullptr));
}

// A business return asks the state module itself: California's S
// corporation return says it takes the e-file; the 1040's state list does
// not apply.
TEST(StateTests, ABusinessStateSaysItselfWhetherTheEfileTakesIt)
{
    std::vector<std::string> files = EndToEnd::Files1120S();
    files.insert(files.end(), {"1120S_CARULE.so", "1120S_CA.DAT"});
    EndToEnd::RealModuleHost ret{2, files};
    // Skips instead of failing when the modules cannot be loaded; the code below needs a loaded
    // California module.
    if (!ret.Loaded())
        GTEST_SKIP() << "the stand-in 1120S modules are not built";
    CTaxModuleManager* host = &ret.host;
    CTaxModule* california = host->FindModule("CA");
    ASSERT_NE(california, nullptr);
    california->SetActive(1);
    // The module is passed in this time, because for this return the answer comes from the module.
    // The federal return needs none, while NY without one is refused.
    EXPECT_TRUE(Misc::SupportsMef(host, "CA", california));
    EXPECT_TRUE(Misc::SupportsMef(host, "FEDERAL", nullptr));
    EXPECT_FALSE(Misc::SupportsMef(host, "NY", nullptr)) << "no module to ask";
    EXPECT_EQ(Misc::CountMefStateModules(host), 1);
    EXPECT_EQ(Misc::CountNonMefStateModules(host), 0);
}

TEST(StateTests, StampsOfTheSubmittedItems)
{
    EfileTest::SavedReturn r;
    Tax::DesktopDataManager& store = r.ret->store;
    Quorin::TransactionManager record;
    // All three are selected, but only NY is a state. The add-on and the bank item must leave no
    // stamp, as the two key checks below show.
    EfileTest::SetSelectedItems(record, {{"NY", 2}, {"AUDIT", 2}, {"BANK", 2}});
    // Flags of 0 leave this state unselected.
    record.AddModule(std::make_unique<Quorin::TransactionModule>("CA", 2, 0, 0, "", 0, 0, 0, 0u, ""));
    Misc::StoreEFileStamps(&r.ret->host, store, record, 0);
    EXPECT_FALSE(Misc::HasEFileStamp(&store, "FEDERAL")) << "a state item alone stamps no federal return";
    EXPECT_TRUE(Misc::HasEFileStamp(&store, "NY"));
    EXPECT_FALSE(Misc::HasEFileStamp(&store, "CA")) << "not chosen for filing";
    EXPECT_FALSE(store.KeyExists("MODEFILE_AUDIT"));
    EXPECT_FALSE(store.KeyExists("MODEFILE_BANK"));
    std::vector<unsigned char> stamp;
    // The text has 10 characters for the date, 8 for the time, 2 for AM or PM and 2 spaces, which
    // is 22, and the zero byte makes 23.
    ASSERT_EQ(1, store.GetData("MODEFILE_NY", stamp));
    EXPECT_EQ(stamp.size(), 23u) << "\"MM/DD/YYYY HH:MM:SS AM\" and its zero byte";
    EXPECT_EQ(stamp.back(), 0);

    // The federal return got no e-file stamp above, so the filed answer that follows rests on the
    // print stamp alone. It also shows that "US" and "FEDERAL" reach the same stamp.
    Misc::StorePrintStamp(&r.ret->host, store, "FEDERAL", 0);
    EXPECT_TRUE(Misc::HasPrintStamp(&store, "FEDERAL"));
    EXPECT_TRUE(Misc::HasFiledStamp(&store, "US"));
    // Stores the key with no bytes, so the check has to look at the content and not just at
    // whether the key exists.
    store.SetData("MODPRINT_CA", std::vector<unsigned char>{});
    EXPECT_FALSE(Misc::HasFiledStamp(&store, "CA")) << "an empty stamp counts as none";
    EXPECT_FALSE(Misc::HasFiledStamp(nullptr, "US"));
}

// The "Sent..." flag of each state item's submission type with its date;
// nothing from inside the extension interview, nor without a state chosen.
TEST(StateTests, SentStateReturnsByTheirSubmissionType)
{
    struct Case {
        std::int32_t type;
        const char* field;
    };
    // Two submission types can share one flag: 1 and 18 the extension, 2 and 12 the amended
    // return, 3 and 8 the first special one. Type 9 has no flag and stands for the types that
    // stamp nothing.
    const Case cases[] = {{1, "SentExtensionState"}, {18, "SentExtensionState"}, {2, "SentAmendedState"},
                          {12, "SentAmendedState"},  {3, "SentSpecialState1"},   {8, "SentSpecialState1"},
                          {6, "SentSpecialState2"},  {9, nullptr}};
    const char* const all[] = {"SentExtensionState", "SentAmendedState", "SentSpecialState1", "SentSpecialState2"};
    for (const Case& c : cases) {
        for (const bool inExtension : {true, false}) {
            // A new return for each of the 16 combinations, because a flag set by one case would
            // otherwise still be set in the next.
            EfileTest::SavedReturn r;
            CTaxModule* ny = r.ret->host.FindModule("NY");
            Quorin::TransactionManager record;
            record.AddModule(std::make_unique<Quorin::QuorinTransactionModule>(&r.ret->host, "NY", c.type, 0, 0, "", 0));
            // The result is the number of state items stamped, so it is 0 both for a type without
            // a flag and inside the extension interview.
            const int stamped = Misc::StampSentStateReturns(record, inExtension, "04/15/2017");
            const bool expected = c.field != nullptr && !inExtension;
            EXPECT_EQ(stamped, expected ? 1 : 0) << c.type << (inExtension ? " in the extension interview" : "");
            for (const char* field : all) {
                // All four flags are looked at, not just the expected one, so a stamp on the wrong
                // flag is noticed. The date field's name is the flag's name with "Date" added, and
                // it stays empty where the flag is 0.
                const bool set = expected && std::string(field) == c.field;
                EXPECT_EQ(ny->GetNamedInt(field), set ? 1 : 0) << c.type << " " << field;
                EXPECT_EQ(std::string(ny->GetNamedTextString((std::string(field) + "Date").c_str()).c_str()),
                          set ? "04/15/2017" : "")
                    << c.type << " " << field;
            }
        }
    }
    // A federal item alone sends no state return.
    EfileTest::SavedReturn r;
    Quorin::TransactionManager record;
    // Type 1 would set the extension flag on a state item; on the federal item it counts for
    // nothing here.
    record.AddModule(std::make_unique<Quorin::QuorinTransactionModule>(&r.ret->host, "FED", 1, 0, 0, "", 0));
    EXPECT_EQ(Misc::StampSentStateReturns(record, false, "04/15/2017"), 0);
}

class AttachmentsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(r.ret->Loaded());
        ASSERT_TRUE(r.Save());
        // Definitions are parted by | and have four fields parted by ;: the id, the IRS name, a
        // title and the instructions. D2 has three fields so that a test can see it dropped.
        SetNamed("FEDERAL", "RequiredAttachments", "D1;Form8332;Release of claim;Attach the signed form|D2;Stmt;A");
        // The spaces around the fields and the empty piece between the two bars are there to test
        // trimming and skipping.
        SetNamed("FEDERAL", "AllowedAttachments", "D3 ; Letter ; Explanation ; Any letter ||D4;Other;Other;<b>x</b>");
    }
    void SetNamed(const char* module, const char* name, const char* text)
    {
        ICalcField* field = r.ret->host.FindModule(module)->GetFormManager()->GetNameValuePair(name);
        // A failed ASSERT leaves this helper only, not the test that called it, but it does keep
        // the null field from being used below.
        ASSERT_NE(field, nullptr) << name;
        field->SetText(text);
        field->Commit();
    }
    // Makes a file of exactly the given size: the head, then as many 'p' bytes as are needed. A
    // size below the head's length would cut the head short.
    std::string Pdf(const char* name, std::size_t size, const char* head = "%PDF")
    {
        std::string bytes(head);
        bytes.resize(size, 'p');
        const std::string path = (r.folder / name).string();
        EXPECT_TRUE(platform::WriteFileAtomically(path, bytes));
        return path;
    }
    std::string Current(const char* module)
    {
        return r.ret->host.FindModule(module)->GetNamedTextString("CurrentAttachments");
    }
    void Save() { ASSERT_TRUE(r.ret->store.Save() == 1); }

    EfileTest::SavedReturn r;
    // Raised by the callback that some tests hand to the manager, so it tells how often the
    // manager asked for the return to be saved.
    int saves = 0;
};

TEST_F(AttachmentsTest, DefinitionsFromTheModulesFields)
{
    MefDesktopAttachmentsMgr manager(&r.ret->host, &r.ret->store, ModuleSource::SubmissionItems, &r.road.record);
    // Both kinds come from the federal module's two fields: kind 1 from the required list, where
    // D1 is left, and kind 2 from the allowed list.
    EXPECT_TRUE(manager.HasDefinitionsOfKind(1));
    EXPECT_TRUE(manager.HasDefinitionsOfKind(2));
    const auto& definitions = manager.Definitions();
    EXPECT_EQ(definitions.count("D2"), 0u) << "a definition of three fields is ignored";
    ASSERT_EQ(definitions.count("D3"), 1u);
    ASSERT_EQ(definitions.count("D4"), 1u);
    EXPECT_EQ(definitions.at("D3").types.at(0).irsName, "Letter") << "fields are trimmed";
    // The last number counts the usable definitions of the list from 0. D3 gets 0 and D4 gets 1,
    // so a skipped piece uses up no number.
    EXPECT_EQ(definitions.at("D3").storageId, "unused_FEDERAL_2_0");
    EXPECT_EQ(definitions.at("D4").storageId, "unused_FEDERAL_2_1") << "the empty piece is skipped";
    EXPECT_EQ(definitions.at("D1").category, 1);
    // D1 is required and no document has been added yet.
    EXPECT_TRUE(manager.IsRequiredAttachmentMissing());
    EXPECT_FALSE(manager.HasOrphanedAttachments());

    // The active modules: the federal module with index 0 only, a state with 0 and 3 to 8.
    MefDesktopAttachmentsMgr all(&r.ret->host, &r.ret->store, ModuleSource::ActiveModules, {});
    // Joined as module/index so that one comparison covers the entries and their order. California
    // is loaded but not active, and so it is absent.
    std::vector<std::string> listed;
    for (const auto& entry : all.Modules())
        listed.push_back(entry.module + "/" + entry.specialIndex);
    EXPECT_EQ(listed, (std::vector<std::string>{"FEDERAL/0", "NY/0", "NY/3", "NY/4", "NY/5", "NY/6", "NY/7",
                                                 "NY/8"}));
}

TEST_F(AttachmentsTest, FilesAreCheckedBeforeTheyAreKept)
{
    MefDesktopAttachmentsMgr manager(&r.ret->host, &r.ret->store, ModuleSource::SubmissionItems, &r.road.record,
                                     [this] { ++saves; });
    struct Case {
        std::string path;
        int code;
    };
    // The limit itself is already too large, and one byte less is accepted. The mark "%PDF" must
    // be in capitals and complete, so three bytes cannot pass. A folder gives the same code as a
    // missing file, since neither can be opened as a document.
    const Case cases[] = {
        {Pdf("limit.pdf", MefAttachments::kMaxAttachmentBytes), MefAttachments::TooLarge},
        {Pdf("lower.pdf", 100, "%pdf"), MefAttachments::NotPdf},
        {Pdf("short.pdf", 3, "%PD"), MefAttachments::NotPdf},
        {(r.folder / "missing.pdf").string(), MefAttachments::OpenFailed},
        {r.folder.string(), MefAttachments::OpenFailed},
        {Pdf("fits.pdf", MefAttachments::kMaxAttachmentBytes - 1), MefAttachments::Success},
    };
    for (const Case& c : cases) {
        // Starts with an old value, so the check can tell a key that was cleared on failure from
        // one that was merely left alone.
        std::string key = "old";
        EXPECT_EQ(manager.AddFromFile("FEDERAL", "D1", "0", "Form8332", c.path, key, false), c.code) << c.path;
        EXPECT_EQ(key.empty(), c.code != MefAttachments::Success) << c.path;
    }
    EXPECT_EQ(saves, 1) << "only the kept file saves the return";
    // Each name in the list is followed by a comma, the last one too. The five refused files have
    // added nothing.
    EXPECT_EQ(Current("FEDERAL"), "Form8332,");
    EXPECT_EQ(MefAttachments::ErrorText(MefAttachments::NotPdf),
              "The file you've selected is not a PDF file.  Please verify you are loading the correct file and try "
              "again.");
    // Success and a number that is no known error both give an empty text.
    EXPECT_EQ(MefAttachments::ErrorText(0), "");
    EXPECT_EQ(MefAttachments::ErrorText(7), "");
}

// A document that has nowhere to go is a failure, never a stored attachment:
// a module the return has not loaded, or a manager without the return.
TEST_F(AttachmentsTest, NothingStoredIsNoSuccess)
{
    // The document itself is a good one, so each failure below comes from the module or the
    // manager and not from the file.
    const std::string pdf = Pdf("a.pdf", 500);
    MefDesktopAttachmentsMgr manager(&r.ret->host, &r.ret->store, ModuleSource::SubmissionItems, &r.road.record,
                                     [this] { ++saves; });
    MefDesktopAttachmentsMgr noStore(&r.ret->host, nullptr, ModuleSource::SubmissionItems, &r.road.record);
    MefDesktopAttachmentsMgr noHost(nullptr, &r.ret->store, ModuleSource::SubmissionItems, &r.road.record);
    struct Case {
        MefDesktopAttachmentsMgr* manager;
        const char* module;
    };
    // In turn: a module that is not loaded, no store to write to, and no host to find the module
    // with. The caller gets GeneralError and an empty key in each case.
    for (const Case& c : {Case{&manager, "ZZ"}, Case{&noStore, "FEDERAL"}, Case{&noHost, "FEDERAL"}}) {
        std::string key = "old";
        EXPECT_EQ(c.manager->AddFromFile(c.module, "D1", "0", "Form8332", pdf, key, false),
                  MefAttachments::GeneralError)
            << c.module;
        EXPECT_EQ(key, "") << c.module;
    }
    EXPECT_EQ(saves, 0);
    EXPECT_EQ(Current("FEDERAL"), "");
    // This is the key a successful call would have used. The manager without a host does have the
    // store, so this also shows that nothing was written before the failure.
    EXPECT_FALSE(r.ret->store.KeyExists("EFATTACH_FEDERAL_0_FORM8332"));
}

TEST_F(AttachmentsTest, KeysCountUpUnlessReplacedAndTheModulesListFollows)
{
    const std::string pdf = Pdf("a.pdf", 500);
    {
        MefDesktopAttachmentsMgr manager(&r.ret->host, &r.ret->store, ModuleSource::SubmissionItems, &r.road.record);
        // The first key is built from the module, the index and the IRS name in capitals. Later
        // documents of the same name get _0, _1 and so on at the end, so none overwrites another.
        std::string key;
        std::vector<std::string> keys;
        for (int i = 0; i < 3; ++i) {
            ASSERT_EQ(manager.AddFromFile("FEDERAL", "D1", "0", "Form8332", pdf, key, false), 0);
            keys.push_back(key);
        }
        EXPECT_EQ(keys, (std::vector<std::string>{"EFATTACH_FEDERAL_0_FORM8332", "EFATTACH_FEDERAL_0_FORM8332_0",
                                                   "EFATTACH_FEDERAL_0_FORM8332_1"}));
        // With the last argument true the document goes back under the first key, without a
        // number. The two numbered documents stay, so three are still stored.
        ASSERT_EQ(manager.AddFromFile("FEDERAL", "D1", "0", "Form8332", pdf, key, true), 0);
        EXPECT_EQ(key, "EFATTACH_FEDERAL_0_FORM8332");
        EXPECT_EQ(Current("FEDERAL"), "Form8332,") << "each IRS name once";

        // Removing one of several documents of a name drops the name until
        // the manager goes, which writes it back.
        EXPECT_EQ(manager.RemoveAttachment("FEDERAL", "EFATTACH_FEDERAL_0_FORM8332_0", "Form8332"), 0);
        // The list is empty although two documents of that name are still stored, so it cannot be
        // relied on while the manager lives after a removal.
        EXPECT_EQ(Current("FEDERAL"), "");
        // A key that is not in the store is reported as a failure, not passed over.
        EXPECT_EQ(manager.RemoveAttachment("FEDERAL", "EFATTACH_FEDERAL_0_NONE", "Form8332"),
                  MefAttachments::DeleteFailed);
        // The two remaining documents still count as attached and meet the requirement, whatever
        // the modules list says.
        EXPECT_TRUE(manager.HasAttachedAttachments());
        EXPECT_FALSE(manager.IsRequiredAttachmentMissing());
    }
    // The manager has gone with the block above. It writes one name for each document left, and
    // since two are left the name appears twice, unlike the list that is kept while adding.
    EXPECT_EQ(Current("FEDERAL"), "Form8332,Form8332,");

    // Viewing writes the document under the key's own name.
    MefDesktopAttachmentsMgr viewer(&r.ret->host, &r.ret->store, ModuleSource::SubmissionItems, &r.road.record);
    std::string written;
    ASSERT_EQ(viewer.ViewAttachment("EFATTACH_FEDERAL_0_FORM8332_1", r.folder.string(), written), 0);
    // The file name is the key in small letters without its "EFATTACH_" start, placed in the
    // folder given.
    EXPECT_EQ(written, (r.folder / "federal_0_form8332_1").string());
    // Four bytes of head and 496 of filling are the 500 bytes stored, so the document comes back
    // unchanged.
    EXPECT_EQ(platform::ReadWholeFile(written).value_or(""), std::string("%PDF").append(496, 'p'));
}

TEST_F(AttachmentsTest, OrphansAndDamagedEntries)
{
    Tax::DesktopDataManager& store = r.ret->store;
    ASSERT_EQ(1, store.LoadAttachments());
    const std::string pdf = "%PDF-1.4";
    // Stores a document with its encoded descriptor straight into the store. AddFromFile and its
    // checks are passed by, which is how the entries below can disagree with the definitions.
    const auto keep = [&](const char* key, const MefAttachments::AttachmentDescriptor& descriptor) {
        const std::vector<unsigned char> record = descriptor.Encode();
        ASSERT_EQ(1, store.SetAttachment(key, pdf.data(), pdf.size(), record.data(), record.size()));
    };
    keep("EFATTACH_FEDERAL_0_WRONG", {"FEDERAL", "0", "D1", "Wrong"});   // not a type of D1
    keep("EFATTACH_CA_0_X", {"CA", "0", "C1", "X"});                    // a module not listed
    // One byte short of the 1348 bytes of a descriptor, so it cannot be decoded.
    const std::vector<unsigned char> damaged(1347, 0);
    ASSERT_EQ(1, store.SetAttachment("EFATTACH_FEDERAL_0_BAD", pdf.data(), pdf.size(), damaged.data(),
                                     damaged.size()));
    {
        MefDesktopAttachmentsMgr manager(&r.ret->host, &store, ModuleSource::SubmissionItems, &r.road.record);
        EXPECT_TRUE(manager.HasOrphanedAttachments());
        const MefAttachments::AttachmentDefinition& d1 = manager.Definitions().at("D1");
        // The definition moves from category 1 to 3 because a document with a wrong name is filed
        // under it. Its former category is kept in orphanHoldCategory, so it is still known that
        // D1 was a required one.
        EXPECT_EQ(d1.category, 3);
        EXPECT_EQ(d1.orphanHoldCategory, 1);
        EXPECT_EQ(d1.orphanName, "Wrong");
        EXPECT_EQ(manager.Definitions().count("C1"), 0u) << "not shown";
    }
    // The entries are treated differently: one whose descriptor cannot be read is deleted, while a
    // readable one for a module that is not listed is hidden but kept.
    EXPECT_FALSE(store.KeyExists("EFATTACH_FEDERAL_0_BAD")) << "a damaged entry is dropped";
    EXPECT_TRUE(store.KeyExists("EFATTACH_CA_0_X")) << "nor deleted";

    // A condition is recognised by its name and the opening bracket at the very start of the text.
    // What follows the bracket does not matter, but the leading space in a later check is enough
    // to make it unknown.
    EXPECT_TRUE(MefDesktopAttachmentsMgr::EvaluateCondition("HAVEMEFORPHANEDATTACHMENTS(x)", &r.ret->host, &store,
                                                            &r.road.record));
    // The one required definition is an orphan now: it is listed as an
    // invalid attachment, not as a missing one.
    EXPECT_FALSE(MefDesktopAttachmentsMgr::EvaluateCondition("MISSINGMEFREQUIREDATTACHMENTS(", &r.ret->host, &store,
                                                             &r.road.record));
    // This form goes by the active modules, so it finds the federal module's optional definitions
    // without a submission record. The last check asks for submitted items, and without a record
    // it finds none.
    EXPECT_TRUE(MefDesktopAttachmentsMgr::EvaluateCondition("HAVEMEFOPTIONALATTACHMENTSALLMODULES(", &r.ret->host,
                                                            &store, {}));
    EXPECT_FALSE(MefDesktopAttachmentsMgr::EvaluateCondition(" HAVEMEFORPHANEDATTACHMENTS(", &r.ret->host, &store,
                                                             &r.road.record));
    EXPECT_FALSE(MefDesktopAttachmentsMgr::EvaluateCondition("HAVEMEFREQUIREDATTACHMENTS(", &r.ret->host, &store,
                                                             {}))
        << "nothing submitted lists no module";
}

TEST(AttachmentDescriptor, FixedFieldsAndTheirLimits)
{
    const MefAttachments::AttachmentDescriptor descriptor{"NY", "3", "D1", "Form"};
    const std::vector<unsigned char> bytes = descriptor.Encode();
    // The fields have fixed places: 32 bytes for the module, 32 for the index, 1024 for the
    // definition's id and 260 for the IRS name, 1348 in all. These offsets are the stored format,
    // so moving one would make saved attachments unreadable.
    ASSERT_EQ(bytes.size(), 1348u);
    // Reading from the offset as a C string works because each field has a zero byte after its
    // text.
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(&bytes[0])), "NY");
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(&bytes[32])), "3");
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(&bytes[64])), "D1");
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(&bytes[1088])), "Form");
    MefAttachments::AttachmentDescriptor read;
    ASSERT_TRUE(MefAttachments::AttachmentDescriptor::Decode(bytes, read));
    EXPECT_EQ(read.irsName, "Form");
    // The size has to match exactly; one byte less is refused.
    EXPECT_FALSE(MefAttachments::AttachmentDescriptor::Decode(std::vector<unsigned char>(1347), read));
    // The zero byte needs room too, so 32 characters do not fit a field of 32. In the same way the
    // IRS name can have 259 characters but not 260.
    EXPECT_FALSE((MefAttachments::AttachmentDescriptor{std::string(32, 'M'), "0", "D", "F"}.Fits()));
    EXPECT_FALSE((MefAttachments::AttachmentDescriptor{"M", "0", "D", std::string(260, 'F')}.Fits()));
    EXPECT_TRUE((MefAttachments::AttachmentDescriptor{"M", "0", "D", std::string(259, 'F')}.Fits()));
}

}  // namespace
