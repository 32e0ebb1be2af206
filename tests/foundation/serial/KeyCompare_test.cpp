#include "foundation/serial/KeyCompare.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "foundation/strings/xstring.h"

namespace {

struct OrderCase {
    const char* name;
    const char* left;
    const char* right;
    bool less;
};

TEST(KeyCompareTest, FormCopiesSortByCopyNumberOtherKeysByBytes)
{
    const OrderCase cases[] = {
        {"copy 2 before copy 10", "FORMDATA_1_W2_2", "FORMDATA_1_W2_10", true},
        {"copy 10 after copy 2", "FORMDATA_1_W2_10", "FORMDATA_1_W2_2", false},
        {"fourth part ends at the next underscore", "FORMDATA_1_W2_9_X", "FORMDATA_1_W2_10_A", true},
        {"other forms compare by bytes", "FORMDATA_1_W2_10", "FORMDATA_1_W3_2", true},
        {"other modules compare by bytes", "FORMDATA_2_W2_2", "FORMDATA_10_W2_2", false},
        {"three parts compare by bytes", "FORMDATA_1_W2", "FORMDATA_1_W2_0", true},
        {"other prefixes compare by bytes", "FORM_1_W2_2", "FORM_1_W2_10", false},
        {"case matters", "FORMDATA_1_W2_2", "formdata_1_W2_10", true},
        {"leading sign and blanks as atoi reads them", "FORMDATA_1_W2_-5", "FORMDATA_1_W2_ 3", true},
        {"plain keys", "ABC", "ABD", true},
        {"bytes above 127 sort after ASCII", "A\xC3", "AZ", false},
        {"equal keys", "FORMDATA_1_W2_2", "FORMDATA_1_W2_2", false},
    };
    const Tax::keyComp less;
    for (const OrderCase& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(c.less, less(c.left, c.right));
    }
}

// Regression: copies whose numbers read the same ("3" and "03", "5_A" and
// "5_B") must stay distinct keys; as equivalent keys one would replace the
// other in a map.
TEST(KeyCompareTest, EqualCopyNumbersStayDistinctKeys)
{
    std::map<Tax::xstring, int, Tax::keyComp> map;
    map["FORMDATA_1_W2_3"] = 1;
    map["FORMDATA_1_W2_03"] = 2;
    map["FORMDATA_1_W2_5_A"] = 3;
    map["FORMDATA_1_W2_5_B"] = 4;
    map["FORMDATA_1_W2_x"] = 5;
    map["FORMDATA_1_W2_"] = 6;
    EXPECT_EQ(6u, map.size());
}

TEST(KeyCompareTest, IsAStrictOrderingOverAwkwardKeys)
{
    const std::vector<std::string> keys = {
        "FORMDATA_1_2_9",    "FORMDATA_1_2_10",  "FORMDATA_1_2_010", "FORMDATA_1_2_",    "FORMDATA_1_2",
        "FORMDATA_1_2_5_X",  "FORMDATA_1_3",     "FORMDATA_1__2_1",  "FORMDATA_1_2__1",  "FORMDATA___",
        "FORMDATA_",         "FORMDATA_1_2_-1",  "FORMDATA_1_2_x",   "FORMDATA_1_20_1",  "FORMDATA_12_2_1",
        "FORMDATA_1_2_9999999999999999999999", "A", "",
    };
    const Tax::keyComp less;
    for (const auto& a : keys) {
        EXPECT_FALSE(less(a, a)) << a;
        for (const auto& b : keys) {
            if (a != b) {
                EXPECT_NE(less(a, b), less(b, a)) << a << " / " << b;
            }
            for (const auto& c : keys) {
                if (less(a, b) && less(b, c)) {
                    EXPECT_TRUE(less(a, c)) << a << " < " << b << " < " << c;
                }
            }
        }
    }
}

TEST(KeyCompareTest, MapWalksFormCopiesInCopyOrder)
{
    std::map<Tax::xstring, int, Tax::keyComp> map;
    for (const char* key : {"FORMDATA_1_W2_10", "RETURNINFO", "FORMDATA_1_W2_2", "FORMDATA_1_W2_1", "AAA"})
        map[key] = 0;
    std::vector<std::string> order;
    for (const auto& entry : map)
        order.push_back(entry.first);
    EXPECT_EQ((std::vector<std::string>{"AAA", "FORMDATA_1_W2_1", "FORMDATA_1_W2_2", "FORMDATA_1_W2_10", "RETURNINFO"}),
              order);
}

}  // namespace
