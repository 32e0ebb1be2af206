// The texts that name a client: online keys, the id in a key or a fetched
// copy's path, and the paths of online clients' returns.

#include <gtest/gtest.h>

#include "practice/clients/ClientKeys.h"
#include "tests/support/FakeAppServices.h"

namespace {

TEST(ClientKeys, TheIdIsTheDigitsAfterThePrefixInTheFileTitle)
{
    struct Case {
        const char* name;
        const char* text;
        int id;
    };
    const Case cases[] = {
        {"bare key", "Online Storage - Client ID 42", 42},
        {"key in a folder", "/data/Online Storage - Client ID 7", 7},
        {"key in a Windows folder", "C:\\Data\\Online Storage - Client ID 9", 9},
        {"fetched copy with its extension", "/data/Online Storage - Client ID 7.qa6", 7},
        {"digits then letters", "Online Storage - Client ID 12abc", 12},
        {"digit then a letter", "Online Storage - Client ID 4a", 4},
        {"prefix alone", "Online Storage - Client ID ", 0},
        {"a sign is no digit", "Online Storage - Client ID -3", 0},
        {"too large for an int", "Online Storage - Client ID 99999999999", 0},
        {"largest int", "Online Storage - Client ID 2147483647", 2147483647},
        {"prefix in another case", "online storage - client id 5", 0},
        {"key as a folder", "Online Storage - Client ID 5/Smith.qa6", 0},
        {"local return", "/data/Smith.qa6", 0},
        {"empty", "", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(c.id, Tax::ClientIdFromFileName(c.text));
    }
    EXPECT_EQ("Online Storage - Client ID 12", Tax::MakeOnlineClientKey(12));
    EXPECT_EQ("Online Storage - Client ID 0012", Tax::MakeOnlineClientKey("0012"));
    EXPECT_EQ(12, Tax::ClientIdFromFileName(Tax::MakeOnlineClientKey("0012")));
}

TEST(ClientKeys, TheFileTitleDropsFolderAndLastExtension)
{
    struct Case {
        const char* name;
        const char* path;
        const char* title;
    };
    const Case cases[] = {
        {"plain", "/data/Smith.qa6", "Smith"},
        {"two dots", "/data/Smith.2016.qa6", "Smith.2016"},
        {"Windows folder", "C:\\Data\\Smith.qa6", "Smith"},
        {"no extension", "Online Storage - Client ID 5", "Online Storage - Client ID 5"},
        {"only an extension", "/data/.qa6", "/data/.qa6"},
        {"folder alone", "/data/", "/data/"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(c.title, Tax::FileTitleOf(c.path));
    }
    // Paths longer than the old 260-character parts keep their title whole.
    const std::string longName(400, 'n');
    EXPECT_EQ(longName, Tax::FileTitleOf("/data/" + longName + ".qa6"));
}

TEST(ClientKeys, OnlineKeysLeadToTheFetchedCopyInTheClientDataFolder)
{
    TestSupport::FakeAppServices services;
    services.Set("MASTERFORM", "PREPDATAPATH", "/clients/");
    EXPECT_TRUE(Tax::IsOnlineClientKey("Online Storage - Client ID 42"));
    EXPECT_FALSE(Tax::IsOnlineClientKey("/clients/Online Storage - Client ID 42.qa6"));

    EXPECT_EQ("/clients/Online Storage - Client ID 42.qa6", Tax::OnlineReturnPath("42", 1));
    EXPECT_EQ("/clients/Online Storage - Client ID 42.qe6",
              Tax::ClientReturnPath("Online Storage - Client ID 42", 5));
    EXPECT_EQ("/clients/Online Storage - Client ID 42.qx6",
              Tax::SummaryReturnPath("Online Storage - Client ID 42", 6));
    EXPECT_EQ("/elsewhere/Smith.qa6", Tax::ClientReturnPath("/elsewhere/Smith.qa6", 3)) << "local paths stay";
    // A type without a return-file extension has no fetched copy.
    EXPECT_EQ("", Tax::OnlineReturnPath("42", 0));
    EXPECT_EQ("", Tax::ClientReturnPath("Online Storage - Client ID 42", 7));
}

TEST(ClientKeys, TheListKeyOfAFetchedCopyIsItsKeyOnlyOnline)
{
    TestSupport::FakeAppServices services;
    const std::string fetched = "/clients/Online Storage - Client ID 42.qa6";
    EXPECT_EQ(fetched, Tax::ClientListKey(fetched));
    services.SetPrepOnline(true);
    EXPECT_EQ("Online Storage - Client ID 42", Tax::ClientListKey(fetched));
    EXPECT_EQ("Smith", Tax::ClientListKey("/clients/Smith.qa6"));
}

}  // namespace
