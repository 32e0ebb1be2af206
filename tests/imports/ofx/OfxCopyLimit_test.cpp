// The copy limit of the capital-gain form against the real stand-in 1040
// module: a reply is read only when every sale finds a copy.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "imports/ofx/Ofx.h"
#include "modules/host/CTaxModule.h"
#include "modules/host/CTaxModuleManager.h"
#include "modules/interface/IFormManager.h"
#include "modules/interface/ModuleConstants.h"
#include "tests/forms/window/FormTestHost.h"
#include "tests/support/FakeOfxServer.h"

namespace {

using TestSupport::FakeOfxServer;
using TestSupport::OfxStatement;

std::string Reply(int sales)
{
    OfxStatement statement;
    for (int i = 0; i < sales; ++i)
        statement.push_back({{"SECNAME", "S" + std::to_string(i)}, {"SALESPR", "1"}});
    return FakeOfxServer::SalesReply(std::vector<OfxStatement>{statement});
}

TEST(OfxCopyLimit, ExactlyTheRoomLeftIsAcceptedAndOneMoreIsNot)
{
    FormTest::FormTestHost built;
    ASSERT_TRUE(built.Loaded());
    CTaxModule* federal = built.host.GetFederalModule();
    ASSERT_EQ(1, federal->ResetForReturn());
    IFormManager* forms = federal->GetFormManager();
    const std::uint16_t id = forms->GetFormId("USDCapGain");
    ASSERT_NE(nullptr, forms->AddFormCopy(id, CalcModule::AddCopyMode::New, nullptr));
    const int room = forms->GetMaxCopies(id) - forms->GetCopyCount(id);
    ASSERT_GT(room, 0);

    Tax::Ofx fits;
    fits.ParseTax1099Reply(Reply(room), "T", forms);
    EXPECT_FALSE(fits.HasError());
    EXPECT_FALSE(fits.CopyLimitExceeded());
    ASSERT_EQ(fits.Records().size(), static_cast<std::size_t>(room));
    EXPECT_EQ(fits.Records().back().description, "S" + std::to_string(room - 1));

    Tax::Ofx over;
    over.ParseTax1099Reply(Reply(room + 1), "T", forms);
    EXPECT_TRUE(over.CopyLimitExceeded());
    // No error text of its own: the review page words the limit.
    EXPECT_FALSE(over.HasError());
    // No record is made for sales that cannot be written; the count stays
    // for the review page's text.
    EXPECT_TRUE(over.Records().empty());
    EXPECT_EQ(over.SaleCount(), static_cast<std::size_t>(room + 1));
    // Nothing was written.
    EXPECT_EQ(forms->GetCopyCount(id), forms->GetMaxCopies(id) - room);
}

// Without a return the form's own limit still holds: a reply whose tags
// count more sales than it takes makes no record (a reply of bare tags
// would otherwise cost a record of hundreds of bytes per 14 of its own).
TEST(OfxCopyLimit, AReplyOfMoreSalesThanTheFormTakesMakesNoRecordEvenWithoutAReturn)
{
    Tax::Ofx most;
    most.ParseTax1099Reply(Reply(static_cast<int>(Tax::Ofx::kMostSales)), "T", nullptr);
    EXPECT_FALSE(most.CopyLimitExceeded());
    EXPECT_EQ(most.Records().size(), Tax::Ofx::kMostSales);

    std::string bare = "<OFX>";
    for (std::size_t i = 0; i < 4 * Tax::Ofx::kMostSales; ++i)
        bare += "<PROCDET_V100>x";
    Tax::Ofx over;
    over.ParseTax1099Reply(bare, "T", nullptr);
    EXPECT_TRUE(over.CopyLimitExceeded());
    EXPECT_FALSE(over.HasError());
    EXPECT_TRUE(over.Records().empty());
    EXPECT_EQ(over.SaleCount(), 4 * Tax::Ofx::kMostSales);
}

}  // namespace
