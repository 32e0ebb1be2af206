// A copy's texts as the reports read them, whatever the module does with
// the buffer it is given: the text ends at the first '\0' of a buffer
// cleared before the module writes, and holds at most 127 characters.

#include "reports/core/CopyFields.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cstring>
#include <ostream>
#include <string>

#include "tests/modules/interface/ModuleMocks.h"

namespace {

using ::testing::_;
using ::testing::NiceMock;
using ::testing::Return;

constexpr std::uint16_t kField = 7;

// What a module writes into the buffer and the length it answers.
struct Answer {
    const char* name;
    std::string bytes;  // written as they stand, '\0's included
    std::int32_t said;
    std::string expected;
};

void PrintTo(const Answer& answer, std::ostream* out)
{
    *out << answer.name;
}

class CopyFieldsRead : public ::testing::TestWithParam<Answer> {
protected:
    void SetUp() override
    {
        ON_CALL(copy, GetFormManager()).WillByDefault(Return(&forms));
        ON_CALL(copy, GetFormId()).WillByDefault(Return(3));
        ON_CALL(copy, GetField(kField)).WillByDefault(Return(&field));
        ON_CALL(field, GetText(_, _)).WillByDefault([this](char* buffer, std::uint32_t size) {
            const Answer& answer = GetParam();
            std::memcpy(buffer, answer.bytes.data(), std::min<std::size_t>(answer.bytes.size(), size));
            return answer.said;
        });
    }
    NiceMock<ModuleMocks::MockFormManager> forms;
    NiceMock<ModuleMocks::MockCalcForm> copy;
    NiceMock<ModuleMocks::MockCalcField> field;
};

TEST_P(CopyFieldsRead, EveryReadGivesTheTextUpToTheFirstEnd)
{
    const Reports::CopyFields fields(&copy);
    EXPECT_EQ(fields.TextById(kField), GetParam().expected);
    Reports::CopyFields::TextBuffer buffer;
    // The buffer is dirtied first: a read must not depend on what it held.
    std::memset(buffer.text, 'Z', sizeof buffer.text);
    EXPECT_EQ(fields.ViewById(kField, buffer), GetParam().expected);
    EXPECT_EQ(fields.StartsWithById(kField, 'X'), GetParam().expected.starts_with('X'));
}

INSTANTIATE_TEST_SUITE_P(
    ModuleAnswers, CopyFieldsRead,
    ::testing::Values(Answer{"ended", std::string("X ray\0", 6), 5, "X ray"},
                      Answer{"unended", "X ray", 5, "X ray"},
                      Answer{"nothing written", "", 0, ""},
                      Answer{"nothing written, a length said", "", 4, ""},
                      Answer{"a shorter length said", std::string("abcdef\0", 7), 3, "abcdef"},
                      Answer{"a longer length said", "ab", 9, "ab"},
                      Answer{"a negative length", std::string("Xy\0", 3), -1, "Xy"},
                      Answer{"an end inside", std::string("ab\0cd\0", 6), 5, "ab"},
                      Answer{"an end inside, unended", std::string("ab\0cd", 5), 5, "ab"},
                      Answer{"the whole buffer", std::string(128, 'X'), 128, std::string(127, 'X')},
                      Answer{"a length past the buffer", std::string(130, 'q'), 1000, std::string(127, 'q')}),
    [](const ::testing::TestParamInfo<Answer>& answer) {
        std::string name = answer.param.name;
        for (char& c : name)
            if (!std::isalnum(static_cast<unsigned char>(c)))
                c = '_';
        return name;
    });

TEST(CopyFieldsRead, AMissingFieldOrCopyReadsAsEmpty)
{
    const Reports::CopyFields none(nullptr);
    Reports::CopyFields::TextBuffer buffer;
    EXPECT_EQ(none.TextById(kField), "");
    EXPECT_EQ(none.ViewById(kField, buffer), "");
    EXPECT_FALSE(none.StartsWithById(kField, 'X'));
    EXPECT_EQ(none.ViewById(0, buffer), "");
}

}  // namespace
