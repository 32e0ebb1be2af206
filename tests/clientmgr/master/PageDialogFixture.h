// A signed-in practice folder for the master information's dialogs on their
// real pages: the web engine's application and the program's resources
// under the module name the pages use.
#pragma once

#include "html/browser/PageEnvironment.h"
#include "tests/html/browser/BrowserTestSupport.h"
#include "tests/prepdata/support/SignedInFolder.h"

namespace MasterPrefsTest {

class PageDialogFixture : public PrepDataTest::SignedInFolder {
protected:
    static void SetUpTestSuite() { BrowserTest::EnsureBrowserApplication(); }
    void SetUp() override
    {
        SignedInFolder::SetUp();
        saved_ = Html::Environment();
        Html::PageEnvironment environment;
        environment.moduleName = "QUORIN";
        Html::SetEnvironment(environment);
    }
    void TearDown() override
    {
        Html::SetEnvironment(saved_);
        SignedInFolder::TearDown();
    }

private:
    Html::PageEnvironment saved_;
};

}  // namespace MasterPrefsTest
