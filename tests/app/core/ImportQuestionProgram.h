// The real main window at the 1099 import question, whose page carries the
// import buttons, for the tests of the imports the page starts.
#pragma once

#include <gtest/gtest.h>

#include <QAction>
#include <QMenuBar>
#include <string>

#include "foundation/constants/CommandIds.h"
#include "interview/pages/qrml/QRMLInterviewBrowser.h"
#include "platform/ui/MenuResources.h"
#include "tests/app/core/InterviewProgram.h"
#include "tests/html/browser/BrowserTestSupport.h"

namespace InterviewProgramTest {

class ImportQuestionProgram : public InterviewProgram {
protected:
    static void SetUpTestSuite() { BrowserTest::EnsureBrowserApplication(); }

    // File > Import > 1099 Information on a new 1040, at the import question
    // with its page loaded.
    void AtTheImportQuestion()
    {
        NewReturn();
        QAction* item =
            platform::ui::MenuResources::FindCommand(*Frame()->menuBar(), ProgramCommand::Import1099Information);
        ASSERT_NE(item, nullptr);
        const int before = Interview()->PageHost().Browser()->PagesLoaded();
        item->trigger();
        Pump();
        ASSERT_EQ(Shown(), "IV_USINVESTMENT_Q10AIMPORT");
        ASSERT_TRUE(BrowserTest::WaitFor(
            [&] { return Interview()->PageHost().Browser()->PagesLoaded() > before; }, 30000));
    }
    // The page's button of that name pressed on the page.
    void PressPageButton(const std::string& name)
    {
        CTaxBrowser& page = *Interview()->PageHost().Browser();
        ASSERT_EQ(Script(page, "(function(){var b=document.getElementsByName('" + name +
                                   "')[0];if(!b)return 'no button';b.click();return '';})()"),
                  "");
        Pump();
    }
    static std::string Script(CTaxBrowser& page, const std::string& script)
    {
        return BrowserTest::RunScript(page, QString::fromStdString(script)).toString().toStdString();
    }
};

}  // namespace InterviewProgramTest
