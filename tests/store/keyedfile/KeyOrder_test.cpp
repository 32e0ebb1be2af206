#include "store/keyedfile/KeyOrder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <random>
#include <string>
#include <vector>

#include "foundation/serial/KeyCompare.h"
#include "store/keyedfile/StaticDataMap.h"

namespace {

using namespace std::string_literals;

// Keys where the form-copy order and the byte order part, and where taking a
// key apart can go wrong: missing or empty parts, signs, spaces, overflow,
// bytes above 0x7F, groups that are prefixes of others.
const std::vector<std::string>& TrickyKeys()
{
    static const std::vector<std::string> keys = {
        "",
        "A",
        "Z",
        "\xFF",
        "FORMDATA",
        "FORMDATA_",
        "FORMDATA_1",
        "FORMDATA_1_",
        "FORMDATA_1_2",
        "FORMDATA_1_2_",
        "FORMDATA_1_2_2",
        "FORMDATA_1_2_02",
        "FORMDATA_1_2_10",
        "FORMDATA_1_2_10_",
        "FORMDATA_1_2_2_X",
        "FORMDATA_1_2_2_10",
        "FORMDATA_1_2_ 7",
        "FORMDATA_1_2_\t7",
        "FORMDATA_1_2_+7",
        "FORMDATA_1_2_-3",
        "FORMDATA_1_2_- 3",
        "FORMDATA_1_2_0",
        "FORMDATA_1_2_abc",
        "FORMDATA_1_2_7abc",
        "FORMDATA_1_2_1099511627775",
        "FORMDATA_1_2_1099511627776",
        "FORMDATA_1_2_1099511627777",
        "FORMDATA_1_2_99999999999999999999999",
        "FORMDATA_1_2_3\x80",
        "FORMDATA_1_2_\xFF",
        "FORMDATA_1_22_1",
        "FORMDATA_1_2A_1",
        "FORMDATA_10_2_1",
        "FORMDATA__2_3",
        "FORMDATA_1__3",
        "FORMDATA___",
        "FORMDATA____5",
        "FORMDATAX_1_2_3",
        "formdata_1_2_3",
        "FORMDATA_1_2_3\0x"s,
        "FORMDATA_1_2_3",
    };
    return keys;
}

TEST(KeyOrder, EveryPairComparesAsTheKeyComparison)
{
    const Tax::keyComp reference;
    const Tax::KeyLess less;
    for (const std::string& a : TrickyKeys()) {
        for (const std::string& b : TrickyKeys()) {
            SCOPED_TRACE("\"" + a + "\" against \"" + b + "\"");
            const bool expected = reference(a, b);
            EXPECT_EQ(expected, less(Tax::MapKey(a), Tax::MapKey(b)));
            EXPECT_EQ(expected, less(Tax::KeyProbe(a), Tax::MapKey(b)));
            EXPECT_EQ(expected, less(Tax::MapKey(a), Tax::KeyProbe(b)));
        }
    }
}

TEST(KeyOrder, MapKeepsTheKeyComparisonsOrderWhateverTheInsertionOrder)
{
    std::vector<std::string> keys = TrickyKeys();
    std::map<std::string, int, Tax::keyComp> reference;
    for (const std::string& key : keys)
        reference.emplace(key, 0);
    std::vector<std::string> expected;
    for (const auto& entry : reference)
        expected.push_back(entry.first);

    std::mt19937 generator(7);
    for (int round = 0; round < 20; ++round) {
        std::shuffle(keys.begin(), keys.end(), generator);
        // Half the rounds come in order, as a layout brings them.
        if (round % 2 == 0)
            keys = expected;
        Tax::StaticDataMap<Tax::StaticMapRec> map;
        for (const std::string& key : keys)
            map.Replace(key, std::make_unique<Tax::StaticMapRec>());
        std::vector<std::string> order;
        for (const auto& entry : map)
            order.push_back(entry.first);
        EXPECT_EQ(expected, order) << "round " << round;
        for (const std::string& key : keys)
            EXPECT_TRUE(map.Contains(key)) << key;
    }
}

TEST(KeyOrder, ReplaceKeepsOneRecordPerKeyAndTheLastOneWins)
{
    Tax::StaticDataMap<Tax::StaticMapRec> map;
    const auto record = [](std::int32_t offset) {
        auto made = std::make_unique<Tax::StaticMapRec>();
        made->offset = offset;
        return made;
    };
    // In order, then a key again at the end and in the middle.
    map.Replace("FORMDATA_1_2_2", record(1));
    map.Replace("FORMDATA_1_2_10", record(2));
    map.Replace("FORMDATA_1_2_10", record(3));
    map.Replace("FORMDATA_1_2_2", record(4));
    ASSERT_EQ(2u, map.size());
    EXPECT_EQ(4, map.Find("FORMDATA_1_2_2")->offset);
    EXPECT_EQ(3, map.Find("FORMDATA_1_2_10")->offset);
    EXPECT_TRUE(map.Erase("FORMDATA_1_2_10"));
    EXPECT_FALSE(map.Erase("FORMDATA_1_2_10"));
    EXPECT_EQ(nullptr, map.Find("FORMDATA_1_2_10"));
}

}  // namespace
