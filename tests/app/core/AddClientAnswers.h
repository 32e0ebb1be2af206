// The Add Client road answered as the user answers it: an individual chosen
// in the Add Client dialog, then the client information editor posted with
// the names, then the state offer.
#pragma once

#include <gtest/gtest.h>

#include <string>

#include "clientmgr/edit/CAddClientDlg.h"
#include "clientmgr/edit/ClientPages.h"
#include "modules/states/CAddStates.h"
#include "tests/support/DialogScript.h"

namespace AddClientTest {

// The preparer has not chosen states to attach: the new return offers
// Select State(s), closed as it is.
inline void ExpectNewIndividual(TestSupport::DialogScript& dialogs, const std::string& first, const std::string& last)
{
    dialogs.ExpectType<ClientEdit::CAddClientDlg>(platform::IDOK, [](ClientEdit::CAddClientDlg& add) {
        add.ChooseType("1040 Client");
    });
    dialogs.ExpectType<ClientEdit::ClientEditBrowserDlg>(1, [first, last](ClientEdit::ClientEditBrowserDlg& editor) {
        const std::string prepKey = editor.Editor().fields().at("PrepKey");
        editor.OnPost({{"TaxpayerFName", first}, {"TaxpayerLName", last}, {"PrepKey", prepKey}});
        EXPECT_EQ(editor.LastRefusal(), "");
    });
    dialogs.ExpectType<CAddStates>(platform::IDCANCEL);
}

}  // namespace AddClientTest
