// The practice's move between local files and the online practice, against
// the fake practice service over real folders: return file names in the
// target folder, check-outs cleared, the target's default statuses and
// preparer, a missing return listed and not created.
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
#include "tests/prepdata/support/OnlinePracticeFolder.h"

namespace {

using Tax::ClientRec;
using Tax::PrepImport::LocalReturnFileName;

std::string Base64(const std::string& bytes)
{
    Tax::CBase64Coder coder;
    coder.EncodeBytes(reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size());
    return std::string(coder.GetEncoded(), coder.GetEncodedLength());
}

ClientRec Client(const std::string& first, const std::string& last, int type = 1)
{
    ClientRec record;
    record.setFirstName(first);
    record.setLastName(last);
    record.setReturnType(type);
    return record;
}

class LocalNames : public ::testing::Test {
protected:
    void SetUp() override { dir = TestSupport::MakeTempDir("localnames").string() + "/"; }
    std::string dir;
};

TEST_F(LocalNames, SameTitlesAndFilesOnDiskMoveOnByNumber)
{
    std::set<std::string> taken;
    const ClientRec ann = Client("Ann", "Adams");
    EXPECT_EQ(dir + "Ann Adams's Tax Return (1040).qa6", LocalReturnFileName(dir, ann, taken));
    EXPECT_EQ(dir + "Ann Adams's Tax Return (1040)(2).qa6", LocalReturnFileName(dir, ann, taken));
    // A file of the plain name already in the folder is never overwritten.
    std::set<std::string> fresh;
    std::ofstream(dir + "Bob Baker's Tax Return (1040).qa6") << "kept";
    const ClientRec bob = Client("Bob", "Baker");
    EXPECT_EQ(dir + "Bob Baker's Tax Return (1040)(2).qa6", LocalReturnFileName(dir, bob, fresh));
    EXPECT_EQ(dir + "Bob Baker's Tax Return (1040)(3).qa6", LocalReturnFileName(dir, bob, fresh));
    // Another return type is another name.
    EXPECT_EQ(dir + "Ann Adams's Tax Return (1041).qe6", LocalReturnFileName(dir, Client("Ann", "Adams", 5), taken));
}

TEST_F(LocalNames, NamesStayInTheFolderAndUniqueAfterTheCut)
{
    std::set<std::string> taken;
    const std::string name = LocalReturnFileName(dir, Client("../../etc", "x/y\n"), taken);
    EXPECT_EQ(dir, name.substr(0, dir.size()));
    EXPECT_EQ(std::string::npos, name.find('/', dir.size()));
    EXPECT_EQ(std::string::npos, name.find('\n'));

    // Two long names that differ only past the cut stay two files, each
    // within the record's 260 characters with its number and extension.
    const std::string longName(300, 'L');
    std::set<std::string> names;
    for (const char* tail : {"A", "B", "C"}) {
        const std::string path = LocalReturnFileName(dir, Client("Ann", longName + tail), taken);
        ASSERT_FALSE(path.empty());
        EXPECT_LE(path.size(), ClientRec::kFileNameLimit);
        EXPECT_EQ(".qa6", path.substr(path.size() - 4));
        ClientRec stored;
        stored.setFileName(path);
        EXPECT_EQ(path, stored.getFileName());
        names.insert(path);
    }
    EXPECT_EQ(3u, names.size());
    // A cut never splits a character.
    const std::string accented = LocalReturnFileName(dir, Client("Zoë", std::string(130, 'e') + "éééééé"), taken);
    EXPECT_TRUE(accented.size() <= ClientRec::kFileNameLimit);
    EXPECT_NE(std::string::npos, accented.find(".qa6"));
    // A folder that leaves no room gives no name.
    EXPECT_TRUE(LocalReturnFileName(std::string(258, 'd'), Client("A", "B"), taken).empty());
}

class PracticeMove : public PrepDataTest::OnlinePracticeFolder {
protected:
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
            for (int id : {41, 42}) {
                ClientRec record = Client("Ann", "Adams");
                record.setFileName("Online Storage - Client ID " + std::to_string(id));
                record.setCheckOutStatus(1);
                record.setCheckOutPreparerID(kMe);
                Json::Value object(Json::objectValue);
                record.writeJson(object);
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
    ASSERT_EQ(11u, statuses.size());
    std::vector<Tax::PreparerRec> preparers;
    ASSERT_TRUE(master.GetPreparerList(preparers));
    ASSERT_EQ(1u, preparers.size());
    EXPECT_EQ("Preparer, Pat", preparers.front().FullName);
    Tax::FirmRec firm;
    ASSERT_TRUE(master.GetFirm(firm));
    EXPECT_EQ("AB-1234-5678", firm.PracticeID);
    for (const ClientRec& client : clients) {
        EXPECT_EQ(0, client.getCheckOutStatus());
        EXPECT_EQ(-1, client.getCheckOutPreparerID());
        EXPECT_EQ(statuses[1].ReturnStatusID, client.getReturnStatusID());  // "Imported"
        EXPECT_EQ(preparers.front().PreparerID, client.getPreparerID());
    }
}

TEST_F(PracticeMove, LocalToOnlineListsAMissingReturnAndCreatesTheOthersCheckedIn)
{
    SeedOnline();
    service.WithData("2016", [](auto& data) {
        data.clients.clear();
        data.returns.clear();
    });
    const std::string folder = TestSupport::MakeTempDir("movesource").string() + "/";
    {
        Tax::MasterDataLocal master(Tax::xstring((folder + "pr16master.dat").c_str()), 2, "test", true);
        Tax::PrepImport::addDefaultStatuses(master);
        ASSERT_TRUE(master.SaveMasterPrefs(Tax::MasterPrefsRec{}));
    }
    Tax::ClientListDataLocal list(folder + "pr16client.dat");
    ClientRec held = Client("Carl", "Cole");
    held.setFileName(folder + "Carl.qa6");
    held.setCheckOutStatus(1);
    held.setCheckOutOwner("someone@elsewhere");
    held.setCheckOutPreparerID(3);
    ASSERT_TRUE(list.insertClient(held));
    ASSERT_TRUE(platform::WriteFileAtomically(folder + "Carl.qa6", "carl's return"));
    ClientRec lost = Client("Dora", "Dunn");
    lost.setFileName(folder + "Dora.qa6");
    ASSERT_TRUE(list.insertClient(lost));

    // Each stage counts its own clients: two read, one of them saved.
    using Tax::PrepImport::TransferStage;
    std::vector<std::string> steps;
    const Tax::PrepImport::ErrorList errors = Tax::PrepImport::doLocalToOnline(
        session, folder, [&](TransferStage stage, std::size_t done, std::size_t total) {
            steps.push_back(std::string(stage == TransferStage::GettingClients ? "get " : "save ") +
                            std::to_string(done) + "/" + std::to_string(total));
        });
    EXPECT_EQ((std::vector<std::string>{"get 0/2", "get 1/2", "get 2/2", "save 0/1", "save 1/1"}), steps);
    ASSERT_EQ(1u, errors.size()) << errors.front() << " / " << errors.back();
    EXPECT_EQ("Could not open Client Return: Dora Dunn's Tax Return (1040)", errors.front());

    service.WithData("2016", [&](auto& data) {
        ASSERT_EQ(1u, data.clients.size());
        const Json::Value& carl = data.clients.begin()->second;
        EXPECT_EQ("Carl", carl["FirstName"].asString());
        EXPECT_EQ(0, carl["CheckOutStatus"].asInt());
        EXPECT_EQ(-1, carl["CheckOutPreparerID"].asInt());
        EXPECT_EQ(kMe, carl["PreparerID"].asInt());
        EXPECT_EQ(Base64("carl's return"), data.returns[data.clients.begin()->first]);
        EXPECT_EQ(14u, data.returnStatuses.size() + data.payStatuses.size());
    });
}

}  // namespace
