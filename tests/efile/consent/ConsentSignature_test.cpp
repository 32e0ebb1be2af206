// The consent-signature check over mocked module interfaces.
#include "efile/consent/ConsentSignature.h"

#include <gtest/gtest.h>

#include <cstring>
#include <map>
#include <memory>

#include "tests/modules/interface/ModuleMocks.h"

namespace {

using ::testing::_;
using ::testing::NiceMock;
using ::testing::Return;
using ModuleMocks::MockCalcField;
using ModuleMocks::MockCalcForm;
using ModuleMocks::MockFormManager;

// The value must not be 0, because the mocked lookups answer 0 for a name they do not know.
constexpr std::uint16_t kConsentForm = 12;

// Copy 1 of a consent form whose fields answer as the test sets them.
class ConsentFixture : public ::testing::Test {
protected:
    // Sets up the chain the check follows: form name to form id, copy 1, field name to field id,
    // then the field itself. A field the test leaves alone gives the mock's default answers: no
    // value, no text and no date.
    void SetUp() override
    {
        ON_CALL(module, GetFormId(_)).WillByDefault([](const char* name) {
            return std::strcmp(name, "USConsent") == 0 ? kConsentForm : std::uint16_t{0};
        });
        ON_CALL(module, GetFormCopy(kConsentForm, 1)).WillByDefault(Return(&copy));
        ON_CALL(module, GetFieldId(kConsentForm, _, 0)).WillByDefault([this](std::uint16_t, const char* name,
                                                                             std::uint16_t) {
            auto it = ids.find(name);
            return it == ids.end() ? std::uint16_t{0} : it->second;
        });
        // Looks with count first, since indexing the map with an unknown id would add an empty
        // entry. Unknown ids get a null field.
        ON_CALL(copy, GetField(_)).WillByDefault([this](std::uint16_t id) -> ICalcField* {
            return fields.count(id) ? fields[id].get() : nullptr;
        });
        Add("Yes", 1);
        Add("Name", 2);
        Add("Date", 3);
        Add("No", 4);
        Add("SpName", 5);
        Add("SpDate", 6);
    }

    void Add(const std::string& name, std::uint16_t id)
    {
        ids[name] = id;
        fields[id] = std::make_unique<NiceMock<MockCalcField>>();
    }
    // Takes just names given to Add. For another name the lookups would insert id 0 and an empty
    // pointer, which is then dereferenced.
    MockCalcField& Field(const std::string& name) { return *fields[ids[name]]; }
    void Tick(const std::string& name) { ON_CALL(Field(name), HasValue()).WillByDefault(Return(1)); }
    // The lambda keeps its own copy of the text because it runs after this call has returned. The
    // copy into the buffer is cut to its size, while the full length is returned.
    void Type(const std::string& name, const std::string& text)
    {
        ON_CALL(Field(name), GetTextLength()).WillByDefault(Return(static_cast<std::int32_t>(text.size())));
        ON_CALL(Field(name), GetText(_, _)).WillByDefault([text](char* buffer, std::uint32_t size) {
            std::snprintf(buffer, size, "%s", text.c_str());
            return static_cast<std::int32_t>(text.size());
        });
    }
    std::string Check()
    {
        return Efile::CheckConsentSignature(&module, {"USConsent", "Yes", "Name", "Date", "No", "SpName", "SpDate"});
    }

    NiceMock<MockFormManager> module;
    NiceMock<MockCalcForm> copy;
    std::map<std::string, std::uint16_t> ids;
    std::map<std::uint16_t, std::unique_ptr<NiceMock<MockCalcField>>> fields;
};

TEST_F(ConsentFixture, NeitherBoxTickedAsksForAConsentOption)
{
    // With both boxes clear the check asks for a choice; "No" alone is a full answer and needs no
    // name or date.
    EXPECT_EQ(Check(), "You must select one of the consent options provided before continuing.");
    Tick("No");
    EXPECT_EQ(Check(), "");
}

TEST_F(ConsentFixture, YesNeedsNameAndDate)
{
    Tick("Yes");
    // A name made of blanks, tabs and line ends counts as no name.
    Type("Name", " \t\r\n");
    EXPECT_EQ(Check(), "You must enter your name(s) into the signature box before continuing.");
    // A later ON_CALL takes precedence over an earlier one for the same method, so a field can be
    // retyped within a test.
    Type("Name", "Pat Smith");
    EXPECT_EQ(Check(), "You must enter today's date into the date box(es) before continuing.");
    // The date is set as a number with no text, and that is enough.
    ON_CALL(Field("Date"), GetDate()).WillByDefault(Return(42000));
    EXPECT_EQ(Check(), "");
}

TEST_F(ConsentFixture, JointReturnNeedsTheSpouseToo)
{
    // This flag brings the spouse's fields into the check. Without it the test above passes with
    // both of them empty.
    ON_CALL(module, GetNamedInt(::testing::StrEq("HaveMFJReturn"))).WillByDefault(Return(1));
    Tick("Yes");
    Type("Name", "Pat Smith");
    ON_CALL(Field("Date"), GetDate()).WillByDefault(Return(42000));
    // The taxpayer's name and date are already there, so this message, worded the same for both
    // people, is about the spouse.
    EXPECT_EQ(Check(), "You must enter your name(s) into the signature box before continuing.");
    Type("SpName", "Lee Smith");
    EXPECT_EQ(Check(), "You must enter today's date into the date box(es) before continuing.");
    // Here the date is text with no date number, which is accepted too.
    Type("SpDate", "01/15/2017");
    EXPECT_EQ(Check(), "");
}

TEST_F(ConsentFixture, MissingFormOrCopyIsNoObjection)
{
    // The mock answers id 0 for this form. An empty result means no objection, so neither an
    // unknown form nor a null module holds the user up.
    EXPECT_EQ(Efile::CheckConsentSignature(&module, {"USOther", "Yes", "Name", "Date", "No", "", ""}), "");
    EXPECT_EQ(Efile::CheckConsentSignature(nullptr, {"USConsent", "Yes", "Name", "Date", "No", "", ""}), "");
}

}  // namespace
