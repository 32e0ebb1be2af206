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
    ASSERT_EQ(over.Records().size(), static_cast<std::size_t>(room + 1));
    EXPECT_EQ(over.Records().front(), Tax::OfxProceedsDetail{});
    // Nothing was written.
    EXPECT_EQ(forms->GetCopyCount(id), forms->GetMaxCopies(id) - room);
}

}  // namespace
