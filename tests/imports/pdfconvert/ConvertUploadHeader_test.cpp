// The 296 bytes in front of an uploaded PDF, checked byte by byte.

#include <gtest/gtest.h>

#include <string>

#include "imports/pdfconvert/ConvertUploadHeader.h"

namespace {

using ImportModel::ConvertUploadHeader;

// The header the service expects, written out by hand.
std::string Expected(const std::string& requestName, const std::string& software)
{
    // Zeros everywhere first, so every gap keeps them: the name may fill bytes 0 to 15,
    // TEMPLATE_NAMED6 takes 15 and leaves its ending zero at byte 15.
    std::string bytes(296, '\0');
    bytes.replace(0, requestName.size(), requestName);
    // The length 12 has to be given, as the literal holds zero bytes: eight 0xff at 16 to 23, four
    // zeros at 24 to 27. Byte 28 stays zero and the software starts at 29.
    bytes.replace(16, 12, "\xff\xff\xff\xff\xff\xff\xff\xff\0\0\0\0", 12);
    bytes.replace(29, software.size(), software);
    return bytes;
}

std::string BytesOf(const ConvertUploadHeader& header)
{
    return std::string(reinterpret_cast<const char*>(header.Bytes().data()), header.Bytes().size());
}

TEST(ConvertUploadHeader, RequestNameFollowsTheSourceSoftware)
{
    struct Case {
        const char* software;
        const char* requestName;
    };
    const Case cases[] = {
        {"NOT_SET", "1040_TEMPLATE6"},
        {"TurboTax", "TEMPLATE_NAMED6"},
        {"", "TEMPLATE_NAMED6"},
        {"not_set", "TEMPLATE_NAMED6"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(BytesOf(ConvertUploadHeader(c.software)), Expected(c.requestName, c.software)) << c.software;
}

TEST(ConvertUploadHeader, LongSourceSoftwareIsCutTo259BytesBeforeItsZero)
{
    const std::string software(300, 'S');
    const std::string bytes = BytesOf(ConvertUploadHeader(software));
    // The software starts at byte 29, so 259 characters end at byte 287, the zero falls on 288 and
    // seven bytes remain up to 295.
    EXPECT_EQ(bytes, Expected("TEMPLATE_NAMED6", software.substr(0, 259)));
    EXPECT_EQ(bytes[288], '\0');
    EXPECT_EQ(bytes.substr(289), std::string(7, '\0'));
}

TEST(ConvertUploadHeader, BodyIsTheHeaderThenTheFile)
{
    const ConvertUploadHeader header("Drake");
    // The length 20 keeps the zero byte and what follows it: 8 + 1 + 6 + 5.
    const std::string file("%PDF-1.4\0binary%%EOF", 20);
    const std::string body = header.Body(file);
    ASSERT_EQ(body.size(), file.size() + 296);
    EXPECT_EQ(body.substr(0, 296), BytesOf(header));
    EXPECT_EQ(body.substr(296), file);
}

}  // namespace
