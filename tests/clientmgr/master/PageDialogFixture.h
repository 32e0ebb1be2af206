// A signed-in practice folder for the master information's dialogs on their
// real pages: the web engine's application and the program's resources
// under the module name the pages use.
#pragma once

#include <filesystem>
#include <string>

#include "foundation/misc/Misc.h"
#include "html/browser/HtmlPageFile.h"
#include "html/browser/PageEnvironment.h"
#include "practice/records/FirmRecords.h"
#include "prepdata/master/MasterDataLocal.h"
#include "tests/html/browser/BrowserTestSupport.h"
#include "tests/prepdata/support/SignedInFolder.h"

namespace MasterPrefsTest {

class PageDialogFixture : public PrepDataTest::SignedInFolder {
protected:
    static void SetUpTestSuite() { BrowserTest::EnsureBrowserApplication(); }

    // The first file of the temporary folder, the page folder or the folder
    // above it that holds `secret`; empty when none. `read` counts the files.
    static std::string PageFileHolding(const std::string& secret, int& read)
    {
        std::string temp;
        Misc::GetTempDirectory(temp);
        const std::filesystem::path pages = Html::HtmlPageFile::PageFolder();
        return BrowserTest::FileHolding({temp, pages, pages.parent_path()}, secret, read);
    }
    // The firm's one office, with its EIN.
    static void AddOffice(const std::string& ein)
    {
        Tax::FirmLocationRec office;
        office.FirmName = "Smith & Sons";
        office.EIN = ein;
        ASSERT_TRUE(Tax::MasterDataLocal(2, "PageDialogFixture", false).AddFirmLocation(office));
    }

private:
    BrowserTest::ProgramPageEnvironment pageEnvironment_;
};

}  // namespace MasterPrefsTest
