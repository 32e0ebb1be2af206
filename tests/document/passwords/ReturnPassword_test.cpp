/*
 * Exercises the password kept inside a return's data store under a single entry key. Two helpers
 * read and write that entry directly, past the password calls, so that a test can plant an entry
 * of its choice and compare the bytes afterwards. The cases follow an entry from none, through a
 * stored hash, to its removal, and then take damaged entries, a clear one that the first match
 * turns into a hash, and one saved to disk and opened again. The tests share no store.
 */
#include "document/passwords/ReturnPassword.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "document/passwords/PasswordHash.h"
#include "store/desktopdata/DesktopDataManager.h"
#include "store/desktopdata/OpenFlags.h"
#include "tests/support/FakeAppServices.h"
#include "tests/support/TestEnvironment.h"

namespace {

using Tax::ReturnPassword;

// The string is built from the whole byte range, so an embedded NUL survives. GetData's result is
// ignored here; IsProtected is what tells whether an entry exists.
std::string Entry(const Tax::DynamicDataManager& store)
{
    std::vector<unsigned char> bytes;
    store.GetData(ReturnPassword::kEntryKey, bytes);
    return std::string(bytes.begin(), bytes.end());
}

// Written by pointer and length so that a value with an embedded NUL arrives whole. A failed
// ASSERT leaves only this helper, not the test that called it.
void SetEntry(Tax::DynamicDataManager& store, const std::string& value)
{
    ASSERT_EQ(1, store.SetData(ReturnPassword::kEntryKey, value.data(), value.size()));
}

TEST(ReturnPassword, StoresHashAndMatchesExactly)
{
    Tax::DesktopDataManager store;
    EXPECT_FALSE(ReturnPassword::IsProtected(store));
    EXPECT_FALSE(ReturnPassword::Matches(store, ""));

    ASSERT_TRUE(ReturnPassword::Store(store, "Abc123"));
    EXPECT_TRUE(ReturnPassword::IsProtected(store));
    const std::string entry = Entry(store);
    EXPECT_TRUE(Tax::PasswordHash::IsWellFormed(entry)) << entry;
    EXPECT_EQ(std::string::npos, entry.find("Abc123"));
    EXPECT_NE(0, entry.back()) << "no terminator";

    EXPECT_TRUE(ReturnPassword::Matches(store, "Abc123"));
    // Other case, one character short, one too many, and nothing: neither a prefix nor another
    // case is enough.
    for (const char* wrong : {"abc123", "ABC123", "Abc12", "Abc1234", ""})
        EXPECT_FALSE(ReturnPassword::Matches(store, wrong)) << wrong;
    EXPECT_EQ(entry, Entry(store)) << "checking leaves a hashed entry alone";

    // An empty password is refused, and the earlier entry stays in force.
    EXPECT_FALSE(ReturnPassword::Store(store, ""));
    EXPECT_EQ(entry, Entry(store));

    EXPECT_TRUE(ReturnPassword::Remove(store));
    EXPECT_FALSE(ReturnPassword::IsProtected(store));
    EXPECT_FALSE(ReturnPassword::Remove(store));
}

TEST(ReturnPassword, EmptyOrDamagedEntryRefusesEveryPassword)
{
    // The explicit length 3 keeps the NUL; from the bare literal the string would end after "ab".
    const std::string damaged[] = {
        "",
        "pbkdf2-sha256$100000$00$",
        "pbkdf2-sha256$garbage",
        "muchtoolongforaclearpassword",
        std::string("ab\0", 3),
    };
    for (const std::string& value : damaged) {
        Tax::DesktopDataManager store;
        SetEntry(store, value);
        // Protection goes by the entry being there, not by its being readable, so damage does not
        // turn a protected return into an open one.
        EXPECT_TRUE(ReturnPassword::IsProtected(store));
        EXPECT_FALSE(ReturnPassword::Matches(store, value)) << value;
        EXPECT_FALSE(ReturnPassword::Matches(store, "")) << value;
        EXPECT_EQ(value, Entry(store)) << "a damaged entry is kept as found";
    }
}

TEST(ReturnPassword, ClearEntryOfOlderReturnIsAcceptedOnceThenHashed)
{
    Tax::DesktopDataManager store;
    SetEntry(store, "Old1");
    // The wrong attempt has to come first, while the entry is still clear; the match below
    // replaces it.
    EXPECT_FALSE(ReturnPassword::Matches(store, "old1"));
    EXPECT_EQ("Old1", Entry(store)) << "a wrong password changes nothing";

    EXPECT_TRUE(ReturnPassword::Matches(store, "Old1"));
    const std::string entry = Entry(store);
    EXPECT_TRUE(Tax::PasswordHash::IsWellFormed(entry)) << entry;
    EXPECT_TRUE(ReturnPassword::Matches(store, "Old1"));
    EXPECT_FALSE(ReturnPassword::Matches(store, "old1"));
}

TEST(ReturnPassword, SurvivesSaveAndReopen)
{
    TestSupport::FakeAppServices services;
    services.SetNoPromptMode(true);
    services.SetPrepOnline(true);  // no backup step on save
    const std::string path = (TestSupport::MakeTempDir("passwords") / "Return.qa6").string();
    {
        // This store is closed and gone before the second one opens the path, so the checks below
        // rest on what the file holds.
        Tax::DesktopDataManager store;
        ASSERT_EQ(1, store.Create(path));
        ASSERT_TRUE(ReturnPassword::Store(store, "Tax2016!"));
        ASSERT_EQ(1, store.Save());
        store.Close(true);
    }
    Tax::DesktopDataManager store;
    ASSERT_EQ(1, store.Open(path, Tax::OpenFlags::OpenReadWrite));
    EXPECT_TRUE(ReturnPassword::IsProtected(store));
    EXPECT_TRUE(ReturnPassword::Matches(store, "Tax2016!"));
    EXPECT_FALSE(ReturnPassword::Matches(store, "tax2016!"));
    store.Close(true);
}

}  // namespace
