// The setup wizard on its real page, offscreen: the practice's tab shows
// the firm's EIN, and no file of the temporary folder or the page folder
// ever holds it; the last step reviews the master forms, and a form opened
// there is shown reviewed.
#include <gtest/gtest.h>

#include <QApplication>
#include <QCursor>
#include <QPointer>
#include <QString>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "clientmgr/master/BatchMasterPrefsServices.h"
#include "clientmgr/setup/SetupBrowserDlgs.h"
#include "platform/core/Prompt.h"
#include "tests/clientmgr/master/PageDialogFixture.h"
#include "tests/html/browser/BrowserTestSupport.h"

namespace {

using BrowserTest::RunScript;
using BrowserTest::WaitFor;

// A practice kept on this computer: no account to link.
class LocalHost : public Setup::IPrepStartupHost {
public:
    bool IsPrepOnline() override { return false; }
    int SessionPreparerId() override { return -1; }
    int AddPreparer() override { return -1; }
    bool InviteSelf(int) override { return false; }
    bool IsActiveOwner(int) override { return false; }
    void ShowMasterInfo() override {}
};

class PrepStartupDialog : public MasterPrefsTest::PageDialogFixture {};

TEST_F(PrepStartupDialog, TheFirmsEinIsShownButNeverWrittenToAFile)
{
    // The same text, hyphen included, is compared with the page's field and then searched for in
    // the files, so both checks are about one value.
    constexpr const char* kEin = "98-7654321";
    // The office goes in before the dialog exists, so the EIN is already stored whenever the page
    // asks for it.
    AddOffice(kEin);

    LocalHost host;
    MasterPrefs::BatchMasterPrefsServices services(platform::IDOK);
    // A QPointer turns null by itself when its object is destroyed, so the delete at the end does
    // no harm even if the dialog has gone by then.
    QPointer<Setup::PrepStartupBrowserDlg> dialog = new Setup::PrepStartupBrowserDlg(host, services);
    ASSERT_TRUE(dialog->Create());
    // Runs a script in the page and brings its value back as a std::string that can be compared.
    // It goes through the dialog each time, so it must not be called after the delete.
    const auto text = [&](const std::string& script) {
        return RunScript(*dialog->GetBrowser(), QString::fromStdString(script)).toString().toStdString();
    };
    ASSERT_TRUE(WaitFor([&] {
        // The script gives an empty string until the document is complete and the field exists. A
        // poll that comes too early therefore means "not yet" and does not fail on a missing
        // element.
        return text("document.readyState === 'complete' && document.getElementById('PrepLocation_EIN') ? "
                    "document.getElementById('PrepLocation_EIN').value : ''") == kEin;
    })) << "the page did not take the firm's EIN";

    int read = 0;
    // The search runs while the dialog is still open, so files that last only as long as the page
    // are covered too. An empty answer would also come from a search that read nothing, hence the
    // count checked next.
    EXPECT_EQ(PageFileHolding(kEin, read), "") << "a file holds the EIN";
    EXPECT_GT(read, 0) << "the page's style sheets are files there: the folders were searched";
    delete dialog.data();
}

// A practice with the 1040 alone installed, none of its master forms filled
// in; opening a form's sheet and pressing OK fills it.
class OneTypeForms : public MasterPrefs::IReviewMasterFormsServices {
public:
    // Type 1 stands for the 1040 here. Each other type is refused, which is why the 1120's section
    // is expected to be hidden.
    bool IsInstalled(int returnType) override { return returnType == 1; }
    // The answer changes during the test: false at first, true once OpenSheet has put the form's
    // name into the set. The second argument is ignored, which is enough with one type installed.
    bool MasterFormExists(const std::string& form, int) override { return filled.count(form) != 0; }
    bool OpenSheet(int returnType, int page) override
    {
        // The wizard is busy with the post: its wait cursor is up.
        const QCursor* cursor = QApplication::overrideCursor();
        // Without an override cursor the entry is -1, so a missing wait cursor shows up as a plain
        // mismatch in the list and no null pointer is read.
        cursors.push_back(cursor != nullptr ? static_cast<int>(cursor->shape()) : -1);
        opened.emplace_back(returnType, page);
        // Page 0 fills the first name, page 1 the second and any other page the third. A click
        // that opens page 0 thus leaves the other two forms unfilled.
        filled.insert(page == 0 ? "USWPREPMASTERCBF" : page == 1 ? "USWPREPMASTERINV" : "USWPREPMASTERLET");
        return true;
    }
    void RefreshViews() override { ++refreshed; }

    std::set<std::string> filled;
    // Pairs of return type and page, in the order the sheets were opened.
    std::vector<std::pair<int, int>> opened;
    std::vector<int> cursors;
    int refreshed = 0;
};

TEST_F(PrepStartupDialog, TheLastStepReviewsTheMasterFormsAndMarksAnOpenedOneReviewed)
{
    LocalHost host;
    MasterPrefs::BatchMasterPrefsServices services(platform::IDOK);
    OneTypeForms forms;
    // The host, the services and the forms are declared ahead of the dialog, and the dialog is
    // deleted at the end of the test, so what it was handed is still alive while it works.
    QPointer<Setup::PrepStartupBrowserDlg> dialog = new Setup::PrepStartupBrowserDlg(host, services, nullptr, &forms);
    ASSERT_TRUE(dialog->Create());
    const auto text = [&](const std::string& script) {
        return RunScript(*dialog->GetBrowser(), QString::fromStdString(script)).toString().toStdString();
    };
    // Gives the item's class names, or 'missing' while the list has no such item, so a failed wait
    // tells an absent item from one in the wrong state.
    const std::string chargeByForm =
        "(function () { var item = document.querySelector('#Forms1040 .FormsItem_ChargeByForm');"
        " return item ? item.className : 'missing'; })()";
    ASSERT_TRUE(WaitFor([&] { return text(chargeByForm).find("needsReview") != std::string::npos; }))
        << "the step lists the 1040's forms to review: " << text(chargeByForm);
    // An empty inline display means nothing hides the element, while 'none' hides it.
    EXPECT_EQ(text("document.getElementById('Expand1040').style.display"), "");
    EXPECT_EQ(text("document.getElementById('Expand1120').style.display"), "none") << "not installed";
    EXPECT_EQ(text("document.getElementById('needsAttention').style.display"), "");

    // The review step is brought up before the item is clicked, and the click goes through the
    // page's own handler. The closing '' gives the script a plain value to return.
    text("PrepStartup.showFrame('frameReviewMasterForms', false); "
         "document.querySelector('#Forms1040 .FormsItem_ChargeByForm').click(); ''");
    // The leading space makes the match begin at a class name, so a class such as "incomplete"
    // would not pass for "complete".
    ASSERT_TRUE(WaitFor([&] { return text(chargeByForm).find(" complete") != std::string::npos; }))
        << "the opened form is shown reviewed: " << text(chargeByForm);
    EXPECT_EQ(forms.opened, (std::vector<std::pair<int, int>>{{1, 0}})) << "the 1040's sheet on its first tab";
    EXPECT_EQ(forms.cursors, (std::vector<int>{static_cast<int>(Qt::WaitCursor)})) << "the post shows it is worked on";
    EXPECT_EQ(QApplication::overrideCursor(), nullptr) << "and gives the cursor back";
    EXPECT_EQ(forms.refreshed, 1);
    // Only page 0 was opened, so only the first form's name is in the set and this item must not
    // have changed with it.
    EXPECT_EQ(text("document.querySelector('#Forms1040 .FormsItem_BillingInvoice').className").find("complete"),
              std::string::npos)
        << "the others still need a look";
    EXPECT_NE(dialog->LastAnswer("forms").find("FormReview_1040_ChargeByForm"), std::string::npos);
    EXPECT_TRUE(dialog->isVisible()) << "a form's post leaves the wizard open";
    delete dialog.data();
}

}  // namespace
