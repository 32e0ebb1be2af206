// A practice data folder with a program user signed in ("anna", the name the
// program password prompt accepted) and the preference cache at its defaults
// before and after the test.
#pragma once

#include <string>

#include "foundation/misc/Misc.h"
#include "prepdata/prefs/LocalDataCache.h"
#include "tests/prepdata/support/PrepDataTest.h"

namespace PrepDataTest {

class SignedInFolder : public PrepDataFolder {
protected:
    void SetUp() override
    {
        PrepDataFolder::SetUp();
        savedUser_ = ::CurrentLocalUserName;
        ::CurrentLocalUserName = "anna";
        Tax::ResetLocalDataCache();
    }
    void TearDown() override
    {
        ::CurrentLocalUserName = savedUser_;
        Tax::ResetLocalDataCache();
    }

private:
    std::string savedUser_;
};

}  // namespace PrepDataTest
