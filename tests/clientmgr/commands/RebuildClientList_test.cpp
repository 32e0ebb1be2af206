// The rebuild over a real client data folder: returns found in name order
// and only directly in the folder, a return that will not open left out and
// named, duplicates per type, and the new list written whole over the old
// one, also over a damaged list, or not at all.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <string>
#include <vector>
#include <algorithm>
#include <csignal>
#include <sys/resource.h>
#include <unistd.h>

#include "clientmgr/commands/RebuildClientList.h"
#include "modules/product/ProductInfo.h"
#include "practice/records/ClientRec.h"
#include "prepdata/clients/ClientListDataLocal.h"
#include "tests/prepdata/support/PrepDataTest.h"

namespace {

namespace fs = std::filesystem;

// A "return" is a file whose text is its taxpayer number; "damaged" will
// not open.
class FolderReturns final : public ClientMgr::IRebuildReturns {
public:
    // Type 6 is the 990, so a .qx6 file in the folder must be passed over without being opened.
    bool IsTypeInstalled(int returnType) override { return returnType != 6; }
    bool OpenReturn(const std::string& path) override
    {
        std::ifstream in(path);
        std::getline(in, number_);
        open_ = path;
        // Recorded before the answer is known, so `opened` holds each attempt, the damaged files
        // included.
        opened.push_back(fs::path(path).filename().string());
        return number_ != "damaged";
    }
    std::string TaxpayerNumber() override { return number_; }
    // The answer says whether anything was copied, and the rebuild saves the return only on true.
    // TransferInvoiceNumber gives no answer, so there the option alone is enough for a save.
    bool TransferMasterForms(int) override
    {
        ++masterForms;
        return mastersExist;
    }
    void TransferInvoiceNumber() override { ++invoices; }
    bool SaveReturn() override
    {
        saved.push_back(fs::path(open_).filename().string());
        return true;
    }
    // The last name is the file's stem, so "Amy.qa6" is listed as "Amy" and the tests can tell
    // clients by their files. The type comes from the file name, through the program's own
    // function.
    Tax::ClientRec FillClientRec() override
    {
        Tax::ClientRec record;
        record.setFileName(open_);
        record.setEinSsn(number_);
        record.setLastName(fs::path(open_).stem().string());
        record.setReturnType(Tax::ReturnTypeFromFileName(Tax::xstring(open_)));
        return record;
    }
    bool TransferAttachments(const std::string& path) override
    {
        handedOver.push_back(fs::path(path).filename().string());
        return true;
    }
    // SaveReturn and FillClientRec read open_, so they have to run before the return is closed;
    // afterwards they would record an empty name.
    void CloseReturn() override { open_.clear(); }

    std::vector<std::string> opened;
    // The returns whose attachment list went to their client.
    std::vector<std::string> handedOver;
    std::vector<std::string> saved;
    int masterForms = 0;
    int invoices = 0;
    bool mastersExist = false;

private:
    std::string open_;
    std::string number_;
};

class RebuildClientList : public PrepDataTest::PrepDataFolder {
protected:
    // The newline added here is taken off again by getline in OpenReturn. A subfolder in the name
    // must already exist.
    void Write(const std::string& name, const std::string& text)
    {
        std::ofstream(dir / name) << text << "\n";
    }
    // The list file's bytes as they are on disk.
    std::string ListBytes() const
    {
        std::ifstream in(dir / Tax::ClientListDataLocal::kListFileName, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    }
    std::vector<std::string> ListedNames()
    {
        // A new store reads the list back from the folder, and the sort keeps the comparison
        // independent of the order in which clients are stored.
        Tax::ClientListDataLocal store;
        std::vector<Tax::ClientRec> clients;
        EXPECT_TRUE(store.accessAllClients(clients));
        std::vector<std::string> names;
        for (const Tax::ClientRec& client : clients) names.push_back(client.getLastName());
        std::sort(names.begin(), names.end());
        return names;
    }
    // Runs a whole rebuild: Step until Done, then Finish, the one call that is handed the store to
    // write. The duplicate messages are read after that and replace whatever the vector held.
    std::string Rebuild(ClientMgr::RebuildOptions options, FolderReturns& returns,
                        std::vector<std::string>* duplicates = nullptr)
    {
        ClientMgr::ClientListRebuild rebuild(dir.string() + "/", options, returns);
        while (!rebuild.Done()) rebuild.Step();
        Tax::ClientListDataLocal store;
        const bool written = rebuild.Finish(store);
        if (duplicates != nullptr) *duplicates = rebuild.DuplicateMessages();
        return rebuild.SummaryText(written);
    }
};

TEST_F(RebuildClientList, ReturnsOfEachInstalledTypeInNameOrderBecomeTheWholeList)
{
    // An old list with a client whose return is gone.
    {
        // Gone.qa6 is entered in the list but no such file is written, so the rebuilt list has to
        // lose it.
        Tax::ClientListDataLocal store;
        Tax::ClientRec gone;
        gone.setFileName((dir / "Gone.qa6").string());
        gone.setLastName("Gone");
        ASSERT_TRUE(store.insertClient(gone));
    }
    Write("Zed.qa6", "111-11-1111");
    Write("Amy.qa6", "222-22-2222");
    Write("Corp.qs6", "12-3456789");
    Write("Charity.qx6", "98-7654321");  // 990 not installed
    // Neither a file with the extension .qa5 nor the one in the subfolder below may be opened.
    Write("Last year.qa5", "333-33-3333");
    fs::create_directories(dir / "sub");
    Write("sub/Deep.qa6", "444-44-4444");

    FolderReturns returns;
    EXPECT_EQ(Rebuild({}, returns), ClientMgr::ClientListRebuild::kRebuiltText);
    // 1040s first, each type's files in name order; 1120S after 1120's none.
    EXPECT_EQ(returns.opened, (std::vector<std::string>{"Amy.qa6", "Zed.qa6", "Corp.qs6"}));
    EXPECT_EQ(ListedNames(), (std::vector<std::string>{"Amy", "Corp", "Zed"}));
    EXPECT_TRUE(returns.saved.empty()) << "no option: nothing is saved";
    EXPECT_EQ(returns.handedOver, returns.opened) << "each client gets its return's attachment list";
}

TEST_F(RebuildClientList, AReturnThatWillNotOpenIsLeftOutAndNamed)
{
    Write("Amy.qa6", "222-22-2222");
    Write("Broken.qa6", "damaged");
    FolderReturns returns;
    const std::string summary = Rebuild({}, returns);
    EXPECT_EQ(ListedNames(), (std::vector<std::string>{"Amy"}));
    EXPECT_EQ(returns.handedOver, std::vector<std::string>{"Amy.qa6"}) << "no list for a return never opened";
    // rfind from position 0 can match only at the very beginning, so this asks that the summary
    // starts with the rebuilt text; the skipped part may stand anywhere in it.
    EXPECT_EQ(summary.rfind(ClientMgr::ClientListRebuild::kRebuiltText, 0), 0u) << summary;
    EXPECT_NE(summary.find(ClientMgr::ClientListRebuild::kSkippedText), std::string::npos) << summary;
    EXPECT_NE(summary.find((dir / "Broken.qa6").string()), std::string::npos) << summary;
}

TEST_F(RebuildClientList, ADamagedListIsReplacedByTheRebuiltOne)
{
    Write("Amy.qa6", "222-22-2222");
    {
        std::ofstream list(dir / Tax::ClientListDataLocal::kListFileName, std::ios::binary);
        list << std::string(20, '\x7f') << "not a client list";
    }
    {
        Tax::ClientListDataLocal store;
        std::vector<Tax::ClientRec> clients;
        EXPECT_FALSE(store.accessAllClients(clients)) << "the list is damaged before the rebuild";
    }
    FolderReturns returns;
    EXPECT_EQ(Rebuild({}, returns), ClientMgr::ClientListRebuild::kRebuiltText);
    EXPECT_EQ(ListedNames(), (std::vector<std::string>{"Amy"}));
}

TEST_F(RebuildClientList, AnEmptyFolderGivesAnEmptyList)
{
    FolderReturns returns;
    EXPECT_EQ(Rebuild({}, returns), ClientMgr::ClientListRebuild::kRebuiltText);
    EXPECT_TRUE(ListedNames().empty());
    // An empty result is still written: the list file has to exist, not merely read as no clients.
    EXPECT_TRUE(fs::exists(dir / Tax::ClientListDataLocal::kListFileName));
}

TEST_F(RebuildClientList, RepeatedNumbersAreReportedOncePerTypeOnlyWithTheOption)
{
    // Three returns share this number and give one message, not one for each repeat.
    Write("A.qa6", "111-11-1111");
    Write("B.qa6", "111-11-1111");
    Write("C.qa6", "111-11-1111");
    Write("D.qs6", "12-3456789");
    Write("E.qc6", "12-3456789");  // another type: not a repeat
    FolderReturns returns;
    std::vector<std::string> duplicates;
    // The three options are, in order: copy the master forms, check for duplicates, copy the
    // invoice number.
    Rebuild({false, true, false}, returns, &duplicates);
    EXPECT_EQ(duplicates, (std::vector<std::string>{ClientMgr::ClientListRebuild::kDuplicateSsnText}));

    Write("F.qs6", "12-3456789");
    // F repeats D's number within the same type, so a second message joins the one for the 1040s.
    // The size is asserted because the next check reads element 1.
    Rebuild({false, true, false}, returns, &duplicates);
    ASSERT_EQ(duplicates.size(), 2u);
    EXPECT_NE(duplicates[1].find("Multiple 1120S returns"), std::string::npos) << duplicates[1];

    Rebuild({}, returns, &duplicates);
    EXPECT_TRUE(duplicates.empty()) << "no check without the option";
}

TEST_F(RebuildClientList, AReturnIsSavedOnlyWhenSomethingWasCopiedIntoIt)
{
    Write("A.qa6", "111-11-1111");
    FolderReturns returns;
    Rebuild({true, false, false}, returns);
    EXPECT_EQ(returns.masterForms, 1);
    EXPECT_TRUE(returns.saved.empty()) << "master forms that do not exist change nothing";
    returns.mastersExist = true;
    Rebuild({true, false, false}, returns);
    EXPECT_EQ(returns.saved, (std::vector<std::string>{"A.qa6"}));
    returns.mastersExist = false;
    // `returns` is used again and its vectors keep growing, so without this the "A.qa6" of the
    // rebuild before would still be counted.
    returns.saved.clear();
    Rebuild({false, false, true}, returns);
    EXPECT_EQ(returns.invoices, 1);
    EXPECT_EQ(returns.saved, (std::vector<std::string>{"A.qa6"})) << "the invoice number always saves";
}

// For the object's life no file may grow past `bytes`: a disk that takes no
// more, which refuses the superuser as well. SIGXFSZ is ignored, so the
// write that would pass the limit fails with EFBIG instead.
class FileSizeLimit {
public:
    explicit FileSizeLimit(rlim_t bytes)
    {
        ::getrlimit(RLIMIT_FSIZE, &old_);
        // This has to come before the limit is lowered: by default SIGXFSZ ends the process.
        previous_ = std::signal(SIGXFSZ, SIG_IGN);
        // The hard limit keeps its old value, because a process without privileges can lower it
        // but not raise it again, and the destructor could then not restore what was there.
        const rlimit limit{bytes, old_.rlim_max};
        set_ = ::setrlimit(RLIMIT_FSIZE, &limit) == 0;
    }
    ~FileSizeLimit()
    {
        ::setrlimit(RLIMIT_FSIZE, &old_);
        // The limit is lifted first, so no write can meet it once the signal has its old handling
        // back.
        std::signal(SIGXFSZ, previous_);
    }
    // A copy would restore the limit and the handler a second time, at the end of some other
    // scope.
    FileSizeLimit(const FileSizeLimit&) = delete;
    FileSizeLimit& operator=(const FileSizeLimit&) = delete;
    bool Set() const { return set_; }

private:
    rlimit old_{};
    void (*previous_)(int) = SIG_DFL;
    bool set_ = false;
};

TEST_F(RebuildClientList, AListThatCannotBeWrittenIsKeptAndTheUserIsToldSo)
{
    Write("Amy.qa6", "222-22-2222");
    {
        Tax::ClientListDataLocal store;
        Tax::ClientRec old;
        old.setFileName((dir / "Old.qa6").string());
        old.setLastName("Old");
        ASSERT_TRUE(store.insertClient(old));
    }
    FolderReturns returns;
    // The steps all run before the limit is set, so Finish alone meets the full disk. The old
    // list's bytes are taken after the steps and before Finish.
    ClientMgr::ClientListRebuild rebuild(dir.string() + "/", {}, returns);
    while (!rebuild.Done()) rebuild.Step();
    const std::string before = ListBytes();
    // Starts as true, so the false expected below can come only from Finish.
    bool written = true;
    {
        // The new file beside the list cannot be written whole.
        const FileSizeLimit full(64);
        // The limit holds for the whole process, so the block is kept short. If this check fails
        // and leaves the test, the destructor still lifts it.
        ASSERT_TRUE(full.Set());
        Tax::ClientListDataLocal store;
        written = rebuild.Finish(store);
    }
    EXPECT_FALSE(written);
    EXPECT_EQ(rebuild.SummaryText(written), ClientMgr::ClientListRebuild::kNotWrittenText);
    EXPECT_EQ(ListBytes(), before) << "the old list is untouched";
    EXPECT_EQ(ListedNames(), (std::vector<std::string>{"Old"}));
    std::vector<std::string> left;
    // Looks for the list's stem anywhere in a name, so a temporary file named after the list would
    // show up as a second entry.
    for (const fs::directory_entry& entry : fs::directory_iterator(dir))
        if (entry.path().filename().string().find("pr16client") != std::string::npos)
            left.push_back(entry.path().filename().string());
    std::sort(left.begin(), left.end());
    EXPECT_EQ(left, (std::vector<std::string>{"pr16client.dat"})) << "no half-written file is left";
}

}  // namespace
