#pragma once

#include <gtest/gtest.h>

#include "modules/interface/ICalcForm.h"
#include "tests/taxmodules/rules/LoadedReturn.h"

namespace TaxModulesTest {

// A single filer's 1040 over the stand-in modules: the tests of one
// schedule add their copies to it.
class SingleFilerReturn : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(r.Loaded()) << r.Error();
        info = LoadedReturn::Copy(r.Federal(), "USWTPINFO");
        LoadedReturn::SetText(info, "FilingStatus", "1");
        form = LoadedReturn::Copy(r.Federal(), "USF1040");
    }

    LoadedReturn r{"1040"};
    ICalcForm* info = nullptr;
    ICalcForm* form = nullptr;
};

}  // namespace TaxModulesTest
