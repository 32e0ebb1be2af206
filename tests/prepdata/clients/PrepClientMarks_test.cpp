// The marks of a filed return in the practice's local client list, and the
// state "Sent" field each submission type sets.
#include <gtest/gtest.h>

#include <string>

#include "practice/records/ClientRec.h"
#include "prepdata/clients/ClientListData.h"
#include "prepdata/clients/PrepClientMarks.h"
#include "tests/prepdata/support/PrepDataTest.h"

namespace {

using Tax::ClientRec;

// Each Store and Read call asks CreateClientListData for a list of its own, so no test carries a
// list object across the marking call it checks.
class PrepClientMarksTest : public PrepDataTest::PrepDataFolder {
protected:
    std::string ReturnPath(const std::string& title) const { return dir.string() + "/" + title + ".qa6"; }
    // The full return path is both the record's file name and the key that Read and
    // SetPrepClientEFiled look it up by, so all must build it with ReturnPath.
    void Store(const std::string& title, bool stateFiled)
    {
        ClientRec record;
        record.setFileName(ReturnPath(title));
        record.setLastName(title);
        record.setReturnType(1);
        record.setStateEfiled(stateFiled);
        ASSERT_TRUE(Tax::CreateClientListData("PrepClientMarksTest")->insertClient(record));
    }
    ClientRec Read(const std::string& title)
    {
        ClientRec record;
        EXPECT_TRUE(Tax::CreateClientListData("PrepClientMarksTest")->accessSingleClient(ReturnPath(title), record));
        return record;
    }
};

TEST_F(PrepClientMarksTest, AFederalFilingLeavesAStateMarkAlreadySet)
{
    Store("Adams", true);
    Store("Baker", false);
    // Federal is filed and state is not. Adams already has the state mark, so copying the false
    // flag into the record would clear it.
    const PrepMarks::FiledReturn filed{true, false, -12345, "04/15/2017"};
    ASSERT_TRUE(PrepMarks::SetPrepClientEFiled(ReturnPath("Adams"), filed));
    const ClientRec adams = Read("Adams");
    EXPECT_TRUE(adams.getFedEfiled());
    EXPECT_TRUE(adams.getStateEfiled()) << "never cleared by a filing";
    EXPECT_EQ(adams.getRefundEFiled(), -12345);
    EXPECT_EQ(adams.getDateLastClickedSubmit(), "04/15/2017");
    const ClientRec baker = Read("Baker");
    EXPECT_FALSE(baker.getFedEfiled()) << "another client is left alone";
    EXPECT_EQ(baker.getDateLastClickedSubmit(), "");
}

TEST_F(PrepClientMarksTest, AReturnTheListDoesNotKnowIsNotAdded)
{
    Store("Adams", false);
    // An unlisted path must answer false. The count of 1 below shows that no record was inserted
    // for it either.
    EXPECT_FALSE(PrepMarks::SetPrepClientEFiled(ReturnPath("Nobody"), {true, true, 100, "04/15/2017"}));
    std::vector<ClientRec> clients;
    ASSERT_TRUE(Tax::CreateClientListData("PrepClientMarksTest")->accessAllClients(clients));
    EXPECT_EQ(clients.size(), 1u);
}

TEST(PrepClientMarks, TheSentFieldOfEachStateSubmissionType)
{
    // A null field means the type sets none. Types 9 and 10 lie between the mapped 8 and 11, so a
    // mapping by range would fail here.
    const struct {
        int type;
        const char* field;
    } cases[] = {
        {0, nullptr},
        {1, "SentExtensionState"},  {5, "SentExtensionState"},  {7, "SentExtensionState"},
        {11, "SentExtensionState"}, {18, "SentExtensionState"}, {2, "SentAmendedState"},
        {12, "SentAmendedState"},   {3, "SentSpecialState1"},   {4, "SentSpecialState1"},
        {8, "SentSpecialState1"},   {6, "SentSpecialState2"},   {9, nullptr},
        {10, nullptr},              {13, nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.type);
        const char* field = PrepMarks::SentStateField(c.type);
        EXPECT_EQ(field == nullptr ? std::string("<none>") : std::string(field),
                  c.field == nullptr ? std::string("<none>") : std::string(c.field));
    }
}

}  // namespace
