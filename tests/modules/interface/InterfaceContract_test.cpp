#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <type_traits>

#include "modules/interface/ModuleConstants.h"
#include "tests/modules/interface/ModuleMocks.h"

namespace {

using namespace ModuleMocks;
using ::testing::NiceMock;
using ::testing::Return;

// Objects made by a module are ended by the module (Release) or owned by it;
// the program's callback object is the program's. None can be deleted through
// an interface pointer, and every one is safely destroyed as its own type.
template <typename I>
constexpr bool IsSealedInterface =
    std::is_abstract_v<I> && !std::is_destructible_v<I> && std::has_virtual_destructor_v<I>;

static_assert(IsSealedInterface<IFormManager>);
static_assert(IsSealedInterface<ICalcForm>);
static_assert(IsSealedInterface<ICalcField>);
static_assert(IsSealedInterface<IPrintManager>);
static_assert(IsSealedInterface<IPrintItem>);
static_assert(IsSealedInterface<IPrintElement>);
static_assert(IsSealedInterface<ITaxAppObject>);

// A mock that missed a member would stay abstract.
static_assert(!std::is_abstract_v<MockFormManager>);
static_assert(!std::is_abstract_v<MockCalcForm>);
static_assert(!std::is_abstract_v<MockCalcField>);
static_assert(!std::is_abstract_v<MockPrintManager>);
static_assert(!std::is_abstract_v<MockPrintItem>);
static_assert(!std::is_abstract_v<MockPrintElement>);
static_assert(!std::is_abstract_v<MockTaxAppObject>);

// One walk through the objects as the program meets them: a print item found
// through the callback object leads to its print manager, the module's form
// manager, the printed copy, one of its fields and back to the copy.
TEST(InterfaceContract, ObjectsReachEachOtherAsTheProgramWalksThem)
{
    NiceMock<MockTaxAppObject> app;
    NiceMock<MockPrintItem> item;
    NiceMock<MockPrintElement> element;
    NiceMock<MockPrintManager> printManager;
    NiceMock<MockFormManager> formManager;
    NiceMock<MockCalcForm> copy;
    NiceMock<MockCalcField> field;

    ON_CALL(app, GetPrintItemCount()).WillByDefault(Return(1));
    ON_CALL(app, SelectPrintItem(0)).WillByDefault(Return(&item));
    ON_CALL(item, GetPrintManager()).WillByDefault(Return(&printManager));
    ON_CALL(item, GetElement(0)).WillByDefault(Return(&element));
    ON_CALL(item, GetForm()).WillByDefault(Return(&copy));
    ON_CALL(element, GetText()).WillByDefault(Return(nullptr));
    ON_CALL(element, GetType()).WillByDefault(Return(CalcModule::PrintElementType::Pdf417));
    ON_CALL(printManager, GetFormManager()).WillByDefault(Return(&formManager));
    ON_CALL(copy, GetFormManager()).WillByDefault(Return(&formManager));
    ON_CALL(copy, GetField(4)).WillByDefault(Return(&field));
    ON_CALL(field, GetForm()).WillByDefault(Return(&copy));

    ITaxAppObject& callback = app;
    ASSERT_EQ(callback.GetPrintItemCount(), 1);
    IPrintItem* selected = callback.SelectPrintItem(0);
    ASSERT_EQ(selected, &item);
    EXPECT_EQ(selected->GetPrintManager()->GetFormManager(), &formManager);
    EXPECT_EQ(selected->GetElement(0)->GetText(), nullptr);
    ICalcField* reached = selected->GetForm()->GetField(4);
    ASSERT_EQ(reached, &field);
    EXPECT_EQ(reached->GetForm()->GetFormManager(), &formManager);
}

}  // namespace
