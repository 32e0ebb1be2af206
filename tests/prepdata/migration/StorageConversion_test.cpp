// The practice's move between local files and the online practice, against
// the fake practice service over real folders: return file names in the
// target folder, check-outs cleared, the target's default statuses and
// preparer, a missing return listed and not created, master forms carried
// both ways where the target holds none of its own.
#include "prepdata/migration/StorageConversion.h"

#include <gtest/gtest.h>
#include <json/json.h>

#include <filesystem>
#include <fstream>
#include <set>
#include <string>
#include <vector>

#include "foundation/crypto/Base64Coder.h"
#include "platform/core/FileOps.h"
#include "practice/records/ClientRec.h"
#include "practice/records/FirmRecords.h"
#include "practice/records/PreferenceRecords.h"
#include "practice/records/PreparerRecords.h"
#include "practice/records/StatusRecords.h"
#include "prepdata/clients/ClientListDataLocal.h"
#include "prepdata/master/MasterDataLocal.h"
#include "prepdata/masterforms/MasterFormsFlags.h"
#include "prepdata/masterforms/MasterFormsLocal.h"
#include "prepdata/migration/MasterFormsTransfer.h"
#include "prepdata/online/MasterDataRemote.h"
#include "prepdata/online/MasterFormsRemote.h"
#include "prepdata/online/PrepReturnData.h"
#include "practice/records/AttachmentRecords.h"
#include "tests/prepdata/support/OnlinePracticeFolder.h"

namespace {

using Tax::ClientRec;
using Tax::PrepImport::LocalReturnFileName;

// Encodes raw bytes as the fake service stores returns. Both directions pass an explicit length,
// so a zero byte inside a return neither ends the input early nor shortens the encoded text.
std::string Base64(const std::string& bytes)
{
    Tax::CBase64Coder coder;
    coder.EncodeBytes(reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size());
    return std::string(coder.GetEncoded(), coder.GetEncodedLength());
}

// Fills just what the file name tests depend on: the two name parts and the return type. Type 1,
// the default, leads to "(1040).qa6" and type 5 to "(1041).qe6" in the names expected below.
ClientRec Client(const std::string& first, const std::string& last, int type = 1)
{
    ClientRec record;
    record.setFirstName(first);
    record.setLastName(last);
    record.setReturnType(type);
    return record;
}

// Gives each test a temporary folder with a trailing slash. The slash matters because the expected
// paths are made by putting dir directly before the file name.
class LocalNames : public ::testing::Test {
protected:
    void SetUp() override { dir = TestSupport::MakeTempDir("localnames").string() + "/"; }
    std::string dir;
};

TEST_F(LocalNames, SameTitlesAndFilesOnDiskMoveOnByNumber)
{
    // The set carries the names already handed out from one call to the next. No file is created
    // for Ann, so when the second call gives "(2)" the number can come from this set alone.
    std::set<std::string> taken;
    const ClientRec ann = Client("Ann", "Adams");
    EXPECT_EQ(dir + "Ann Adams's Tax Return (1040).qa6", LocalReturnFileName(dir, ann, taken));
    EXPECT_EQ(dir + "Ann Adams's Tax Return (1040)(2).qa6", LocalReturnFileName(dir, ann, taken));
    // A file of the plain name already in the folder is never overwritten.
    std::set<std::string> fresh;
    // The temporary stream closes at the end of this statement, so the file is on disk before the
    // next name is asked for.
    std::ofstream(dir + "Bob Baker's Tax Return (1040).qa6") << "kept";
    const ClientRec bob = Client("Bob", "Baker");
    // Here the set is still empty and the disk alone pushes the name on: the plain name is taken
    // by the file, which gives "(2)". That name then enters the set, so the next call gives "(3)".
    EXPECT_EQ(dir + "Bob Baker's Tax Return (1040)(2).qa6", LocalReturnFileName(dir, bob, fresh));
    EXPECT_EQ(dir + "Bob Baker's Tax Return (1040)(3).qa6", LocalReturnFileName(dir, bob, fresh));
    // Another return type is another name.
    EXPECT_EQ(dir + "Ann Adams's Tax Return (1041).qe6", LocalReturnFileName(dir, Client("Ann", "Adams", 5), taken));
}

TEST_F(LocalNames, NamesStayInTheFolderAndUniqueAfterTheCut)
{
    std::set<std::string> taken;
    // The name parts hold what could leave the folder or break a path: parent steps, slashes and a
    // line end.
    const std::string name = LocalReturnFileName(dir, Client("../../etc", "x/y\n"), taken);
    EXPECT_EQ(dir, name.substr(0, dir.size()));
    // The search starts after the folder's own length, since dir itself contains slashes. One
    // found past that point would place the return in some other folder.
    EXPECT_EQ(std::string::npos, name.find('/', dir.size()));
    EXPECT_EQ(std::string::npos, name.find('\n'));

    // Two long names that differ only past the cut stay two files, each
    // within the record's 260 characters with its number and extension.
    const std::string longName(300, 'L');
    // The last name alone is 300 characters, so the tail letter lies beyond the cut. All three
    // titles are then equal, and their numbers have to keep the paths apart.
    std::set<std::string> names;
    for (const char* tail : {"A", "B", "C"}) {
        const std::string path = LocalReturnFileName(dir, Client("Ann", longName + tail), taken);
        // An empty path is the answer for "no name possible", and the substr below would throw on
        // it, so the test stops here.
        ASSERT_FALSE(path.empty());
        EXPECT_LE(path.size(), ClientRec::kFileNameLimit);
        EXPECT_EQ(".qa6", path.substr(path.size() - 4));
        // The path goes through a client record and back. Were it longer than the record keeps,
        // the stored name would no longer lead to the file that was written.
        ClientRec stored;
        stored.setFileName(path);
        EXPECT_EQ(path, stored.getFileName());
        names.insert(path);
    }
    // A set keeps equal paths once, so a size of three means that no two of the long names met.
    EXPECT_EQ(3u, names.size());
    // A cut never splits a character.
    const std::string accented = LocalReturnFileName(dir, Client("Zoë", std::string(130, 'e') + "éééééé"), taken);
    EXPECT_TRUE(accented.size() <= ClientRec::kFileNameLimit);
    EXPECT_NE(std::string::npos, accented.find(".qa6"));
    // A folder that leaves no room gives no name.
    EXPECT_TRUE(LocalReturnFileName(std::string(258, 'd'), Client("A", "B"), taken).empty());
}

using Bytes = Tax::MasterFormsMan::Bytes;
// The same number Client() uses by default, so clients and master forms in these tests speak of
// one return type.
constexpr int k1040 = 1;
constexpr int k1120S = 2;
constexpr const char* kLetter = "USWPREPMASTERLET";
constexpr const char* kInvoice = "USWPREPMASTERINV";

// Takes the characters without a closing zero, so that Text() gives back exactly the string that
// went in.
Bytes B(const std::string& text)
{
    return {text.begin(), text.end()};
}

std::string Text(const Bytes& bytes)
{
    return {bytes.begin(), bytes.end()};
}

// The module host of a move: the 1040 and the 1120S installed.
struct MoveFormHost : Tax::PrepImport::IMasterFormHost {
    // Just two types are answered with yes, which keeps the progress totals in the tests small and
    // independent of the types a real installation has.
    bool IsTypeInstalled(int type) override { return type == k1040 || type == k1120S; }
    std::vector<std::string> MasterFormNames(int type) override
    {
        return Tax::PrepImport::DefaultMasterFormNames(type);
    }
    int CurrentReturnType() override { return current; }
    // Besides noting the switch, this changes current. UpdatePrepMasterData reads the type from
    // there, so a move that wrote one type and did not switch to it would refresh another one.
    bool SwitchProduct(int type) override
    {
        switches.push_back(type);
        current = type;
        return true;
    }
    // What the refresh finds of the type just written, through the store it
    // is handed: the move's target, still open.
    void UpdatePrepMasterData(Tax::MasterFormsMan& store) override
    {
        Bytes data;
        Bytes map;
        // Reads at the moment of the call and through the store passed in. An entry such as
        // "1:module 1040|map 1040" therefore shows that the write came before the refresh and is
        // visible in that store; "none" would show the opposite.
        const bool read = store.GetMasterModuleData(current, data, map);
        refreshed.push_back(std::to_string(current) + ":" + (read ? Text(data) + "|" + Text(map) : "none"));
    }

    int current = k1040;
    std::vector<int> switches;
    std::vector<std::string> refreshed;
};

// The module data and one form of a type, and its flags, as a store holds them.
struct StoredForms {
    // Data and map joined by a bar. An empty string means the store had no such entry, because
    // even an entry with empty data and map would leave the bar.
    std::string module;
    std::string letter;
    // Kept apart from the flags themselves, since default flags alone could not tell stored ones
    // from none.
    bool hasFlags = false;
    Tax::MasterFormsFlags flags;
};

// Collects a type's state without failing on absent parts: a call that finds nothing leaves its
// member at the default. That lets one helper check types that were carried and types that were
// left alone.
StoredForms Read(Tax::MasterFormsMan& store, int type)
{
    StoredForms stored;
    Bytes data;
    Bytes map;
    if (store.GetMasterModuleData(type, data, map))
        stored.module = Text(data) + "|" + Text(map);
    // The buffers are used again after the module read. They are looked at just when this call
    // succeeds, so module bytes left in them cannot pass for a letter.
    if (store.GetMasterFormData(type, kLetter, data, map))
        stored.letter = Text(data) + "|" + Text(map);
    stored.hasFlags = store.GetMasterFormsFlags(type, stored.flags);
    return stored;
}

// "get 1/2": the master forms' stages of a copy.
Tax::PrepImport::ProgressStep FormSteps(std::vector<std::string>& steps)
{
    using Tax::PrepImport::TransferStage;
    // The vector is held by reference and must outlive the copy it is passed to. Stages other than
    // the two for master forms are dropped, so client counts do not mix into the expected steps.
    return [&steps](TransferStage stage, std::size_t done, std::size_t total) {
        if (stage == TransferStage::GettingMasterForms || stage == TransferStage::SavingMasterForms)
            steps.push_back(std::string(stage == TransferStage::GettingMasterForms ? "get " : "import ") +
                            std::to_string(done) + "/" + std::to_string(total));
    };
}

// Sets up both ends of a move: SeedOnline fills the fake service and LocalPractice makes a folder.
// Each test changes what it needs on one side, runs the move and then reads the other side.
class PracticeMove : public PrepDataTest::OnlinePracticeFolder {
protected:
    // A local practice folder with master preferences and the default statuses.
    std::string LocalPractice(const char* name)
    {
        // The closing slash is part of the folder's name here as well, because the callers append
        // file names to it directly.
        const std::string folder = TestSupport::MakeTempDir(name).string() + "/";
        // In these tests a store is opened with 2 where it is written and with 1 where it is just
        // read. This one is a local variable, so it is gone before the caller opens the same
        // master file for the move.
        Tax::MasterDataLocal master(Tax::xstring((folder + "pr16master.dat").c_str()), 2, "test", true);
        Tax::PrepImport::addDefaultStatuses(master);
        EXPECT_TRUE(master.SaveMasterPrefs(Tax::MasterPrefsRec{}));
        return folder;
    }

    // Puts a firm, the signed-in preparer and two clients into the service's data for 2016. It
    // sets entries and does not empty the lists, so tests that want no clients clear them
    // afterwards.
    void SeedOnline()
    {
        service.WithData("2016", [&](auto& data) {
            data.firm["PracticeID"] = "AB-1234-5678";
            data.firm["CanMigrate"] = true;
            Json::Value preparer(Json::objectValue);
            preparer["PreparerID"] = kMe;
            preparer["FirstName"] = "Pat";
            preparer["LastName"] = "Preparer";
            preparer["FullName"] = "Preparer, Pat";
            data.preparers[kMe] = preparer;
            // Both clients get the same name and return type on purpose. Their local file names
            // then collide, while the contents "return 41" and "return 42" still tell which return
            // landed where.
            for (int id : {41, 42}) {
                ClientRec record = Client("Ann", "Adams");
                record.setFileName("Online Storage - Client ID " + std::to_string(id));
                // Both start checked out to the signed-in preparer, so that a cleared mark after
                // the move is a real change and not merely the value of a new record.
                record.setCheckOutStatus(1);
                record.setCheckOutPreparerID(kMe);
                Json::Value object(Json::objectValue);
                record.writeJson(object);
                // The map key and the number at the end of the record's file name have to agree,
                // since the return bytes are filed under the same number.
                data.clients[id] = object;
                data.returns[id] = Base64("return " + std::to_string(id));
            }
        });
    }
};

TEST_F(PracticeMove, OnlineToLocalWritesEveryReturnCheckedInWithTheTargetsDefaults)
{
    SeedOnline();
    const std::string target = TestSupport::MakeTempDir("movetarget").string() + "/";
    // Occupies the plain name the first client would get. With two clients of that name the move
    // has to use "(2)" for client 41 and "(3)" for client 42.
    std::ofstream(target + "Ann Adams's Tax Return (1040).qa6") << "already here";

    const Tax::PrepImport::ErrorList errors = Tax::PrepImport::doOnlineToLocal(session, target);
    EXPECT_TRUE(errors.empty()) << (errors.empty() ? "" : errors.front());

    EXPECT_EQ("already here", platform::ReadWholeFile(target + "Ann Adams's Tax Return (1040).qa6").value_or(""));
    EXPECT_EQ("return 41", platform::ReadWholeFile(target + "Ann Adams's Tax Return (1040)(2).qa6").value_or(""));
    EXPECT_EQ("return 42", platform::ReadWholeFile(target + "Ann Adams's Tax Return (1040)(3).qa6").value_or(""));

    Tax::ClientListDataLocal list(target + "pr16client.dat");
    std::vector<ClientRec> clients;
    ASSERT_TRUE(list.accessAllClients(clients));
    ASSERT_EQ(2u, clients.size());
    Tax::MasterDataLocal master(Tax::xstring((target + "pr16master.dat").c_str()), 1, "test", true);
    std::vector<Tax::ReturnStatusRec> statuses;
    ASSERT_TRUE(master.GetReturnStatusList(statuses));
    // SeedOnline gives the service no return statuses, so these come from the target's defaults.
    // It is the same number that the test of the default statuses expects.
    ASSERT_EQ(11u, statuses.size());
    std::vector<Tax::PreparerRec> preparers;
    ASSERT_TRUE(master.GetPreparerList(preparers));
    ASSERT_EQ(1u, preparers.size());
    EXPECT_EQ("Preparer, Pat", preparers.front().FullName);
    Tax::FirmRec firm;
    ASSERT_TRUE(master.GetFirm(firm));
    // The practice's identity has to arrive with its clients. The target folder held no master
    // file before the move, so this value can come from the online firm alone.
    EXPECT_EQ("AB-1234-5678", firm.PracticeID);
    for (const ClientRec& client : clients) {
        EXPECT_EQ(0, client.getCheckOutStatus());
        // -1 stands for no preparer in this field. It has to go together with status 0, or the
        // record would still name a holder for a return that is free.
        EXPECT_EQ(-1, client.getCheckOutPreparerID());
        EXPECT_EQ(statuses[1].ReturnStatusID, client.getReturnStatusID());  // "Imported"
        // Compared with the ID the local master file gave, not with kMe, because the record must
        // point at a preparer of the practice it now belongs to.
        EXPECT_EQ(preparers.front().PreparerID, client.getPreparerID());
    }
}

TEST_F(PracticeMove, LocalToOnlineListsAMissingReturnAndCreatesTheOthersCheckedIn)
{
    SeedOnline();
    // Drops the seeded clients and returns and keeps firm and preparer, so whatever is found
    // online at the end was created by the move.
    service.WithData("2016", [](auto& data) {
        data.clients.clear();
        data.returns.clear();
    });
    const std::string folder = LocalPractice("movesource");
    Tax::ClientListDataLocal list(folder + "pr16client.dat");
    ClientRec held = Client("Carl", "Cole");
    held.setFileName(folder + "Carl.qa6");
    // The record is held by somebody who means nothing to the online practice. Status, owner and
    // preparer number must all stay behind.
    held.setCheckOutStatus(1);
    held.setCheckOutOwner("someone@elsewhere");
    held.setCheckOutPreparerID(3);
    ASSERT_TRUE(list.insertClient(held));
    ASSERT_TRUE(platform::WriteFileAtomically(folder + "Carl.qa6", "carl's return"));
    // Dora is listed, but no file is ever written for her. Reading her return fails while her
    // record itself can be read.
    ClientRec lost = Client("Dora", "Dunn");
    lost.setFileName(folder + "Dora.qa6");
    ASSERT_TRUE(list.insertClient(lost));

    // Each stage counts every client: two read, two passed (one saved).
    using Tax::PrepImport::TransferStage;
    std::vector<std::string> steps;
    const Tax::PrepImport::ErrorList errors = Tax::PrepImport::doLocalToOnline(
        session, folder, [&](TransferStage stage, std::size_t done, std::size_t total) {
            steps.push_back(std::string(stage == TransferStage::GettingClients ? "get " : "save ") +
                            std::to_string(done) + "/" + std::to_string(total));
        });
    EXPECT_EQ((std::vector<std::string>{"get 0/2", "get 1/2", "get 2/2", "save 0/2", "save 1/2", "save 2/2"}), steps);
    ASSERT_EQ(1u, errors.size()) << errors.front() << " / " << errors.back();
    // The message names the return by its title and not by its path, so the preparer can recognize
    // the client.
    EXPECT_EQ("Could not open Client Return: Dora Dunn's Tax Return (1040)", errors.front());

    service.WithData("2016", [&](auto& data) {
        // An ASSERT inside this lambda leaves just the lambda, not the test. It still protects the
        // next line, which must not take the first entry of an empty map.
        ASSERT_EQ(1u, data.clients.size());
        // The service picks the new ID, so the test takes the single entry there is and uses its
        // key to find the return that belongs to it.
        const Json::Value& carl = data.clients.begin()->second;
        EXPECT_EQ("Carl", carl["FirstName"].asString());
        EXPECT_EQ(0, carl["CheckOutStatus"].asInt());
        EXPECT_EQ(-1, carl["CheckOutPreparerID"].asInt());
        // Carl's local record had no preparer set, and the local practice has none either. The
        // move gives him the online practice's own preparer.
        EXPECT_EQ(kMe, carl["PreparerID"].asInt());
        EXPECT_EQ(Base64("carl's return"), data.returns[data.clients.begin()->first]);
        // These are the 11 return statuses and 3 pay statuses of the default set. The local
        // practice holds defaults of its own, and a move that added them again would lead to a
        // larger sum.
        EXPECT_EQ(14u, data.returnStatuses.size() + data.payStatuses.size());
    });
}

// The client set between two local practices: a return that cannot be read
// is named and passed over, the others arrive under new names, checked in,
// with their attachment lists and the target's defaults.
// The preparer of a moved practice matches the online one by PTIN and SSN;
// where the practice allows two preparers of one name, by the name alone.
TEST_F(PracticeMove, LocalToOnlineMatchesPreparersByTheDuplicateRule)
{
    // With duplicates not allowed, the differing PTINs make two people, so the local preparer is
    // added and the count is 2. With duplicates allowed, the equal name is a match and the count
    // stays 1.
    const struct {
        bool allowDuplicates;
        std::size_t preparers;
    } cases[] = {{false, 2u}, {true, 1u}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.allowDuplicates ? "duplicates allowed" : "no duplicates");
        // The service keeps its data from one pass to the next. Without this the second case would
        // start with the preparer added by the first, and its count would be off.
        service.WithData("2016", [](auto& data) { data.preparers.clear(); });
        SeedOnline();
        service.WithData("2016", [](auto& data) {
            // Online and local preparer share their names and differ in the PTIN, which leaves the
            // duplicate rule as the sole thing that decides.
            data.preparers[kMe]["PTIN"] = "P00000001";
            data.clients.clear();
            data.returns.clear();
        });
        const std::string folder = LocalPractice("moveduplicates");
        {
            // Opened in a block of its own, so the master file is released before the move opens
            // the same file.
            Tax::MasterDataLocal master(Tax::xstring((folder + "pr16master.dat").c_str()), 2, "test", true);
            Tax::PreparerRec local;
            local.FirstName = "Pat";
            local.LastName = "Preparer";
            local.FullName = "Preparer, Pat";
            local.PTIN = "P00000002";
            ASSERT_TRUE(master.AddPreparer(local));
        }
        const Tax::PrepImport::ErrorList errors =
            Tax::PrepImport::doLocalToOnline(session, folder, {}, nullptr, c.allowDuplicates);
        EXPECT_TRUE(errors.empty()) << (errors.empty() ? "" : errors.front());
        service.WithData("2016", [&](auto& data) {
            EXPECT_EQ(data.preparers.size(), c.preparers);
            // A match does more than avoid a second entry: the local PTIN replaces the online one,
            // P00000001 becoming P00000002. Without a match the online record keeps its number.
            EXPECT_EQ(data.preparers[kMe]["PTIN"].asString(), c.allowDuplicates ? "P00000002" : "P00000001");
        });
    }
}

TEST_F(PracticeMove, TheClientSetCarriesReadableClientsWithTheirAttachments)
{
    const std::string from = LocalPractice("clientsetfrom");
    const std::string into = LocalPractice("clientsetinto");
    // A stranger's return under the very name Eve's file would get. It has to survive the
    // transfer, which the last checks read back.
    std::ofstream(into + "Eve Ely's Tax Return (1040).qa6") << "someone else";
    {
        Tax::ClientListDataLocal list(from + "pr16client.dat");
        ClientRec eve = Client("Eve", "Ely");
        eve.setFileName(from + "Eve.qa6");
        eve.setCheckOutStatus(1);
        eve.setCheckOutOwner("me@here");
        ASSERT_TRUE(list.insertClient(eve));
        ASSERT_TRUE(platform::WriteFileAtomically(from + "Eve.qa6", "eve's return"));
        // Gus has a record and no file. He is the unreadable client whose entry stays in the set
        // but is not written.
        ClientRec gone = Client("Gus", "Gray");
        gone.setFileName(from + "Gus.qa6");
        ASSERT_TRUE(list.insertClient(gone));
        Tax::MasterDataLocal master(Tax::xstring((from + "pr16master.dat").c_str()), 2, "test", true);
        Tax::ClientAttachmentRec attachment;
        attachment.FileName = "w2.pdf";
        // The attachment list is filed under the path of the return. That path changes in the
        // move, so the list has to be stored again under the new one.
        ASSERT_TRUE(master.SaveClientAttachmentList(from + "Eve.qa6", {attachment}));
    }

    Tax::PrepImport::ErrorList errors;
    // One set goes through three steps in order: read() collects clients, returns and attachment
    // lists, prepareForLocal() renames and frees the records, and write() stores them. The source
    // stores can be closed after the first step, as is done here.
    Tax::PrepImport::ImportedClientReturns clients(session);
    {
        Tax::ClientListDataLocal list(from + "pr16client.dat");
        Tax::PrepReturnDataLocal returns(false);
        Tax::MasterDataLocal master(Tax::xstring((from + "pr16master.dat").c_str()), 1, "test", true);
        clients.read(list, returns, master, errors);
    }
    EXPECT_TRUE(clients.readDone);
    // An unreadable client still has an entry, so the count is 2 while the error list names one of
    // them.
    ASSERT_EQ(2u, clients.entries.size());
    EXPECT_EQ((Tax::PrepImport::ErrorList{"Could not open Client Return: Gus Gray's Tax Return (1040)"}), errors);

    // Has to come before write(), because the record's file name decides where the return is put.
    // Left as they were, the names would still point into the source folder.
    clients.prepareForLocal(into);
    // The number comes from the file already lying in the target folder, as no other client of the
    // set has this name.
    EXPECT_EQ(into + "Eve Ely's Tax Return (1040)(2).qa6", clients.entries[0].client.getFileName());
    EXPECT_EQ(0, clients.entries[0].client.getCheckOutStatus());
    EXPECT_EQ("", clients.entries[0].client.getCheckOutOwner());
    {
        Tax::ClientListDataLocal list(into + "pr16client.dat");
        Tax::PrepReturnDataLocal returns(false);
        Tax::MasterDataLocal master(Tax::xstring((into + "pr16master.dat").c_str()), 2, "test", true);
        clients.write(list, returns, master, errors);
    }
    EXPECT_EQ(1u, errors.size()) << "the unreadable client is passed over without a second word";

    Tax::ClientListDataLocal list(into + "pr16client.dat");
    std::vector<ClientRec> listed;
    ASSERT_TRUE(list.accessAllClients(listed));
    ASSERT_EQ(1u, listed.size());
    EXPECT_EQ("Eve", listed.front().getFirstName());
    // The set remembers which of the target's statuses it used, so the test need not know their
    // IDs.
    EXPECT_EQ(clients.importedStatus, listed.front().getReturnStatusID());
    EXPECT_EQ(clients.notPaidStatus, listed.front().getPayStatusID());
    // Guards the comparison above: if no status had been found, both sides could be -1 and still
    // be equal.
    EXPECT_NE(-1, clients.importedStatus);
    EXPECT_EQ("eve's return", platform::ReadWholeFile(listed.front().getFileName()).value_or(""));
    EXPECT_EQ("someone else", platform::ReadWholeFile(into + "Eve Ely's Tax Return (1040).qa6").value_or(""));
    Tax::MasterDataLocal master(Tax::xstring((into + "pr16master.dat").c_str()), 1, "test", true);
    std::vector<Tax::ClientAttachmentRec> attachments;
    // Asked for under the new path. Finding the list here shows that it followed the rename
    // instead of staying filed under the source path.
    master.GetClientAttachmentList(listed.front().getFileName(), attachments);
    ASSERT_EQ(1u, attachments.size());
    EXPECT_EQ("w2.pdf", attachments.front().FileName);
}

TEST_F(PracticeMove, LocalToOnlineCarriesMasterFormsTheOnlinePracticeHasNoneOf)
{
    SeedOnline();
    const std::string folder = LocalPractice("formsource");
    {
        Tax::MasterFormsLocal local(Tax::xstring((folder + "pr16master.dat").c_str()), 2, "test", true);
        // Both types get the same kinds of entries locally, so any difference in the result comes
        // from what the online side already had.
        for (const int type : {k1040, k1120S}) {
            const std::string name = type == k1040 ? "1040" : "1120S";
            ASSERT_TRUE(local.SaveMasterModuleData(type, B("module " + name), B("map " + name)));
            ASSERT_TRUE(local.SaveMasterFormData(type, kLetter, B("letter " + name), B("letter map")));
        }
        Tax::MasterFormsFlags reviewed;
        // A flag set at the source alone, to see whether the move copies the source's flags or
        // writes its own.
        reviewed.ReviewMasterForms = true;
        ASSERT_TRUE(local.SaveMasterFormsFlags(k1040, reviewed));
    }
    // The online practice already set its 1120S forms up.
    Tax::MasterFormsRemote online(session, "2016", 2, "test");
    // This store stays open across the move and is read again afterwards, so the checks also cover
    // that it sees what the move wrote through its own store.
    ASSERT_TRUE(online.SaveMasterModuleData(k1120S, B("online module"), B("online map")));
    Tax::MasterFormsFlags onlineFlags;
    onlineFlags.ReviewMasterForms = true;
    ASSERT_TRUE(online.SaveMasterFormsFlags(k1120S, onlineFlags));

    MoveFormHost host;
    std::vector<std::string> steps;
    const Tax::PrepImport::ErrorList errors = Tax::PrepImport::doLocalToOnline(session, folder, FormSteps(steps), &host);
    EXPECT_TRUE(errors.empty()) << (errors.empty() ? "" : errors.front());

    const StoredForms carried = Read(online, k1040);
    EXPECT_EQ("module 1040|map 1040", carried.module);
    EXPECT_EQ("letter 1040|letter map", carried.letter);
    ASSERT_TRUE(carried.hasFlags);
    EXPECT_TRUE(carried.flags.ImportMasterForms);
    EXPECT_FALSE(carried.flags.ReviewMasterForms) << "the local review flag does not travel";
    const StoredForms kept = Read(online, k1120S);
    EXPECT_EQ("online module|online map", kept.module);
    // The local practice had a letter for the 1120S and the online one has none, yet it is not
    // filled in. A type is carried as a whole or left alone, never merged form by form.
    EXPECT_EQ("", kept.letter);
    EXPECT_EQ(onlineFlags, kept.flags);
    // The source read, the target read and the write, one type each.
    EXPECT_EQ((std::vector<std::string>{"get 0/1", "get 1/1", "get 0/1", "get 1/1", "import 0/1", "import 1/1"}),
              steps);
    EXPECT_TRUE(host.switches.empty()) << "the program is on the 1040 already";
    EXPECT_EQ((std::vector<std::string>{"1:module 1040|map 1040"}), host.refreshed)
        << "the written type is refreshed through the online store written";
}

TEST_F(PracticeMove, OnlineToLocalCarriesMasterFormsTheFolderHasNoneOf)
{
    SeedOnline();
    {
        Tax::MasterFormsRemote online(session, "2016", 2, "test");
        // The 1040 gets a letter but no invoice, which lets the test tell a form that was carried
        // from one that was never there.
        ASSERT_TRUE(online.SaveMasterModuleData(k1040, B("module 1040"), B("map 1040")));
        ASSERT_TRUE(online.SaveMasterFormData(k1040, kLetter, B("letter 1040"), B("letter map")));
        ASSERT_TRUE(online.SaveMasterModuleData(k1120S, B("module 1120S"), B("map 1120S")));
    }
    const std::string target = TestSupport::MakeTempDir("formtarget").string() + "/";
    // The folder's 1120S has flags and nothing else. Flags alone are enough to count as set up, so
    // the online module data of that type must not arrive.
    Tax::MasterFormsFlags folderFlags;
    folderFlags.MasterChargeByFormWarning = false;
    {
        // The folder's practice already set its 1120S forms up.
        Tax::MasterFormsLocal local(Tax::xstring((target + "pr16master.dat").c_str()), 2, "test", true);
        ASSERT_TRUE(local.SaveMasterFormsFlags(k1120S, folderFlags));
    }

    MoveFormHost host;
    // Starts the program on the type that is not written, so the move has to switch to the 1040
    // before the refresh. In the opposite direction above, no switch was needed.
    host.current = k1120S;
    std::vector<std::string> steps;
    const Tax::PrepImport::ErrorList errors = Tax::PrepImport::doOnlineToLocal(session, target, FormSteps(steps), &host);
    EXPECT_TRUE(errors.empty()) << (errors.empty() ? "" : errors.front());

    // Opened after the move has ended, so these reads show what reached the disk and not what an
    // open store still held.
    Tax::MasterFormsLocal local(Tax::xstring((target + "pr16master.dat").c_str()), 1, "test", true);
    const StoredForms carried = Read(local, k1040);
    EXPECT_EQ("module 1040|map 1040", carried.module);
    EXPECT_EQ("letter 1040|letter map", carried.letter);
    Bytes data;
    Bytes map;
    EXPECT_FALSE(local.GetMasterFormData(k1040, kInvoice, data, map)) << "a form the practice never had";
    ASSERT_TRUE(carried.hasFlags);
    EXPECT_TRUE(carried.flags.ImportMasterForms);
    const StoredForms kept = Read(local, k1120S);
    // The online practice does have module data for the 1120S. Its absence here proves that the
    // type was passed over and not just that its flags were kept.
    EXPECT_EQ("", kept.module);
    EXPECT_EQ(folderFlags, kept.flags);
    EXPECT_EQ((std::vector<std::string>{"get 0/1", "get 1/1", "get 0/1", "get 1/1", "import 0/1", "import 1/1"}),
              steps);
    EXPECT_EQ((std::vector<int>{k1040}), host.switches) << "each written type is switched to";
    EXPECT_EQ((std::vector<std::string>{"1:module 1040|map 1040"}), host.refreshed)
        << "the refresh reads the forms just written through the master file the move holds open";
}

}  // namespace

namespace {

// The default statuses of an online practice: a list the service says is
// empty (Code 5) gets them; a list it does not give is not taken for empty,
// so nothing is added over the practice's own statuses.
class OnlineDefaultStatuses : public PrepDataTest::OnlinePracticeFolder {
protected:
    // Counts the requests made and not the statuses stored, because the test has to show that
    // nothing was even sent when a list could not be read.
    std::size_t Added(const char* endpoint)
    {
        std::size_t count = 0;
        for (const TestSupport::PracticeCall& call : service.Calls())
            if (call.endpoint == endpoint) ++count;
        return count;
    }
};

TEST_F(OnlineDefaultStatuses, EmptyListsGetTheDefaultsUnreadableOnesNone)
{
    // Nothing was seeded, so both lists are empty and the service says so. That is the one answer
    // on which the defaults are added.
    Tax::MasterDataRemote store(session, "2016", 2, "test");
    EXPECT_TRUE(Tax::PrepImport::addDefaultStatuses(store));
    EXPECT_EQ(Added("Firm/AddReturnStatus"), 11u);
    EXPECT_EQ(Added("Firm/AddPayStatus"), 3u);

    // Resets the count, so the zeros expected at the end are not hidden by the 14 requests of the
    // first part.
    service.ClearCalls();
    // The lists really are empty again. What differs from the first part is just the service's
    // answer, so an attempt to add would be a decision made without knowing the list.
    service.WithData("2016", [](auto& data) {
        data.returnStatuses.clear();
        data.payStatuses.clear();
    });
    TestSupport::PracticeFault down;
    down.kind = TestSupport::PracticeFault::Code;
    // Any code other than the one for an empty list would do here; what counts is that it does not
    // say "empty".
    down.code = 7;
    // The fault stays in place for every call, so asking a second time cannot get past it.
    service.FailAlways("Firm/GetReturnStatusList", down);
    service.FailAlways("Firm/GetPayStatusList", down);
    EXPECT_FALSE(Tax::PrepImport::addDefaultStatuses(store));
    EXPECT_EQ(Added("Firm/AddReturnStatus"), 0u) << "a list that was not read is not an empty one";
    EXPECT_EQ(Added("Firm/AddPayStatus"), 0u);
}

}  // namespace
