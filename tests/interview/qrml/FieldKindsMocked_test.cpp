// The field type data of the kinds the stand-in 1040 has no field of
// (decimal numbers, radio buttons, text lists, dynamic lists, and a text
// field in a radio group), through the real module host over a mocked
// federal module that holds one form "USTEST" with one copy.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "interview/qrml/HTMLTextFilter.h"
#include "foundation/strings/StrHelpers.h"
#include "tests/interview/qrml/QrmlTestSupport.h"
#include "tests/modules/access/MockModuleHost.h"

namespace {

using ModuleMocks::WriteText;
using ::testing::_;
using ::testing::Invoke;
using ::testing::NiceMock;
using ::testing::Return;

// Renders short pieces of markup against a mocked federal module and compares the complete output,
// so attribute order and escaping count as much as the values. SetUp turns each row of a field
// table into a mock and links form manager, form copy and fields to one another, because the
// filter finds a field by name and then reads it by id. Page runs markup through a new filter over
// that host. The first test covers editable inputs, the second the read-only display of the two
// list kinds.
struct MockedField {
    std::uint16_t id;
    std::uint16_t kind;
    // Zero means the field is in no radio group. The value reaches the filter through
    // GetCheckGroup on the form copy, not through the field itself.
    std::int32_t group = 0;
    std::vector<std::string> options;
    // Index into options, counted from 0; -1 stands for no selection.
    std::int32_t selected = -1;
    double value = 0;
    std::int32_t length = 0;
    std::int32_t mask = 0;
};

class FieldKindsMocked : public ::testing::Test {
protected:
    // The mocks get default answers with ON_CALL and no expected call counts, so the filter may
    // query a field in whatever order and as often as it likes.
    void SetUp() override
    {
        // Values follow the member order of MockedField. Percent, for example, has id 1, kind 4,
        // no group, no options, no selection, value 12.5 and length 2. Ids must stay distinct,
        // since the form copy hands out fields by id alone.
        fields = {
            {"Percent", {1, 4, 0, {}, -1, 12.5, 2, 0}},
            {"Choice", {2, 5, 3, {}, -1, 0, 0, 0}},
            {"Codes", {3, 12, 0, {"A \"first\"", "B\r\nline"}, 1, 0, 0, 0}},
            {"Payers", {4, 13, 0, {}, -1, 0, 0, 0}},
            {"Note", {5, 7, 3, {}, -1, 0, 10, 12}},
            {"Kind14", {6, 14, 0, {}, -1, 0, 0, 0}},
        };
        auto& forms = h.federal.forms;
        ON_CALL(forms, GetFormId(_)).WillByDefault(Invoke([](const char* name) {
            return std::string(name) == "USTEST" ? std::uint16_t{9} : std::uint16_t{0};
        }));
        // The search ignores case and scans the table at call time.
        ON_CALL(forms, GetFieldId(9, _, _)).WillByDefault(Invoke([this](std::uint16_t, const char* name, std::uint16_t) {
            for (const auto& [fieldName, f] : fields)
                if (StrEqualNoCase(fieldName, name))
                    return f.id;
            // Typed as uint16_t because both returns of the lambda must deduce the same type; a
            // plain 0 would not compile.
            return std::uint16_t{0};
        }));
        ON_CALL(forms, GetFormName(_, _, 9)).WillByDefault(Invoke([](char* buffer, std::uint32_t size, std::uint16_t) {
            return WriteText("USTEST", buffer, size);
        }));
        ON_CALL(forms, GetFieldName(_, _, 9, _))
            .WillByDefault(Invoke([this](char* buffer, std::uint32_t size, std::uint16_t, std::uint16_t id) {
                for (const auto& [fieldName, f] : fields)
                    if (f.id == id)
                        return WriteText(fieldName, buffer, size);
                return WriteText("", buffer, size);
            }));
        // Copy 1 of form 9 is the one copy set up here, which is why the expected inputs carry
        // formid 9 and copyid 1.
        ON_CALL(forms, GetFormCopyAt(9, 1)).WillByDefault(Return(&copy));
        ON_CALL(copy, GetFormId()).WillByDefault(Return(9));
        ON_CALL(copy, GetCopyNumber()).WillByDefault(Return(1));
        ON_CALL(copy, GetCopyIndex()).WillByDefault(Return(1));
        ON_CALL(copy, GetFormManager()).WillByDefault(Return(&forms));
        for (auto& [fieldName, f] : fields) {
            auto mock = std::make_unique<NiceMock<ModuleMocks::MockCalcField>>();
            // The list text lambda below needs its own copy: before C++20 a structured binding
            // cannot be captured, and a captured copy does not depend on the table later on.
            const MockedField data = f;
            ON_CALL(*mock, GetFieldId()).WillByDefault(Return(data.id));
            ON_CALL(*mock, GetKind()).WillByDefault(Return(data.kind));
            ON_CALL(*mock, GetForm()).WillByDefault(Return(&copy));
            ON_CALL(*mock, GetFormat()).WillByDefault(Return(data.mask));
            ON_CALL(*mock, GetLength()).WillByDefault(Return(data.length));
            ON_CALL(*mock, GetFloat()).WillByDefault(Return(data.value));
            // Both limits are given to every field, but among the expected inputs just the decimal
            // number writes them, with six decimals: 100.000000 and -0.500000.
            ON_CALL(*mock, GetMaxFloat()).WillByDefault(Return(100.0));
            ON_CALL(*mock, GetMinFloat()).WillByDefault(Return(-0.5));
            ON_CALL(*mock, GetListCount()).WillByDefault(Return(static_cast<std::int32_t>(data.options.size())));
            ON_CALL(*mock, GetListIndex()).WillByDefault(Return(data.selected));
            // Here at() throws for an index outside the list, and -1 becomes a huge size_t. An
            // attempt to read the text of a missing selection therefore fails the test.
            ON_CALL(*mock, GetListText(_, _, _))
                .WillByDefault(Invoke([data](std::int32_t index, char* buffer, std::uint32_t size) {
                    return WriteText(data.options.at(static_cast<std::size_t>(index)), buffer, size);
                }));
            // Take the raw pointer before the move below, which empties the local unique_ptr. The
            // mock itself stays where it is, so the pointer remains good.
            ON_CALL(copy, GetField(data.id)).WillByDefault(Return(mock.get()));
            ON_CALL(copy, GetCheckGroup(data.id)).WillByDefault(Return(data.group));
            mocks.push_back(std::move(mock));
        }
    }

    std::string Page(const std::string& markup)
    {
        // A new filter for each call keeps an open condition or other state of one row out of the
        // next.
        HTMLTextFilter filter;
        filter.m_pModuleManager = &h.host;
        std::string out;
        filter.Filter(out, markup);
        return out;
    }

    AccessTest::MockModuleHost h;
    NiceMock<ModuleMocks::MockCalcForm> copy;
    std::map<std::string, MockedField> fields;
    // Owns the field mocks, to which the form copy holds plain pointers. Clearing this vector
    // before rendering would leave those pointers dangling.
    std::vector<std::unique_ptr<NiceMock<ModuleMocks::MockCalcField>>> mocks;
    QrmlTest::CurrentInterviewPage page;
};

TEST_F(FieldKindsMocked, InputsOfTheRemainingKinds)
{
    struct Golden {
        const char* name;
        const char* markup;
        const char* expected;
    };
    // Details worth keeping: 12.5 is written as 12.50; in list options quotes become #QUOT; and
    // the line break vanishes, so B and line join to Bline. A list's curval is its index. Note has
    // kind 7, yet group 3 makes it report type 5. For kind 14 the warning replaces the whole
    // element, content and closing tag included, and just the exclamation mark behind it survives.
    const Golden cases[] = {
        {"decimal number", "<qr-input form-field=\"USTEST.Percent\">",
         "<qr-input form-field=\"USTEST.Percent\" priv-attrs='{\"fieldtypeid\":\"4\",\"fieldtype\":\"float\","
         "\"hasdetails\":\"false\",\"detailsstatus\":\"1\",\"maxlength\":\"2\",\"plainkeys\":\"32-126\",\"maxval\":\"100.000000\","
         "\"minval\":\"-0.500000\",\"defaultmaxfloatlen\":\"8\",\"fieldstatuses\":[],\"curval\":\"12.50\","
         "\"modulestring\":\"FEDERAL\",\"formid\":\"9\",\"copyid\":\"1\",\"formfieldid\":\"1\",\"fmvstatus\":\"0\","
         "\"printing\":\"0\"}'>"},
        {"radio button", "<qr-input form-field=\"USTEST.Choice\">",
         "<qr-input form-field=\"USTEST.Choice\" priv-attrs='{\"fieldtypeid\":\"5\",\"fieldtype\":\"radio\","
         "\"hasdetails\":\"false\",\"detailsstatus\":\"0\",\"maxlength\":\"0\",\"radiogroupid\":\"3\","
         "\"fieldstatuses\":[],\"curval\":\"0\",\"modulestring\":\"FEDERAL\",\"formid\":\"9\",\"copyid\":\"1\","
         "\"formfieldid\":\"2\",\"fmvstatus\":\"0\",\"printing\":\"0\"}'>"},
        {"text list: options encoded, index as value, no details", "<qr-input form-field=\"USTEST.Codes\">",
         "<qr-input form-field=\"USTEST.Codes\" priv-attrs='{\"fieldtypeid\":\"12\",\"fieldtype\":\"picklist\","
         "\"hasdetails\":\"false\",\"detailsstatus\":\"0\",\"maxlength\":\"0\",\"picklistoptions\":"
         "[\"A #QUOT;first#QUOT;\",\"Bline\"],\"fieldstatuses\":[],\"curval\":\"1\",\"modulestring\":\"FEDERAL\","
         "\"formid\":\"9\",\"copyid\":\"1\",\"formfieldid\":\"3\",\"fmvstatus\":\"0\",\"printing\":\"0\"}'>"},
        {"dynamic list without options", "<qr-input form-field=\"USTEST.Payers\">",
         "<qr-input form-field=\"USTEST.Payers\" priv-attrs='{\"fieldtypeid\":\"13\",\"fieldtype\":"
         "\"dynapicklist\",\"hasdetails\":\"false\",\"detailsstatus\":\"0\",\"maxlength\":\"0\","
         "\"picklistoptions\":[],\"fieldstatuses\":[],\"curval\":\"-1\",\"modulestring\":\"FEDERAL\","
         "\"formid\":\"9\",\"copyid\":\"1\",\"formfieldid\":\"4\",\"fmvstatus\":\"0\",\"printing\":\"0\"}'>"},
        {"text in a radio group is a radio button", "<qr-input form-field=\"USTEST.Note\">",
         "<qr-input form-field=\"USTEST.Note\" priv-attrs='{\"fieldtypeid\":\"5\",\"fieldtype\":\"radio\","
         "\"hasdetails\":\"false\",\"detailsstatus\":\"0\",\"maxlength\":\"10\",\"radiogroupid\":\"3\","
         "\"fieldstatuses\":[],\"curval\":\"\",\"modulestring\":\"FEDERAL\",\"formid\":\"9\",\"copyid\":\"1\","
         "\"formfieldid\":\"5\",\"fmvstatus\":\"0\",\"printing\":\"0\"}'>"},
        {"a kind without a control gives the warning", "<qr-input form-field=\"USTEST.Kind14\" label-text=\"K\">x</qr-input>!",
         "<qr-main-text><qr-color type=\"warning\">Could not generate priv-attrs for: qr-input "
         "form-field=\"USTEST.Kind14\" label-text=\"K\"  </qr-color></qr-main-text>!"},
    };
    for (const Golden& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(c.expected, Page(c.markup));
    }
}

// Unlike an input, a shown list puts the option's text in curval and its index in selindex: Codes
// with index 1 gives Bline and 1. With index -1 the text is None Selected. An empty label-text is
// added when the markup has none.
TEST_F(FieldKindsMocked, ShownListsCarryTheSelectedIndex)
{
    EXPECT_EQ("<qr-show-field form-field=\"USTEST.Codes\" label-text=\"\" priv-attrs='{\"curval\":\"Bline\","
              "\"selindex\":\"1\"}'>",
              Page("<qr-show-field form-field=\"USTEST.Codes\">"));
    EXPECT_EQ("<qr-show-field form-field=\"USTEST.Payers\" label-text=\"\" priv-attrs='{\"curval\":\"None Selected\","
              "\"selindex\":\"-1\"}'>",
              Page("<qr-show-field form-field=\"USTEST.Payers\">"));
}

}  // namespace
