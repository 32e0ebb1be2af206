// The consent-signature check and the flagged-form tests over mocked module interfaces.
#include "online/http/FormChecks.h"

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

// Checks when a consent form may be left and when a form counts as flagged, using mocks in place
// of a loaded module. The consent tests share a fixture that answers lookups in the same chain the
// check follows: form name to id, id to copy, field name to id, id to field. Each test then ticks
// boxes or fills texts and reads the returned message, where an empty string means no objection.
// The flag tests build their own small modules and turn one flag or property on at a time.
constexpr std::uint16_t kConsentForm = 12;

// Copy 1 of a consent form whose fields answer as the test sets them.
class ConsentFixture : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Every other form name yields id 0, which is how the check learns that the module has no
        // such form.
        ON_CALL(module, GetFormId(_)).WillByDefault([](const char* name) {
            return std::strcmp(name, "USConsent") == 0 ? kConsentForm : std::uint16_t{0};
        });
        ON_CALL(module, GetFormCopy(kConsentForm, 1)).WillByDefault(Return(&copy));
        // Captures the fixture by reference, so fields added after this point are found too. Names
        // never added give id 0, and GetField then answers null for that id.
        ON_CALL(module, GetFieldId(kConsentForm, _, 0)).WillByDefault([this](std::uint16_t, const char* name,
                                                                             std::uint16_t) {
            auto it = ids.find(name);
            return it == ids.end() ? std::uint16_t{0} : it->second;
        });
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
    // Only for names passed to Add. An unknown name would be inserted with id 0 and the null field
    // behind it dereferenced.
    MockCalcField& Field(const std::string& name) { return *fields[ids[name]]; }
    void Tick(const std::string& name) { ON_CALL(Field(name), HasValue()).WillByDefault(Return(1)); }
    // Length and text are set together because a reader may ask for the length first to size its
    // buffer. A later call for the same field replaces the earlier answers, which lets a test go
    // from a blank to a filled name.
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
        return OnlineDesktop::CheckConsentSignature(&module, {"USConsent", "Yes", "Name", "Date", "No", "SpName", "SpDate"});
    }

    NiceMock<MockFormManager> module;
    NiceMock<MockCalcForm> copy;
    std::map<std::string, std::uint16_t> ids;
    std::map<std::uint16_t, std::unique_ptr<NiceMock<MockCalcField>>> fields;
};

TEST_F(ConsentFixture, NeitherBoxTickedAsksForAConsentOption)
{
    // A ticked No is a complete answer: no name or date is asked for after it.
    EXPECT_EQ(Check(), "You must select one of the consent options provided before continuing.");
    Tick("No");
    EXPECT_EQ(Check(), "");
}

TEST_F(ConsentFixture, YesNeedsNameAndDate)
{
    Tick("Yes");
    // White space alone counts as an empty signature, although the text length is 4.
    Type("Name", " \t\r\n");
    EXPECT_EQ(Check(), "You must enter your name(s) into the signature box before continuing.");
    Type("Name", "Pat Smith");
    EXPECT_EQ(Check(), "You must enter today's date into the date box(es) before continuing.");
    // A non-zero date value is enough here; no text is set for the Date field.
    ON_CALL(Field("Date"), GetDate()).WillByDefault(Return(42000));
    EXPECT_EQ(Check(), "");
}

TEST_F(ConsentFixture, JointReturnNeedsTheSpouseToo)
{
    // This named value is what brings the spouse's fields into the check. The taxpayer's own name
    // and date are filled first, so the messages that follow can only come from SpName and SpDate.
    ON_CALL(module, GetNamedInt(::testing::StrEq("HaveMFJReturn"))).WillByDefault(Return(1));
    Tick("Yes");
    Type("Name", "Pat Smith");
    ON_CALL(Field("Date"), GetDate()).WillByDefault(Return(42000));
    EXPECT_EQ(Check(), "You must enter your name(s) into the signature box before continuing.");
    Type("SpName", "Lee Smith");
    EXPECT_EQ(Check(), "You must enter today's date into the date box(es) before continuing.");
    // Here the typed text alone satisfies the check, with no GetDate answer set for the field.
    Type("SpDate", "01/15/2017");
    EXPECT_EQ(Check(), "");
}

TEST_F(ConsentFixture, MissingFormOrCopyIsNoObjection)
{
    // USOther gets id 0 from the fixture, so there is nothing to check and nothing to object to. A
    // null module is treated the same way.
    EXPECT_EQ(OnlineDesktop::CheckConsentSignature(&module, {"USOther", "Yes", "Name", "Date", "No", "", ""}), "");
    EXPECT_EQ(OnlineDesktop::CheckConsentSignature(nullptr, {"USConsent", "Yes", "Name", "Date", "No", "", ""}), "");
}

TEST(FormFlagsTest, ModuleHasFlaggedCopyLooksAtEveryCopy)
{
    NiceMock<MockFormManager> module;
    NiceMock<MockCalcForm> plain;
    NiceMock<MockCalcForm> flagged;
    // Forms and copies are counted from 1. The flagged copy is the second copy of the third and
    // last form, so a loop that stops one short or looks only at first copies would miss it.
    ON_CALL(module, GetFormCount()).WillByDefault(Return(3));
    ON_CALL(module, GetCopyCount(3)).WillByDefault(Return(2));
    ON_CALL(module, GetFormCopyAt(3, 1)).WillByDefault(Return(&plain));
    ON_CALL(module, GetFormCopyAt(3, 2)).WillByDefault(Return(&flagged));
    EXPECT_FALSE(OnlineDesktop::ModuleHasFlaggedCopy(&module));
    ON_CALL(flagged, HasFlag(0x20000)).WillByDefault(Return(1));
    EXPECT_TRUE(OnlineDesktop::ModuleHasFlaggedCopy(&module));
    EXPECT_FALSE(OnlineDesktop::ModuleHasFlaggedCopy(nullptr));
}

TEST(FormFlagsTest, LinkedToFlaggedFormNeedsBothFlagsTheCopyFlagAndALinkedProperty)
{
    NiceMock<MockFormManager> module;
    NiceMock<MockCalcForm> copy;
    NiceMock<MockCalcField> field;
    ON_CALL(field, GetForm()).WillByDefault(Return(&copy));
    ON_CALL(field, GetFieldId()).WillByDefault(Return(7));
    ON_CALL(copy, GetFormManager()).WillByDefault(Return(&module));
    ON_CALL(copy, GetFormId()).WillByDefault(Return(5));
    ON_CALL(module, GetFieldLinkCount(5, 7)).WillByDefault(Return(2));
    // Link indexes start at 1: the two links lead to forms 21 and 22. Only form 22 gets the
    // property below, so the search must go on to the last link.
    ON_CALL(module, GetFieldLink(5, 7, _, _)).WillByDefault([](std::uint16_t, std::uint16_t, std::int32_t index,
                                                               FieldLink& link) {
        link.childFormId = static_cast<std::uint16_t>(20 + index);
        return 1;
    });
    ON_CALL(module, HasFormProperty(22, 0x200000)).WillByDefault(Return(1));

    // With the last argument false the answer is no, even though link 2 leads to a form with the
    // property. The middle argument, when true, additionally demands flag 0x200000 on the field's
    // own copy.
    EXPECT_FALSE(OnlineDesktop::IsLinkedToFlaggedForm(&field, false, false));
    EXPECT_TRUE(OnlineDesktop::IsLinkedToFlaggedForm(&field, false, true));
    EXPECT_FALSE(OnlineDesktop::IsLinkedToFlaggedForm(&field, true, true));  // the copy lacks its flag
    ON_CALL(copy, HasFlag(0x200000)).WillByDefault(Return(1));
    EXPECT_TRUE(OnlineDesktop::IsLinkedToFlaggedForm(&field, true, true));
    // The copy's flag is still set, which shows that it cannot stand in for the property of the
    // linked form.
    ON_CALL(module, HasFormProperty(22, 0x200000)).WillByDefault(Return(0));
    EXPECT_FALSE(OnlineDesktop::IsLinkedToFlaggedForm(&field, true, true));
}

}  // namespace
