#include <gtest/gtest.h>

#include <cstddef>
#include <cstring>

#include "modules/interface/FormRec.h"

namespace {

// The record is posted between windows and kept in settings as 8 raw bytes.
TEST(FormRec, LayoutIsTheEightByteAddress)
{
    EXPECT_EQ(sizeof(FormRec), 8u);
    EXPECT_EQ(offsetof(FormRec, moduleIndex), 0u);
    EXPECT_EQ(offsetof(FormRec, category), 1u);
    EXPECT_EQ(offsetof(FormRec, formId), 2u);
    EXPECT_EQ(offsetof(FormRec, copyNumber), 4u);
    EXPECT_EQ(offsetof(FormRec, fieldId), 6u);
}

TEST(FormRec, NewRecordIsAllZero)
{
    const FormRec rec;
    unsigned char bytes[sizeof rec];
    std::memcpy(bytes, &rec, sizeof rec);
    for (unsigned char b : bytes)
        EXPECT_EQ(b, 0);
    EXPECT_FALSE(rec.DesignatesCopy());
}

struct DesignatesCase {
    const char* name;
    FormRec rec;
    bool designates;
};

TEST(FormRec, DesignatesCopyOnlyWithModuleFormAndCopy)
{
    const DesignatesCase cases[] = {
        {"all three set", {1, 0, 12, 1, 0}, true},
        {"state module, category and field set", {3, 2, 40, 7, 9}, true},
        {"no module", {0, 1, 12, 1, 0}, false},
        {"no form", {1, 1, 0, 1, 0}, false},
        {"no copy yet", {1, 1, 12, 0, 0}, false},
        {"only a field", {0, 0, 0, 0, 5}, false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.rec.DesignatesCopy(), c.designates) << c.name;
}

TEST(FormRec, ClearAndCompareCoverAllFiveFields)
{
    FormRec a{1, 2, 300, 4, 5};
    FormRec b = a;
    EXPECT_EQ(a, b);
    for (int field = 0; field < 5; ++field) {
        FormRec changed = a;
        switch (field) {
        case 0: changed.moduleIndex = 9; break;
        case 1: changed.category = 9; break;
        case 2: changed.formId = 9; break;
        case 3: changed.copyNumber = 9; break;
        default: changed.fieldId = 9; break;
        }
        EXPECT_FALSE(changed == a) << "field " << field;
    }
    a.Clear();
    EXPECT_EQ(a, FormRec{});
}

}  // namespace
