// The client record carried across the shell's role seam as named texts
// and back.

#include <gtest/gtest.h>

#include "foundation/dates/TaxDate.h"
#include "practice/records/ClientRec.h"
#include "prepdata/clients/ClientRecordForms.h"

namespace {

TEST(ClientRecordForms, ARecordCrossesTheRoleSeamWhole)
{
    Tax::ClientRec record;
    record.setFileName("Online Storage - Client ID 41");
    record.setLastName("Smith");
    record.setEinSsn("123-45-6789");
    record.setTaxpayerAge(44);
    record.setAgi(-1234567);
    record.setFedEfiled(true);
    record.setReturnStatusID(3);
    record.setCheckOutPreparerID(7);
    record.setCheckOutOwner("ann");
    record.setCheckOutStatus(1);
    record.setDateInvoiceDelivered(TaxDate("01/15/2017"));

    const Tax::NewClientRecord carried = Tax::NewClientRecordOf(record);
    EXPECT_EQ(carried.clientId, 41);
    EXPECT_EQ(carried.fileName, "Online Storage - Client ID 41");
    EXPECT_EQ(carried.checkOutPreparerId, 7);
    EXPECT_EQ(Tax::ClientRecOf(carried), record);

    // A field of the wrong kind keeps the member's default.
    Tax::NewClientRecord odd = carried;
    for (auto& [name, text] : odd.fields)
        if (name == "TaxpayerAge") text = "\"old\"";
    EXPECT_EQ(Tax::ClientRecOf(odd).getTaxpayerAge(), 0u);
}

}  // namespace
