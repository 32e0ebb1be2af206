/*
 * Checks which page texts make Misc::HasPageActionButton hide Continue: it finds known button
 * identifiers anywhere in the text, in either letter case and whatever markup surrounds them.
 */
#include <gtest/gtest.h>

#include "efile/helpers/PageActionButtons.h"

namespace {

TEST(PageActionButtons, APageNamingAnActionButtonHidesContinue)
{
    struct Case {
        const char* name;
        const char* page;
        bool hidden;
    };
    // No word boundary is needed, as xxIDC_SSPINNOxx shows, but IDC_DELETE_STATE matches only with
    // more text after it, as in IDC_DELETE_STATE_NY.
    const Case cases[] = {
        {"shell's own button", "<button name=\"IDC_CONTINUE\">", true},
        {"lower case counts", "<qr-button button-name=\"idc_transeffilelater\">", true},
        {"state delete prefix with a code", "<a name=\"IDC_DELETE_STATE_NY\">Delete</a>", true},
        {"review button", "onclick=\"go('IDC_STARTEFAUDITS')\"", true},
        {"payment of tax", "IDC_ACAPAYMENT", true},
        {"identifier inside other text", "xxIDC_SSPINNOxx", true},
        {"plain page", "<qr-title>Your wages</qr-title>", false},
        {"empty page", "", false},
        {"a button outside the table", "<button name=\"IDC_PRINTRETURN\">", false},
        {"the state prefix cut short", "IDC_DELETE_STATE", false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Misc::HasPageActionButton(c.page), c.hidden) << c.name;
}

}  // namespace
