// The e-file offer to preparers: its caption and offer text, and OK closes it.
#include "efileui/center/CEFPitchDlg.h"

#include <gtest/gtest.h>

#include <QLabel>

#include "tests/support/DialogScript.h"
#include "tests/support/QtApp.h"
#include "view/controls/DialogControls.h"

namespace {

using EfileCenter::CEFPitchDlg;

// Runs the pitch dialog modally under a script that answers it with OK. The script's callback
// copies the label text and window title while the dialog is up, and the comparisons follow once
// DoModal has returned.
TEST(CEFPitchDlgTest, ShowsTheOfferAndOkClosesIt)
{
    TestSupport::EnsureQtApplication();
    std::string offer;
    std::string caption;
    TestSupport::DialogScript dialogs;
    dialogs.ExpectType<CEFPitchDlg>(platform::IDOK, [&](CEFPitchDlg& dialog) {
        const auto* text = Controls::FindControlAs<QLabel>(&dialog, CEFPitchDlg::kOffer);
        // A failed ASSERT leaves just this lambda, so a missing label also shows up below as an
        // empty offer and caption.
        ASSERT_NE(text, nullptr);
        offer = text->text().toStdString();
        caption = dialog.windowTitle().toStdString();
    });
    CEFPitchDlg dialog;
    EXPECT_EQ(dialog.DoModal(), platform::IDOK);
    EXPECT_EQ(dialogs.Pending(), 0u);
    EXPECT_EQ(caption, "Refunds in Half the Time!");
    EXPECT_EQ(offer, CEFPitchDlg::kOfferText);
}

}  // namespace
