/*
 * Pins down the text formats of the update feature: product codes, version numbers, server
 * replies, the site address and the updater's command line. The functions work on plain values, so
 * no fakes or files are needed. Several are two halves of one format, such as ModuleProductCode
 * with StateFromProductCode and BuildUpdateCommandLine with ParseUpdateCommandLine, and a change
 * to one half needs the same change in the other.
 */
#include "online/updates/UpdateCodes.h"

#include <gtest/gtest.h>

#include <string>

namespace {

TEST(UpdateCodes, ProductCodes)
{
    // A code is 16, two letters for the return type, the edition, then FEDFED or GS1 with three
    // characters for the state, and DW. CA is filled up to CAZ and ABCD is cut to ABC, which keeps
    // the length at 15.
    const struct {
        int type;
        const char* module;
        const char* edition;
        const char* code;
    } cases[] = {
        {1, "Fed", "STD", "16PRSTDFEDFEDDW"},  {1, "FED", "STD", "16PRSTDFEDFEDDW"},
        {1, "CA", "STD", "16PRSTDGS1CAZDW"},   {1, "ca", "FRE", "16PRFREGS1CAZDW"},
        {2, "Fed", "STD", "16PSSTDFEDFEDDW"},  {3, "NY", "PLU", "16PCPLUGS1NYZDW"},
        {4, "Fed", "STD", "16PNSTDFEDFEDDW"},  {5, "Fed", "PRM", "16PEPRMFEDFEDDW"},
        {6, "WI", "STD", "16PTSTDGS1WIZDW"},   {1, "ABCD", "STD", "16PRSTDGS1ABCDW"},
    };
    for (const auto& c : cases) {
        const std::string code = Updates::ModuleProductCode(c.type, c.module, c.edition);
        EXPECT_EQ(code, c.code) << c.type << " " << c.module;
        EXPECT_EQ(code.size(), 15u);
    }
}

TEST(UpdateCodes, StateOfAProductCode)
{
    // The state is read from the three characters after the first ten, and a closing Z of either
    // case is taken as filler. NYC has none and stays whole.
    EXPECT_EQ(Updates::StateFromProductCode("16PRSTDGS1CAZDW"), "CA");
    EXPECT_EQ(Updates::StateFromProductCode("16PRSTDGS1CAzDW"), "CA");
    EXPECT_EQ(Updates::StateFromProductCode("16PRSTDGS1NYCDW"), "NYC");
    EXPECT_EQ(Updates::StateFromProductCode("16PRSTDGS1CAZD"), "") << "14 characters";
    EXPECT_EQ(Updates::StateFromProductCode(""), "");
}

TEST(UpdateCodes, TypeNamesAndTheStateTable)
{
    EXPECT_EQ(Updates::ReturnTypeFromName("1040"), 1);
    EXPECT_EQ(Updates::ReturnTypeFromName("1120S"), 2);
    EXPECT_EQ(Updates::ReturnTypeFromName("1120"), 3);
    EXPECT_EQ(Updates::ReturnTypeFromName("1065"), 4);
    EXPECT_EQ(Updates::ReturnTypeFromName("1041"), 5);
    EXPECT_EQ(Updates::ReturnTypeFromName("990"), 6);
    // Names are compared with case, so 1120s is not 1120S and falls back to type 1.
    EXPECT_EQ(Updates::ReturnTypeFromName("1120s"), 1) << "any other text is the individual product";
    // The size and two positions are checked, so both a lost entry and a changed order near the
    // front show up.
    EXPECT_EQ(Updates::StateCodes().size(), 47u);
    EXPECT_EQ(Updates::StateCodes().front(), "AL");
    EXPECT_EQ(Updates::StateCodes()[3], "AZ");
    for (const char* missing : {"NV", "SD", "WA", "WY", "XX", "ca"})
        EXPECT_FALSE(Updates::IsKnownStateCode(missing)) << missing;
}

TEST(UpdateCodes, VersionsCompareAsNumbers)
{
    // As text, 10 would sort before 2 and 16.02 could not be weighed against 16.1. The result is
    // not a plain greater-than, though: an installed 0.05 gives way even to 0.01, while 0.1 does
    // not give way to 0.05. An empty latest version is never newer.
    const struct {
        const char* installed;
        const char* latest;
        bool newer;
    } cases[] = {
        {"16.02", "16.1", true}, {"16.1", "16.02", false}, {"16.1", "16.1", false}, {"", "0.01", true},
        {"0.05", "0.01", true},  {"1.0", "", false},        {"abc", "1.0", true},    {"2", "10", true},
        {"0.1", "0.05", false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Updates::IsNewerVersion(c.installed, c.latest), c.newer) << c.installed << " / " << c.latest;
}

TEST(UpdateCodes, VersionReply)
{
    EXPECT_EQ(Updates::ParseVersionReply(R"({"Version":"16.3"})"), "16.3");
    EXPECT_EQ(Updates::ParseVersionReply(R"({"Version":"\"16.3\""})"), "\"16.3\"") << "quotes are the caller's";
    EXPECT_EQ(Updates::ParseVersionReply(R"({"Other":"1"})"), "");
    EXPECT_EQ(Updates::ParseVersionReply("not json"), "");
    EXPECT_EQ(Updates::ParseVersionReply("[1,2]"), "");
    // Checked through the comparison and not as text, because a JSON number such as 16.3 may be
    // printed with more digits.
    EXPECT_TRUE(Updates::IsNewerVersion("16.2", Updates::ParseVersionReply(R"({"Version":16.3})")))
        << "a number is read leniently";
}

TEST(UpdateCodes, UpdateSiteTextIsOnlyEverAnAddress)
{
    // White space around the address is trimmed, but a bar, blank or line break inside it empties
    // the whole result; it is not cut at that point.
    const struct {
        const char* reply;
        const char* site;
    } cases[] = {
        {"https://dl1.example.test/updates/2016", "https://dl1.example.test/updates/2016"},
        {"  dl2.example.test\r\n", "dl2.example.test"},
        {"https://a.test/x?y=1&z=%20", "https://a.test/x?y=1&z=%20"},
        {"a.test|/FROMSTATE", ""},
        {"a.test b.test", ""},
        {"a.test\n/PREP", ""},
        // No shell ever reads it: address characters pass unchanged.
        {"$(reboot)", "$(reboot)"},
        {"`id`", ""},
        {"", ""},
    };
    for (const auto& c : cases) EXPECT_EQ(Updates::SanitizeUpdateSite(c.reply), c.site) << c.reply;
}

TEST(UpdateCodes, CommandLine)
{
    EXPECT_EQ(Updates::BuildUpdateCommandLine("S", "Fed 1040,CA 1040,", false), "/DOUPDATE |S|1|Fed 1040,CA 1040,|/PREP ");
    // An empty site still keeps its place between two bars, so the fields after it do not move.
    EXPECT_EQ(Updates::BuildUpdateCommandLine("", "CA 1040,", true), "/DOUPDATE /FROMSTATE ||1|CA 1040,|/PREP ");

    Updates::UpdateCommand command;
    ASSERT_TRUE(Updates::ParseUpdateCommandLine("/DOUPDATE /FROMSTATE |site|1|CA 1040,NY 1040,|/PREP ", command));
    EXPECT_TRUE(command.doUpdate);
    EXPECT_TRUE(command.fromState);
    EXPECT_EQ(command.site, "site");
    EXPECT_EQ(command.field3, "1");
    // The comma after the last item must not yield an empty third one.
    EXPECT_EQ(command.items, (std::vector<std::string>{"CA 1040", "NY 1040"}));
    // The same command object is used again, so a line without an update has to reset doUpdate.
    EXPECT_TRUE(Updates::ParseUpdateCommandLine(" /PREP ", command));
    EXPECT_FALSE(command.doUpdate);
    // The extra bar pushes the 1 out of its place, and the line is refused instead of being read
    // with wrong fields.
    EXPECT_FALSE(Updates::ParseUpdateCommandLine("/DOUPDATE |a|b|1|x,|/PREP ", command)) << "a shifted field";
    EXPECT_FALSE(Updates::ParseUpdateCommandLine("rm -rf", command));
}

TEST(UpdateCodes, ItemsComeOffTheFront)
{
    // The last item has no comma after it and must still be delivered. TakeItem shortens the list
    // it is given and returns false once nothing is left, which ends the loop.
    std::string list = "Fed (1040),CA (1040),last";
    std::string item;
    std::vector<std::string> items;
    while (Updates::TakeItem(list, item)) items.push_back(item);
    EXPECT_EQ(items, (std::vector<std::string>{"Fed (1040)", "CA (1040)", "last"}));
}

}  // namespace
