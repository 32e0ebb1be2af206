// The warning before a return with unavailable forms prints: its list, the
// offer of the forms-release notification page and the page's address.

#include <gtest/gtest.h>

#include <QApplication>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTimer>
#include <string>

#include "print/view/CTaxPrintView.h"
#include "tests/support/QtApp.h"

namespace {

// One row of the table: the test's name, the list of unavailable forms, and the part of the link
// that depends on that list. An empty expected text means that no link is built at all.
struct LinkCase {
    const char* name;
    const char* list;
    const char* expected;  // after the site
};

class FormsLinkTest : public testing::TestWithParam<LinkCase> {};

TEST_P(FormsLinkTest, JoinsModulesAndFormsOfEveryEntry)
{
    const LinkCase& c = GetParam();
    const std::string link = PrintView::BuildFormsLink(c.list, "https://www.example.test", "a b@x.test", "1040");
    // Needs its own branch because the fixed parts of the address below would otherwise be
    // expected even where the result is empty.
    if (*c.expected == '\0') {
        EXPECT_EQ(link, "");
        return;
    }
    EXPECT_EQ(link, std::string("https://www.example.test/tax_redirect.asp?link=2016106") + c.expected +
                        "&email=a%20b%40x.test&customerType=3&formType=1040&taxYear=2016");
}

// Entries are divided by ",}" and their parts by " - " with its spaces, so the hyphen in "IT-201"
// does not split it. In the first row FEDERAL becomes Fed, the third parts "not final" and
// "pending" are left out, and the values are joined by "|", encoded as %7C. Two entries of one
// module name it twice, which keeps modules and forms in step.
const LinkCase kLinks[] = {
    {"ThreePartEntries", "FEDERAL - Form 8949 - not final,} NY - IT-201 - pending",
     "&modules=Fed%7CNY&forms=Form%208949%7CIT-201"},
    // A stopped module's entries are module and form alone; each keeps its
    // own form rather than running into the next entry.
    {"TwoPartEntries", "NY - IT-201,} NY - IT-203", "&modules=NY%7CNY&forms=IT-201%7CIT-203"},
    {"NoModule", "nothing to name", ""},
    {"Empty", "", ""},
};

// Uses each row's name as the test's suffix, so names must be unique and hold only letters, digits
// and underscores.
INSTANTIATE_TEST_SUITE_P(Table, FormsLinkTest, testing::ValuesIn(kLinks),
                         [](const auto& row) { return std::string(row.param.name); });

TEST(FormsLink, NoSiteNoAddress)
{
    // The list alone would give a link; the empty site is what makes the result empty.
    EXPECT_EQ(PrintView::BuildFormsLink("NY - IT-201", "", "", "1040"), "");
}

class UnavailableFormsDialog : public testing::Test {
protected:
    static void SetUpTestSuite() { TestSupport::EnsureQtApplication(); }

    // Runs the warning and acts on it once it shows.
    template <typename Act>
    int Run(const std::string& list, const std::string& address, Act act)
    {
        // Queued before the dialog opens because ShowUnavailableForms blocks until it is answered.
        // The lambda keeps its own copy of act, while the locals that act refers to outlive the
        // call.
        QTimer::singleShot(0, [act] {
            auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
            // Leaves only this lambda when it fails, so act is skipped but the test itself goes
            // on.
            ASSERT_NE(dialog, nullptr);
            act(*dialog);
        });
        return PrintView::ShowUnavailableForms(list, address, nullptr);
    }
};

TEST_F(UnavailableFormsDialog, ListsOneFormALineAndOffersTheNotificationPageWhenThereIsOne)
{
    std::string opened;
    // The first function supplies the site and the second records the address in place of opening
    // a page.
    PrintView::SetFormsNotification({[] { return std::string("https://site.test"); },
                                     [&opened](const std::string& address, QWidget*) { opened = address; }});
    std::string shownList;
    std::string explanation;
    const int answer = Run("NY - IT 201,} NY - IT-203", "https://site.test/a b", [&](QDialog& dialog) {
        // Widgets are read while the dialog is up, and the texts are copied out for the checks
        // after it closes.
        shownList = dialog.findChild<QPlainTextEdit*>("unavailableForms")->toPlainText().toStdString();
        explanation = dialog.findChild<QLabel*>("explanation")->text().toStdString();
        auto* notify = dialog.findChild<QPushButton*>("formsReleaseNotification");
        ASSERT_NE(notify, nullptr);
        // This click leaves the dialog open; it is the next button that ends it, with answer 1.
        notify->click();
        dialog.findChild<QPushButton*>("printAnyway")->click();
    });
    EXPECT_EQ(answer, 1);
    // The ",} " between entries becomes a line break, so each form has its own line.
    EXPECT_EQ(shownList, "NY - IT 201\nNY - IT-203");
    EXPECT_NE(explanation.find("click the \"Forms Release Notification\" button"), std::string::npos);
    EXPECT_EQ(opened, "https://site.test/a%20b");
    // The second function refers to the local variable opened, so it must be taken out before this
    // test returns.
    PrintView::SetFormsNotification({});
}

TEST_F(UnavailableFormsDialog, WithoutAnAddressThereIsNoOfferAndEachButtonGivesItsAnswer)
{
    // Starts as true so that the check below fails if the dialog never came up to be looked at.
    bool offered = true;
    EXPECT_EQ(Run("NY - IT-201", "", [&](QDialog& dialog) {
                  offered = dialog.findChild<QPushButton*>("formsReleaseNotification") != nullptr;
                  dialog.reject();
              }),
              2);
    EXPECT_FALSE(offered);
    // A second run, since each answer closes the dialog: dismissing it gave 2, and the update
    // button has its own value.
    EXPECT_EQ(Run("NY - IT-201", "",
                  [](QDialog& dialog) { dialog.findChild<QPushButton*>("checkForUpdates")->click(); }),
              1194);
}

}  // namespace
