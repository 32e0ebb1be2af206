#pragma once

// A 1040 return on the built stand-in modules, loaded by the real host, for
// the import writers to fill.

#include <gtest/gtest.h>

#include "modules/access/FormLocator.h"
#include "modules/host/CTaxModule.h"
#include "modules/host/CTaxModuleManager.h"
#include "modules/interface/ICalcForm.h"
#include "modules/interface/IFormManager.h"
#include "modules/interface/ModuleConstants.h"
#include "tests/forms/window/FormTestHost.h"

namespace ImportTests {

class FederalReturnTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(built.Loaded());
        federal = host.GetFederalModule();
        ASSERT_NE(nullptr, federal);
        ASSERT_EQ(1, federal->ResetForReturn());
        forms = federal->GetFormManager();
        for (const char* form : {"USF1040", "USWTPINFO"}) {
            if (forms->GetCopyCount(forms->GetFormId(form)) == 0) {
                ASSERT_NE(nullptr, forms->AddFormCopy(forms->GetFormId(form), CalcModule::AddCopyMode::New, nullptr));
            }
        }
    }

    int Copies(const char* form) { return forms->GetCopyCount(forms->GetFormId(form)); }

    // The last copy of the form: the one an import added.
    FormLocator Last(const char* form)
    {
        return FormLocator(&host, form, static_cast<std::uint16_t>(Copies(form)), true);
    }

    FormTest::FormTestHost built;
    CTaxModuleManager& host = built.host;
    CTaxModule* federal = nullptr;
    IFormManager* forms = nullptr;
};

}  // namespace ImportTests
