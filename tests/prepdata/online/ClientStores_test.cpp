// The practice's clients kept online and the check-out of their returns:
// the online client list's requests and how it reconciles records with the
// returns checked out here, the check-out and check-in protocols against
// the fake practice service, and the check-out question over the local list
// (holder judged on a fresh read, written only while it is unchanged).
#include <gtest/gtest.h>
#include <json/json.h>

#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "foundation/crypto/Base64Coder.h"
#include "foundation/misc/Misc.h"
#include "online/prep/PrepApiClient.h"
#include "platform/core/FileOps.h"
#include "practice/records/ClientRec.h"
#include "practice/records/PreparerRecords.h"
#include "prepdata/clients/ClientListData.h"
#include "prepdata/clients/ClientListDataLocal.h"
#include "prepdata/online/CheckoutStatus.h"
#include "prepdata/online/ClientListDataRemote.h"
#include "prepdata/online/PrepReturnData.h"
#include "store/desktopdata/DesktopDataManager.h"
#include "tests/prepdata/support/OnlinePracticeFolder.h"
#include "tests/support/FakePracticeServer.h"
#include "tests/support/PromptScript.h"

namespace {

using namespace Tax;

using PrepDataTest::OnlinePracticeFolder;
constexpr int kMe = OnlinePracticeFolder::kMe;
constexpr int kFirm = OnlinePracticeFolder::kFirm;
constexpr int kOther = 11;

// A return file as the program writes it, holding one value and, when
// asked, an attachment-sized blob that does not compress.
std::string ReturnBytes(const std::filesystem::path& folder, const std::string& marker, std::size_t blobBytes = 0)
{
    // Builds a real store file, reads it back and deletes it. Callers get bytes that open as a
    // return, and no stray file is left in the folder the tests look at.
    const std::string path = (folder / ("made-" + marker + ".qa6")).string();
    DesktopDataManager store;
    EXPECT_EQ(1, store.Create(path));
    store.SetData("MARKER", xstring(marker.c_str()));
    if (blobBytes > 0) {
        std::vector<unsigned char> blob(blobBytes);
        // A fixed, nonzero start for a shift generator. The bytes are the same on each run and
        // look random, so compression cannot shrink them; from zero the generator would produce
        // nothing but zeros.
        std::uint32_t state = 2463534242u;
        for (unsigned char& byte : blob) {
            state ^= state << 13;
            state ^= state >> 17;
            state ^= state << 5;
            byte = static_cast<unsigned char>(state);
        }
        store.SetData("BLOB", blob);
    }
    EXPECT_EQ(1, store.Save());
    // Closed before the file is read and removed, so the store no longer holds it at that point.
    store.Close(true);
    std::string bytes = platform::ReadWholeFile(path).value_or("");
    std::filesystem::remove(path);
    return bytes;
}

// Code and message have defaults because a fault such as Unavailable needs neither of them.
TestSupport::PracticeFault Fault(TestSupport::PracticeFault::Kind kind, int code = 0, const std::string& message = {})
{
    TestSupport::PracticeFault fault;
    fault.kind = kind;
    fault.code = code;
    fault.message = message;
    return fault;
}

std::string Compact(const Json::Value& value)
{
    Json::StreamWriterBuilder builder;
    // Without indentation the writer puts everything on one line, so a list can be compared as
    // "[41,42]".
    builder["indentation"] = "";
    return Json::writeString(builder, value);
}

std::string Base64(const std::string& bytes)
{
    CBase64Coder coder;
    coder.EncodeBytes(reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size());
    return std::string(coder.GetEncoded(), coder.GetEncodedLength());
}

// Goes through ClientRec's own writer, so the service holds the same field names the client list
// reads back.
Json::Value ClientJson(int id, const std::string& first, const std::string& last)
{
    ClientRec record;
    record.setFileName(std::string("Online Storage - Client ID ") + std::to_string(id));
    record.setFirstName(first);
    record.setLastName(last);
    record.setReturnType(1);
    record.setPreparerID(kMe);
    // Must not be 0: a working copy whose return status is 0 is not accepted as sound, as the test
    // of the working copies shows.
    record.setReturnStatusID(1);
    record.setPayStatusID(1);
    Json::Value object(Json::objectValue);
    record.writeJson(object);
    return object;
}

class OnlineClients : public PrepDataTest::OnlinePracticeFolder {
protected:
    void SetUp() override
    {
        // Has to run first, since the service filled below belongs to the base fixture.
        OnlinePracticeFolder::SetUp();
        service.WithData("2016", [](auto& data) {
            PreparerRecordsJson(data);
            data.clients[41] = ClientJson(41, "Ann", "Adams");
            data.clients[42] = ClientJson(42, "Bob", "Baker");
        });
    }

    // Static, because the lambda in SetUp captures nothing and so has no object to call it on.
    static void PreparerRecordsJson(TestSupport::FakePracticeServer::YearData& data)
    {
        Json::Value other(Json::objectValue);
        other["PreparerID"] = kOther;
        other["FirstName"] = "Olga";
        other["LastName"] = "Other";
        data.preparers[kOther] = other;
    }

    std::string Folder() const { return dir.string() + "/"; }
    // The working copy's path is the online key plus folder and extension. For client 42 it ends
    // in "Online Storage - Client ID 42.qa6", from which the number can be read again.
    std::string LocalPath(int id) const
    {
        return Folder() + "Online Storage - Client ID " + std::to_string(id) + ".qa6";
    }
    // Reads the fake's data directly and not through a client list, which might answer from the
    // copy checked out here. Asking for an unknown ID would add an empty entry to the map.
    ClientRec Server(int id)
    {
        ClientRec record;
        service.WithData("2016", [&](auto& data) { record.readJson(data.clients[id]); });
        return record;
    }
    // Marks the hold in both places the fake keeps it: the fields of the client record and its own
    // table of checked-out returns.
    void HoldOnService(int id, int preparer)
    {
        service.WithData("2016", [&](auto& data) {
            data.clients[id]["CheckOutStatus"] = 1;
            data.clients[id]["CheckOutPreparerID"] = preparer;
            data.checkedOut[id] = preparer;
        });
    }
    void StoreReturn(int id, const std::string& bytes)
    {
        service.WithData("2016", [&](auto& data) { data.returns[id] = Base64(bytes); });
    }
    // Makes a new list object on each call, so a check does not depend on what an earlier object
    // had read.
    ClientListDataLocal CheckedOutList() const { return ClientListDataLocal(ClientListDataLocal::ListFile::CheckedOut); }
    // The keys of the returns checked out here (deleted entries left out).
    std::vector<std::string> CheckedOutKeys() const
    {
        std::vector<ClientRec> clients;
        EXPECT_TRUE(CheckedOutList().accessAllClients(clients));
        std::vector<std::string> keys;
        for (const ClientRec& client : clients)
            keys.push_back(client.getFileName());
        return keys;
    }
};

TEST_F(OnlineClients, RequestsCarryIdsAsNumbersAndEmptyFiltersAsNull)
{
    ClientListDataRemote store(session, "2016", "Test");
    ClientRec record;
    ASSERT_TRUE(store.accessSingleClient("Online Storage - Client ID 42", record));
    TestSupport::PracticeCall call = service.LastCall();
    EXPECT_EQ("Client/GetClient", call.endpoint);
    // The key's text is cut down to its number for the request, 42 here, and the next line makes
    // sure it is sent as a number and not as a string.
    EXPECT_EQ(42, call.body["ClientID"].asInt());
    EXPECT_TRUE(call.body["ClientID"].isInt());
    EXPECT_EQ(kMe, call.body["PreparerID"].asInt());
    EXPECT_EQ(kFirm, call.body["FirmID"].asInt());
    EXPECT_EQ("Baker", record.getLastName());
    EXPECT_EQ("Online Storage - Client ID 42", record.getFileName());

    ClientManagerQuery query;
    query.ownerPreparer = kMe;
    query.returnType = 1;
    // One client is named by its online key and the other by the path of its working copy. Both
    // forms have to end up as plain IDs in the request.
    query.clientKeys = {"Online Storage - Client ID 41", LocalPath(42)};
    std::vector<std::string> keys;
    ASSERT_TRUE(store.getClientIDsForClientManager(query, keys));
    call = service.LastCall();
    EXPECT_TRUE(call.body["Efin"].isNull());
    EXPECT_TRUE(call.body["ModifiedDate"].isNull());
    EXPECT_EQ("[41,42]", Compact(call.body["ClientIDList"]));
    EXPECT_EQ(kMe, call.body["OwnerPreparerID"].asInt());
    // The answer comes back as online keys for both, including the client that was asked for by
    // its path.
    EXPECT_EQ((std::vector<std::string>{"Online Storage - Client ID 41", "Online Storage - Client ID 42"}), keys);

    std::vector<ClientSummary> summaries;
    ASSERT_TRUE(store.getAllCheckedOutClients(summaries));
    call = service.LastCall();
    // Asked before the value, because reading a missing member also gives null. The field must be
    // sent, with null meaning every preparer.
    ASSERT_TRUE(call.body.isMember("PreparerID"));
    EXPECT_TRUE(call.body["PreparerID"].isNull());
    EXPECT_TRUE(call.body["SortAscending"].asBool());

    // An empty date means no lower limit and has to be sent as null, not as an empty string.
    std::string since;
    ASSERT_TRUE(store.getModifiedClientIDs(keys, since));
    call = service.LastCall();
    EXPECT_EQ("Preparer/GetClientIDsForClientManager2", call.endpoint);
    EXPECT_TRUE(call.body["ModifiedDate"].isNull());
    EXPECT_EQ(-1, call.body["OwnerPreparerID"].asInt());
    EXPECT_EQ("Client", call.body["SortColumn"].asString());
}

TEST_F(OnlineClients, CallsThatCannotNameAClientSendNothing)
{
    ClientListDataRemote store(session, "2016", "Test");
    ClientRec record;
    // A mark in the caller's record. It shows at the end that a refused call did not touch the
    // record.
    record.setLastName("Kept");
    std::vector<ClientSummary> summaries;
    ClientRec untitled;
    untitled.setFileName("Untitled");
    struct Case {
        const char* what;
        std::function<bool()> call;
    };
    const std::vector<Case> cases = {
        {"a key without the online prefix", [&] { return store.accessSingleClient("Adams.qa6", record); }},
        {"checked-out list of preparer 0", [&] { return store.getCheckedOutClients(0, summaries); }},
        {"an untitled return added", [&] { return store.insertClient(untitled); }},
        {"an untitled return updated", [&] { return store.updateClient(untitled); }},
    };
    for (const Case& c : cases) {
        // Cleared for each case, so a request is charged to the call that made it.
        service.ClearCalls();
        EXPECT_FALSE(c.call()) << c.what;
        EXPECT_EQ(0u, service.CallCount()) << c.what;
    }
    EXPECT_EQ("Kept", record.getLastName());

    // Without a preparer in the session the question cannot be asked. The default query is
    // otherwise valid, so the missing ID is what stops it.
    session.setSessionIds(kFirm, -1);
    std::vector<std::string> keys{"stale"};
    EXPECT_FALSE(store.getClientIDsForClientManager({}, keys));
    // Here the caller's list is emptied even though nothing was sent, so old keys cannot be taken
    // for an answer. accessAllClients behaves differently and leaves the caller's clients in place
    // on failure.
    EXPECT_TRUE(keys.empty());
    EXPECT_EQ(0u, service.CallCount());
}

TEST_F(OnlineClients, AddedClientIsKeyedByItsFetchedCopyAndAFailureIsLogged)
{
    // Fixes the ID the service gives next, so the file name expected below can be written down.
    service.SetNextId(142);
    ClientListDataRemote store(session, "2016", "Test | AddClient");
    ClientRec record;
    record.setFileName("Carter.qa6");
    record.setLastName("Carter");
    record.setReturnType(1);
    ASSERT_TRUE(store.insertClient(record));
    // The name the caller set, "Carter.qa6", is replaced by the path a fetched copy of client 142
    // would have.
    EXPECT_EQ(Folder() + "Online Storage - Client ID 142.qa6", record.getFileName());
    EXPECT_EQ("Carter", Server(142).getLastName());

    // The fault hits the add request itself. The log entry goes to another endpoint and still gets
    // through, which makes it the last call.
    service.Fail("Client/AddClient", Fault(TestSupport::PracticeFault::Code, 17, "Firm is full"));
    EXPECT_FALSE(store.insertClient(record));
    const TestSupport::PracticeCall log = service.LastCall();
    EXPECT_EQ("Application/AddDesktopLog", log.endpoint);
    EXPECT_EQ("AddClient Error Context", log.body["Entry"].asString());
    // The log names the text the store was created with, so an entry can be traced to the place in
    // the program that made the call.
    EXPECT_EQ("Test | AddClient", log.body["Source"].asString());
    EXPECT_EQ("Firm is full", log.body["AdditionalInfo"]["Error"].asString());
    EXPECT_EQ("17", log.body["AdditionalInfo"]["ErrorCode"].asString());
}

TEST_F(OnlineClients, FailedListLeavesTheCallersClients)
{
    ClientListDataRemote store(session, "2016", "Test");
    // Starts with one record of the caller's own, since a list that had been emptied or half
    // filled could not be told apart otherwise.
    std::vector<ClientRec> clients(1);
    clients[0].setLastName("Mine");
    service.Fail("Client/GetClientList", Fault(TestSupport::PracticeFault::Unavailable));
    EXPECT_FALSE(store.accessAllClients(clients));
    ASSERT_EQ(1u, clients.size());
    EXPECT_EQ("Mine", clients[0].getLastName());
    EXPECT_EQ(503, store.lastCode());

    // The fault was good for one call, so the same store now gets its answer and replaces the
    // caller's list.
    ASSERT_TRUE(store.accessAllClients(clients));
    ASSERT_EQ(2u, clients.size());
    EXPECT_EQ("Adams", clients[0].getLastName());
}

TEST_F(OnlineClients, WithoutReauthenticationARefusedSessionIsACodeNotASignIn)
{
    service.SetCheckTokens(true);
    // The last argument turns signing in again off. The refused session then has to surface as
    // code 401.
    ClientListDataRemote store(session, "2016", "Worker", false);
    std::vector<std::string> keys;
    EXPECT_FALSE(store.getClientIDsForClientManager({}, keys));
    EXPECT_EQ(401, store.lastCode());
    // A single call means there was neither a sign-in nor a second attempt.
    EXPECT_EQ(1u, service.CallCount());
}

// How a record read from the service meets the copy checked out here.
TEST_F(OnlineClients, RecordsCheckedOutHereAreReadFromTheirWorkingCopy)
{
    struct Case {
        const char* what;
        std::function<void(ClientRec&)> local;  // null: no local entry
        bool heldByMe;
        std::string expectedName;               // what the reader gets
        std::string expectedLocalName;          // the local entry afterwards ("" none)
    };
    const std::vector<Case> cases = {
        {"sound copy", [](ClientRec& r) { r.setLastName("Edited here"); }, true, "Edited here", "Edited here"},
        {"deleted copy", [](ClientRec& r) {
             r.setLastName("Edited here");
             r.setDeleteFlag(true);
         },
         true, "Baker", "Baker"},
        {"copy without a status", [](ClientRec& r) {
             r.setLastName("Edited here");
             r.setReturnStatusID(0);
         },
         true, "Baker", "Baker"},
        {"no copy", nullptr, true, "Baker", "Baker"},
        {"held by another preparer", nullptr, false, "Baker", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Each case starts without a local list, or the entry left by the case before would be met
        // instead.
        CheckedOutList().removeClientListFile();
        HoldOnService(42, c.heldByMe ? kMe : kOther);
        if (c.local) {
            // The local entry begins as the service's record and is then changed, so the cases
            // differ in nothing but the detail they name.
            ClientRec local = Server(42);
            local.setFileName(LocalPath(42));
            c.local(local);
            ASSERT_TRUE(CheckedOutList().insertClient(local));
        }
        ClientListDataRemote store(session, "2016", "Test");
        ClientRec record;
        ASSERT_TRUE(store.accessSingleClient("Online Storage - Client ID 42", record));
        EXPECT_EQ(c.expectedName, record.getLastName());
        // The caller gets the online key even when the contents came from the working copy, whose
        // own name is a path.
        EXPECT_EQ("Online Storage - Client ID 42", record.getFileName());
        ClientRec local;
        const bool present = CheckedOutList().accessSingleClient(LocalPath(42), local);
        EXPECT_EQ(!c.expectedLocalName.empty(), present);
        if (present) {
            EXPECT_EQ(c.expectedLocalName, local.getLastName());
            // An entry that was marked as deleted has to lose the mark when the service's record
            // takes its place.
            EXPECT_FALSE(local.getDeleteFlag());
        }
    }
}

class ReturnCheckOut : public OnlineClients {
protected:
    void SetUp() override
    {
        OnlineClients::SetUp();
        bytes = ReturnBytes(dir, "first");
        StoreReturn(42, bytes);
    }
    // Fetches the record through the list the program itself would choose for this practice, so
    // the tests start from what a user would have selected.
    ClientRec Listed(int id)
    {
        ClientRec record;
        EXPECT_TRUE(CreateClientListData("Test")->accessSingleClient("Online Storage - Client ID " + std::to_string(id),
                                                                    record));
        return record;
    }

    std::string bytes;
};

TEST_F(ReturnCheckOut, CheckOutFetchesTheReturnAndCheckInSendsItBack)
{
    service.WithData("2016", [](auto& data) {
        Json::Value scan(Json::objectValue);
        scan["Name"] = "W-2 scan";
        scan["FileName"] = "w2";
        scan["Extension"] = "png";
        data.attachments[42] = Json::Value(Json::arrayValue);
        data.attachments[42].append(scan);
    });
    PrepReturnDataRemote returns(&session, "2016", "Test", true);
    ClientRec record = Listed(42);
    ASSERT_TRUE(returns.checkOut(record, false));
    // A check-out changes the caller's record: from here on it names the working copy and no
    // longer the online key.
    EXPECT_EQ(LocalPath(42), record.getFileName());

    EXPECT_EQ(bytes, platform::ReadWholeFile(LocalPath(42)).value_or(""));
    EXPECT_EQ(1, Server(42).getCheckOutStatus());
    EXPECT_EQ(kMe, Server(42).getCheckOutPreparerID());
    ClientRec local;
    ASSERT_TRUE(CheckedOutList().accessSingleClient(LocalPath(42), local));
    EXPECT_EQ(std::vector<std::string>{LocalPath(42)}, CheckedOutKeys());

    // Already held: nothing is fetched again, even with the file gone.
    std::filesystem::remove(LocalPath(42));
    service.ClearCalls();
    // The record names a working copy that is in the local list, and that is enough to count as
    // held. The missing file is not noticed on this path.
    ASSERT_TRUE(returns.checkOut(record, false));
    EXPECT_EQ(0u, service.CallCount());
    // Forced: fetched again over what is here.
    ASSERT_TRUE(returns.checkOut(record, true));
    EXPECT_EQ(bytes, platform::ReadWholeFile(LocalPath(42)).value_or(""));

    // The attachment list came with it; while checked out it changes here.
    std::vector<ClientAttachmentRec> attachments;
    ASSERT_TRUE(returns.getAttachmentCache("Online Storage - Client ID 42", attachments));
    ASSERT_EQ(1u, attachments.size());
    EXPECT_EQ("W-2 scan", attachments[0].Name);
    attachments.push_back({"Receipt", "r1", "pdf"});
    ASSERT_TRUE(returns.setAttachmentCache("Online Storage - Client ID 42", attachments));
    // The service still has one attachment although the local list now has two. Changes travel
    // with a later check-in.
    service.WithData("2016", [](auto& data) { EXPECT_EQ(1u, data.attachments[42].size()); });

    // The working copy changes here; check-in keeping it checked out sends
    // record and return but leaves everything here.
    local.setLastName("Baker-Renamed");
    // Only the entry in the local list is renamed; the record handed to checkIn still has the old
    // name. The new name on the service below shows that the list's entry is what gets sent.
    ASSERT_TRUE(CheckedOutList().updateClient(local));
    const std::string edited = ReturnBytes(dir, "edited");
    ASSERT_TRUE(platform::WriteFileAtomically(LocalPath(42), edited));
    ASSERT_TRUE(returns.checkIn(record, true));
    EXPECT_EQ("Baker-Renamed", Server(42).getLastName());
    EXPECT_EQ(1, Server(42).getCheckOutStatus());
    EXPECT_TRUE(std::filesystem::exists(LocalPath(42)));
    EXPECT_EQ(std::vector<std::string>{LocalPath(42)}, CheckedOutKeys());
    service.WithData("2016", [&](auto& data) { EXPECT_EQ(Base64(edited), data.returns[42]); });

    // The final check-in sends everything first and then clears up: working copy, local entry and
    // the holder's mark are gone, and the service has both attachments.
    ASSERT_TRUE(returns.checkIn(record, false));
    EXPECT_FALSE(std::filesystem::exists(LocalPath(42)));
    EXPECT_TRUE(CheckedOutKeys().empty());
    EXPECT_EQ(0, Server(42).getCheckOutStatus());
    EXPECT_EQ(-1, Server(42).getCheckOutPreparerID());
    EXPECT_EQ("Baker-Renamed", Server(42).getLastName());
    service.WithData("2016", [](auto& data) {
        ASSERT_EQ(2u, data.attachments[42].size());
        EXPECT_EQ("Receipt", data.attachments[42][1]["Name"].asString());
    });
}

// What a failed step leaves, and what the user is told.
TEST_F(ReturnCheckOut, FailedStepsUndoTheirMarkAndSayWhy)
{
    // Taken before anything fails. The box shows this title when the fetched bytes turn out not to
    // be a return, and the online key when the fetch or its decoding already failed.
    const std::string title = Listed(42).getReturnTitle();
    struct Case {
        const char* what;
        std::function<void()> arrange;
        std::string message;  // "" no box
    };
    const std::vector<Case> cases = {
        {"the service has no return",
         [&] { service.WithData("2016", [](auto& data) { data.returns.erase(42); }); },
         "An error occurred while checking out Online Storage - Client ID 42: Server Error"},
        {"the service's bytes are no return", [&] { StoreReturn(42, std::string(200, 'x')); },
         "An error occurred while checking out " + title + ": Invalid return data"},
        {"the service's text is not Base64",
         [&] { service.WithData("2016", [](auto& data) { data.returns[42] = "not*base64"; }); },
         "An error occurred while checking out Online Storage - Client ID 42: Invalid return data"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A valid return with other contents than the one on the service, so a replaced file would
        // be noticed.
        const std::string kept = ReturnBytes(dir, "kept");
        ASSERT_TRUE(platform::WriteFileAtomically(LocalPath(42), kept));
        c.arrange();
        TestSupport::PromptScript prompts;
        prompts.Expect(c.message, platform::IDOK);
        PrepReturnDataRemote returns(&session, "2016", "Test", true);
        ClientRec record = Listed(42);
        EXPECT_FALSE(returns.checkOut(record, false));
        // The return is marked as checked out before it is fetched. When the fetch fails the mark
        // has to be taken back, or the return would stay held with nobody having it.
        EXPECT_EQ(0, Server(42).getCheckOutStatus());
        // The copy that was here is never replaced by what failed.
        EXPECT_EQ(kept, platform::ReadWholeFile(LocalPath(42)).value_or(""));
        ASSERT_EQ(1u, prompts.Prompts().size());
        EXPECT_EQ(c.message, prompts.Prompts()[0].text);
        // Puts the good return back, so the next case fails for its own reason and not for this
        // one's.
        StoreReturn(42, bytes);
    }

    // Without messages the same failure is silent (the strict prompt seam
    // fails the test on any box).
    service.WithData("2016", [](auto& data) { data.returns.erase(42); });
    PrepReturnDataRemote quiet(&session, "2016", "Test", false);
    ClientRec record = Listed(42);
    EXPECT_FALSE(quiet.checkOut(record, false));
}

// Return and attachments may reach the service's limit of 20 MB, more than
// any other reply once in Base64.
TEST_F(ReturnCheckOut, AReturnNearTheServicesLimitTravelsWhole)
{
    // The blob has 12 x 1,048,576 = 12,582,912 bytes. Base64 turns 3 bytes into 4, which gives
    // exactly 16,777,216 for the blob alone, and the rest of the file lifts the text above the 16
    // MB checked next.
    const std::string large = ReturnBytes(dir, "large", 12u << 20);
    ASSERT_GT(Base64(large).size(), std::size_t{16} << 20);
    StoreReturn(42, large);
    PrepReturnDataRemote returns(&session, "2016", "Test", true);
    ClientRec record = Listed(42);
    ASSERT_TRUE(returns.checkOut(record, false));
    EXPECT_EQ(large, platform::ReadWholeFile(LocalPath(42)).value_or(""));
}

TEST_F(ReturnCheckOut, AnotherPreparersReturnIsRefusedNamingTheHolder)
{
    HoldOnService(42, kOther);
    PrepReturnDataRemote returns(&session, "2016", "Test", true);
    ClientRec record = Listed(42);
    {
        // The script lives in this block only, so the check-in further down runs without an
        // expected box.
        TestSupport::PromptScript prompts;
        prompts.Expect("is currently checked out to:\r\n\r\nOlga Other\r\n\r\nYou will not be able to check out this "
                       "return until it is checked in by Olga Other.",
                       platform::IDOK);
        EXPECT_FALSE(returns.checkOut(record, false));
    }
    // The refusal changes nothing on the service: the other preparer is still the holder, and no
    // working copy was written here.
    EXPECT_EQ(kOther, Server(42).getCheckOutPreparerID());
    EXPECT_FALSE(std::filesystem::exists(LocalPath(42)));

    // Checking in a return someone else holds asks nothing and sends nothing.
    service.ClearCalls();
    EXPECT_FALSE(returns.checkIn(record, false));
    EXPECT_EQ(0u, service.CallCount());
}

TEST_F(ReturnCheckOut, ACheckInThatCannotSendPutsTheWorkingCopyBack)
{
    PrepReturnDataRemote returns(&session, "2016", "Test", true);
    ClientRec record = Listed(42);
    ASSERT_TRUE(returns.checkOut(record, false));
    // Lets the check-in get as far as sending the return and fail there, when the working copy is
    // already being handed back.
    service.Fail("Client/SaveClientReturn", Fault(TestSupport::PracticeFault::Code, 9, "Too large"));
    TestSupport::PromptScript prompts;
    prompts.Expect(std::string("checking in ") + LocalPath(42) + ": " + PrepReturnData::kUploadFailed, platform::IDOK);
    EXPECT_FALSE(returns.checkIn(record, false));
    // The entry is listed again, the file is there and the service still shows the return as held.
    // The user can go on working or try the check-in later.
    EXPECT_EQ(std::vector<std::string>{LocalPath(42)}, CheckedOutKeys());
    EXPECT_TRUE(std::filesystem::exists(LocalPath(42)));
    EXPECT_EQ(1, Server(42).getCheckOutStatus());
}

// The check-out question over a practice kept on this computer.
class LocalCheckout : public PrepDataTest::PrepDataFolder {
protected:
    void SetUp() override
    {
        PrepDataFolder::SetUp();
        // The holder is compared with the identity the program itself would write, so the tests
        // ask for it instead of making one up.
        Misc::GetUserIdentity(me);
        store = std::make_unique<ClientListDataLocal>();
        ClientRec record;
        record.setFileName(Path());
        record.setLastName("Adams");
        record.setReturnType(1);
        ASSERT_TRUE(list().insertClient(record));
    }
    std::string Path() const { return dir.string() + "/Adams.qa6"; }
    void Hold(int status, const std::string& owner)
    {
        // Writes the holder whatever was there before: the callback returns true, which lets the
        // changed record be stored.
        ASSERT_TRUE(list().updateClientIf(Path(), [&](ClientRec& r, bool) {
            r.setCheckOutStatus(status);
            r.setCheckOutOwner(owner);
            return true;
        }));
    }
    // Reads from the list each time, so the checks see what was written and not what changeStatus
    // left in the caller's record.
    ClientRec Stored()
    {
        ClientRec record;
        EXPECT_TRUE(list().accessSingleClient(Path(), record));
        return record;
    }

    std::unique_ptr<ClientListDataLocal> store;
    ClientListDataLocal& list() { return *store; }
    std::string me;
};

TEST_F(LocalCheckout, TheHolderDecidesWhatIsAskedAndWritten)
{
    // The statuses used here are 0 for free, 1 for checked out and 2 for open. An open return can
    // be taken over after a question, while a checked-out one is refused with a box that merely
    // informs.
    struct Case {
        const char* what;
        int status;
        std::string owner;
        int mode;
        const char* prompt;  // part of the box's text, null for none
        int answer;
        bool result;
        int statusAfter;
        std::string ownerAfter;
    };
    // The identity is a computer and a user name in one string. The boxes show it as it is stored.
    const std::string other = "desk2\\olga";
    const std::vector<Case> cases = {
        {"open by another, No", 2, other, CheckoutStatus::Open, "currently open:\r\n\r\ndesk2\\olga", platform::IDNO,
         false, 2, other},
        {"open by another, Yes", 2, other, CheckoutStatus::Open, "Are you sure you want to open this tax return?",
         platform::IDYES, true, 2, me},
        {"checked out by another", 1, other, CheckoutStatus::CheckOut,
         "checked out to:\r\n\r\ndesk2\\olga\r\n\r\nYou will not be able to check out this return until it is "
         "checked in by desk2\\olga.",
         platform::IDOK, false, 1, other},
        {"opening my checked-out return", 1, me, CheckoutStatus::Open, nullptr, 0, true, 1, me},
        {"checking out my open return", 2, me, CheckoutStatus::CheckOut, nullptr, 0, true, 1, me},
        {"releasing another's", 2, other, CheckoutStatus::Release, nullptr, 0, true, 2, other},
        {"releasing mine", 1, me, CheckoutStatus::Release, nullptr, 0, true, 0, ""},
        {"free", 0, "", CheckoutStatus::CheckOut, nullptr, 0, true, 1, me},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Sets the stored holder anew for each case, since the case before may have changed or
        // released it.
        Hold(c.status, c.owner);
        TestSupport::PromptScript prompts;
        // Without an expectation any box fails the test, so the cases with no prompt also prove
        // that the user is not asked.
        if (c.prompt)
            prompts.Expect(c.prompt, c.answer);
        ClientRec record = Stored();
        CheckoutStatus status(list());
        EXPECT_EQ(c.result, status.changeStatus(record, c.mode));
        EXPECT_EQ(c.statusAfter, Stored().getCheckOutStatus());
        EXPECT_EQ(c.ownerAfter, Stored().getCheckOutOwner());
        // The record keeps its local path, unlike an online check-out, which gives the record a
        // new name.
        EXPECT_EQ(Path(), record.getFileName());
    }

    CheckoutStatus status(list());
    // An empty name cannot stand for a return and is refused. A file the list does not know has no
    // holder who could object, so the next line expects it to be allowed.
    EXPECT_FALSE(status.changeStatusOfFile("", CheckoutStatus::Open));
    EXPECT_TRUE(status.changeStatusOfFile(dir.string() + "/Nobody.qa6", CheckoutStatus::Open));
}

TEST_F(LocalCheckout, BatchWorkNeverTakesOverAnOpenReturn)
{
    // With prompts turned off nobody can agree to take a return over, so an open one has to be
    // skipped instead of asked about.
    app.SetNoPromptMode(true);
    Hold(2, "desk2\\olga");
    ClientRec record = Stored();
    CheckoutStatus status(list());
    EXPECT_FALSE(status.changeStatus(record, CheckoutStatus::Open));
    EXPECT_EQ(CheckoutStatus::Outcome::SkippedOpenByOther, status.lastOutcome());
    EXPECT_EQ("desk2\\olga", Stored().getCheckOutOwner());

    Hold(1, "desk2\\olga");
    // The record was read while the return was open and is out of date by now. The outcome is
    // Refused and not SkippedOpenByOther, so the holder was judged on what the list says at this
    // moment.
    EXPECT_FALSE(status.changeStatus(record, CheckoutStatus::CheckOut));
    EXPECT_EQ(CheckoutStatus::Outcome::Refused, status.lastOutcome());
    EXPECT_EQ("desk2\\olga", Stored().getCheckOutOwner());
}

// The user answers while another workstation takes the return: the answer
// to the first question does not write over the new holder.
TEST_F(LocalCheckout, AHolderThatChangesDuringTheQuestionIsJudgedAgain)
{
    class Racing : public TestSupport::PromptScript {
    public:
        std::function<void()> during;
        int MessageBox(const std::string& text, const std::string& caption, unsigned int style) override
        {
            // The callback is taken out before it runs, so it acts during the first box alone.
            // Otherwise the second box would change the holder again.
            if (during)
                std::exchange(during, nullptr)();
            return PromptScript::MessageBox(text, caption, style);
        }
    };
    Hold(2, "desk2\\olga");
    Racing prompts;
    prompts.during = [&] {
        // A separate list object plays the other workstation. It writes to the same file while the
        // first question is still on the screen.
        ClientListDataLocal elsewhere;
        ASSERT_TRUE(elsewhere.updateClientIf(Path(), [](ClientRec& r, bool) {
            r.setCheckOutStatus(1);
            r.setCheckOutOwner("desk3\\pat");
            return true;
        }));
    };
    prompts.Expect("currently open:\r\n\r\ndesk2\\olga", platform::IDYES);
    // The Yes applied to desk2. At the write the holder is found to be another one, so the
    // question starts over, and a checked-out return leaves nothing to agree to.
    prompts.Expect("currently checked out to:\r\n\r\ndesk3\\pat", platform::IDOK);
    ClientRec record = Stored();
    CheckoutStatus status(list());
    EXPECT_FALSE(status.changeStatus(record, CheckoutStatus::Open));
    // The new holder is untouched. Had the first answer been carried out, this would be the
    // identity of the user running the test.
    EXPECT_EQ("desk3\\pat", Stored().getCheckOutOwner());
    EXPECT_EQ(1, Stored().getCheckOutStatus());
}

}  // namespace
