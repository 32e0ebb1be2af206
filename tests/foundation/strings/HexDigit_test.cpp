#include "foundation/strings/HexDigit.h"

#include <gtest/gtest.h>

namespace {

TEST(HexDigitTest, ValuesOfEveryByte)
{
    for (int byte = 0; byte < 256; ++byte) {
        const char ch = static_cast<char>(byte);
        int expected = -1;
        if (byte >= '0' && byte <= '9')
            expected = byte - '0';
        else if (byte >= 'a' && byte <= 'f')
            expected = byte - 'a' + 10;
        else if (byte >= 'A' && byte <= 'F')
            expected = byte - 'A' + 10;
        EXPECT_EQ(expected, HexDigit(ch).Value()) << "byte " << byte;
    }
}

TEST(HexDigitTest, NamedDigits)
{
    struct Case {
        char ch;
        int value;
    };
    const Case cases[] = {{'0', 0}, {'9', 9}, {'a', 10}, {'F', 15}, {'g', -1}, {'G', -1}, {' ', -1}, {'\0', -1}};
    for (const Case& c : cases)
        EXPECT_EQ(c.value, HexDigit(c.ch).Value()) << "char '" << c.ch << "'";
}

}  // namespace
