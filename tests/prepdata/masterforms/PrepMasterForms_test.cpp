// Which forms the form windows treat as the practice's master forms.
#include <gtest/gtest.h>

#include "prepdata/masterforms/PrepMasterForms.h"

namespace {

TEST(PrepMasterForms, MasterFormNames)
{
    const struct {
        const char* name;
        int returnType;
        bool master;
    } cases[] = {
        {"USWPREPMASTERCBF", 1, true},
        {"uswprepmastercbf", 1, true},  // the three by name in any case
        {"UswPrepMasterLet", 3, true},
        {"USWPREPMASTERINV", 6, true},
        {"USWPREPMASTERK1LET", 1, false},  // a 1040 has no K-1 letter
        {"USWPREPMASTERK1LET", 3, false},
        {"USWPREPMASTERK1LET", 2, true},
        {"uswprepmasterk1let", 4, true},
        {"USWPREPMASTERK1LET", 5, true},
        {"USZNYMASTERCBF", 1, true},  // a state's charge by form
        {"USZNYmastercbf", 1, true},   // any case, as the three
        {"USZGUMASTERCBF", 1, false},  // no state of the product's list
        {"XUSZNYMASTERCBF", 1, false}, // the name itself, not one holding it
        {"USWPREPMASTERCBFX", 1, false},
        {"USWPREPCLTR", 1, false},
        {"", 1, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.name) + " type " + std::to_string(c.returnType));
        EXPECT_EQ(PrepMasterForms::IsPrepMasterFormName(c.name, c.returnType), c.master);
    }
}

}  // namespace
