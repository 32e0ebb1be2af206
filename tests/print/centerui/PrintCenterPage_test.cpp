// The print center page in the engine, offscreen, over page data of the
// test's own: the pages and tabs it shows, its messages and rules before it
// posts (no clients, no items, no copies, the state question), the number
// ranges and label stock limits, the inverted lists, and what it posts.

#include "html/browser/SharedPageIds.h"
#include "print/centerui/PrintCenterBrowserDlg.h"

#include <gtest/gtest.h>

#include <string>

#include "html/browser/PageResources.h"
#include "html/browser/PageEnvironment.h"
#include "print/center/PrintCenterPages.h"
#include "print/center/PrintSettings.h"
#include "tests/html/browser/BrowserTestSupport.h"
#include "tests/support/FakeAppServices.h"

namespace {

using namespace PrintCenter;
using BrowserTest::RunScript;
using BrowserTest::WaitFor;
using Texts = std::vector<std::string>;

// A 1040 return with New York in the program's own page data.
PageMap ReturnData()
{
    // Each list is one string that opens with "|| " and ends every entry with "||". So "|| " alone
    // is an empty list, and "|| New York||" holds one entry. Lists with the same prefix run in
    // parallel: New York in states_name1040 goes with NY in states_value1040.
    PageMap data;
    for (const char* count : {"Invoice", "CoverSheet", "InstructionLetter", "Federal", "StateInstructionLetter",
                              "State", "8879", "Basis", "PrepFedCopies", "PrepStateCopies", "PrepReportCopies",
                              "ClientFedCopies", "ClientStateCopies", "ClientReportCopies"})
        data[std::string("PrintPrepReturn_") + count] = "0";
    // Only the client's set is switched on. All the copy counts above are "0", so printing this
    // data as it stands is refused until a test raises one.
    data["PrintPrepReturn_PrepMask"] = "0";
    data["PrintPrepReturn_ClientMask"] = "1";
    data["states_name1040"] = "|| New York||";
    data["states_value1040"] = "|| NY||";
    // The NoPrint lists are inverted: they name what is left out. Empty here, so New York starts
    // ticked, while one of the two reports below starts unticked.
    data["StatesNoPrint1040"] = "|| ";
    data["reports_name"] = "|| Federal Paper Filing Instructions||Federal Prior Year Comparison||";
    data["PrepReportsNoPrint"] = "|| Federal Prior Year Comparison||";
    // These names carry markup characters and a closing script tag on purpose. They show that a
    // value neither ends the element holding the page data nor turns into elements of the page.
    data["customforms_name"] = "|| Form W-2 - Acme <Tools> & 'Dies'||1099 </script><b>x</b>||";
    data["customforms_value"] = "|| FEDERAL 12 1||FEDERAL 14 1||";
    data["customdocs_name"] = "|| ";
    data["customdocs_value"] = "|| ";
    data["PrintCustom_Copies"] = "1";
    data["PrintCustom_Forms"] = "|| ";
    data["PrintCustom_Docs"] = "|| ";
    // An index into PrintCenter.frames, counted from 0: 1 is framePrepReturn, whose tab reads
    // "Client Return".
    data["currentPage"] = "1";
    // "0" prints. SavingAsPdfNamesTheButtonAndTheTabsForIt sets "1" to get the save-as-PDF
    // wording.
    data["returnType"] = "0";
    data["productType"] = "|| 1040||";
    data["productEdition"] = "|| 10||";
    data["isClientManager"] = "0";
    data["isFormView"] = "0";
    data["isPreview"] = "0";
    data["hasState"] = "1";
    return data;
}

// The client manager with three clients, two preparers and the label stocks.
PageMap PracticeData()
{
    // The four clients_ lists are read by position. The third entry of each makes Smith, John &
    // Mary client 7, a 1040 client who pays estimated tax; Jones is a 1040 client without it, and
    // Acme is neither. A client added here needs an entry in all four.
    PageMap data;
    data["clients_name"] = "|| Acme Corp||Jones <Jr>||Smith, John & Mary||";
    data["clients_value"] = "|| 9||3||7||";
    data["clients_1040"] = "|| 0||1||1||";
    data["clients_esttax"] = "|| 0||0||1||";
    data["PrintClients"] = "|| ";
    data["PrintPrepBatch_Federal"] = "1";
    data["banks_name"] = "|| Republic Bank||River City Bank||";
    data["PrintPrepConsent_Banks"] = "|| ";
    data["PrintPrepConsent_Copies"] = "1";
    data["labels_name"] = "|| Sheet 10x3||Sheet 10x2||Dot Matrix||";
    data["labels_value"] = "|| 0||1||2||";
    // Rows and columns go with the stocks by position, and their product is the copies limit for
    // the sheet stocks: 10 x 3 gives 30 and 10 x 2 gives 20. The third stock is 1 x 1 and is
    // treated differently by the page.
    data["labels_rows"] = "|| 10||10||1||";
    data["labels_cols"] = "|| 3||2||1||";
    data["PrintLabel_Label"] = "0";
    data["PrintLabel_Copies"] = "1";
    data["PrintLabel_Row"] = "1";
    data["PrintLabel_Column"] = "1";
    data["PrintLabel_Type"] = "0";
    data["PrintLabel_NameFormat"] = "2";
    data["PrintLabel_ShowEstimateClientsOnly"] = "0";
    data["PrintLabel_FontDesc"] = "|| Times New Roman||10||0||0||";
    data["preps_name"] = "|| Ann Lee||** Bob Ray||";
    data["preps_value"] = "|| 1||4||";
    // An address spans several lines, so this list has its own separator. The order follows
    // preps_value: the second address belongs to preparer 4, who is the selected one below.
    data["preps_addr"] = "#SEPARATOR# Ann Lee\n1 Main St\nAustin, TX 78701#SEPARATOR#Bob Ray\n2 High St#SEPARATOR#";
    data["PrintLabel_SelectedPrep"] = "4";
    // Index 0 is frameHome, which has no tab of its own; with this data the page comes up on its
    // first tab instead.
    data["currentPage"] = "0";
    data["returnType"] = "0";
    data["productType"] = "|| 1040||1120S||";
    data["productEdition"] = "|| PREP||PREP||";
    data["isClientManager"] = "1";
    data["isFormView"] = "0";
    data["isPreview"] = "0";
    data["hasState"] = "0";
    return data;
}

// True once the page has read its data: its footer shows.
constexpr const char* kFooterShows =
    "var f=document.getElementById('footer');String(!!f&&f.getClientRects().length>0)";

// Drives the real dialog through script. A test opens it with Open, acts on the page through
// Script and Print, and then waits with Posted before it reads Result, Answer or HomeSelection.
// The script variable said collects the texts of alerts and questions in the order they came.
class PrintCenterPage : public ::testing::Test {
protected:
    // Runs once before the first test of the suite, so the application exists before any dialog is
    // constructed.
    static void SetUpTestSuite() { BrowserTest::EnsureBrowserApplication(); }

    // The dialog over the data, loaded, with the page's messages recorded
    // and its questions answered by `confirmAnswer`.
    static void Open(PrintCenterBrowserDlg& dialog, const PageMap& data, bool confirmAnswer = true)
    {
        // The data goes in before Create, because the page reads it while loading. The assertions
        // below leave only this helper when they fail, so callers wrap Open in
        // ASSERT_NO_FATAL_FAILURE to stop the test as well.
        dialog.SetPageData(data);
        ASSERT_TRUE(dialog.Create());
        // Loading is asynchronous, so the footer is polled for up to 30 seconds. Nothing may be
        // asked of the page before this succeeds.
        ASSERT_TRUE(WaitFor([&] { return Script(dialog, kFooterShows) == "true"; }, 30000))
            << "the page did not read its data";
        // The page reads no library; the test's own queries use jQuery, put
        // into the page after it has loaded. Links are clicked natively: a
        // jQuery click runs no listener of the page's.
        EXPECT_EQ(Script(dialog, "typeof jQuery"), "undefined") << "the page itself loads no library";
        // The two counts are joined into one text: no links, external scripts or frames, and four
        // inline style elements. It has to be checked before the test adds anything of its own to
        // the page.
        EXPECT_EQ(Script(dialog, "document.querySelectorAll('link,script[src],iframe').length+'|'+"
                                 "document.querySelectorAll('style').length"),
                  "0|4")
            << "the page carries its sheets, data and script: it fetches nothing";
        const auto jquery = Html::ReadSystemLibrary("#" + std::to_string(Html::SharedPageIds::kJQueryScript));
        ASSERT_TRUE(jquery.has_value()) << "jQuery is not installed";
        // The library is run as a script in the page. The line break and the empty string after it
        // make the result a plain text, whatever the library's last line is.
        Script(dialog, *jquery + "\n''");
        ASSERT_EQ(Script(dialog, "typeof jQuery"), "function");
        // A real alert or confirm would block the page's script until somebody answered it. The
        // replacements look up said when they are called, so a test can empty the record with
        // said=[] and they go on writing to the new array.
        Script(dialog, std::string("window.said = []; window.alert = function (t) { said.push(t); };"
                                   "window.confirm = function (t) { said.push(t); return ") +
                           (confirmAnswer ? "true" : "false") + "; }; ''");
    }
    // Results come back as text, so scripts turn numbers and booleans into strings before
    // comparing. Scripts run only for their effect end in '' to give a plain value.
    static std::string Script(PrintCenterBrowserDlg& dialog, const std::string& script)
    {
        return RunScript(*dialog.GetBrowser(), QString::fromStdString(script)).toString().toStdString();
    }
    static void Print(PrintCenterBrowserDlg& dialog) { Script(dialog, "document.getElementById('btnPrint').click();''"); }
    // Whether a post arrived; a page that stopped posts nothing in this time.
    static bool Posted(PrintCenterBrowserDlg& dialog, int waitMs = 3000)
    {
        // A post ends in one of two places: Result for something to print, or HomeSelection for a
        // button that starts another task. The wait returns as soon as either is filled, so only a
        // check that expects no post uses up the whole time; such checks pass 500 ms.
        return WaitFor([&] { return dialog.Result() != nullptr || !dialog.HomeSelection().empty(); }, waitMs);
    }

    // Stands in for the application's services and holds the profile that the font test reads
    // back. As a fixture member it is constructed before the test body and outlives every dialog
    // made there.
    TestSupport::FakeAppServices services;

private:
    BrowserTest::ProgramPageEnvironment pageEnvironment_;
};

TEST_F(PrintCenterPage, KeepsItsFrameOrderTabsAndFieldNames)
{
    PrintCenterBrowserDlg dialog(nullptr, nullptr);
    ASSERT_NO_FATAL_FAILURE(Open(dialog, ReturnData()));
    // The order matters as much as the names, since currentPage is a position in this list: 1
    // opens framePrepReturn and 7 opens framePrepLabels. A frame inserted in the middle would
    // shift the numbers the page data uses.
    EXPECT_EQ(Script(dialog, "PrintCenter.frames.join(',')"),
              "frameHome,framePrepReturn,frameReturn,frameInstructions,frameCustom,framePrepBatchReturns,"
              "framePrepOrganizers,framePrepLabels,frameBlank,framePrepConsent,frameK1Copies,frameForm,frameReports,"
              "frameMail,framePrepReports,frameStatesNoPrint990,frameStatesNoPrint1040,frameStatesNoPrint1041,"
              "frameStatesNoPrint1065,frameStatesNoPrint1120,frameStatesNoPrint1120S,frameLabelProperties,"
              "frameLoading");
    // Every frame but home and loading has its tab; every frame is an
    // element of the page.
    EXPECT_EQ(Script(dialog, "PrintCenter.frames.filter(function(f){return !document.getElementById(f) || "
                             "(['frameHome','frameLoading'].indexOf(f)<0 && "
                             "!document.getElementById('show_'+f));}).join(',')"),
              "");
    // Every named checkbox has its hidden partner posting 0.
    EXPECT_EQ(Script(dialog, "$('input[type=checkbox][name]').filter(function(){var h=document.getElementById("
                             "this.id+'_Hidden');return !h||h.name!==this.name||h.value!=='0';}).length+''"),
              "0");
    EXPECT_EQ(Script(dialog, "String(isDesktop)"), "true");
    EXPECT_EQ(Script(dialog, "$('#frameReports li a').last().text()"), "2017 Estimated Payments");
    EXPECT_EQ(Script(dialog, "$('.pc-online-only').length+''"), "0") << "online-only mark-up is commented out";
    // The return's tabs: the client return, custom and mail paper return.
    EXPECT_EQ(Script(dialog, "$('#mainTabs li:visible a').map(function(){return $(this).text();}).get().join('|')"),
              "Client Return|Custom|Mail Paper Return");
    EXPECT_EQ(Script(dialog, "$('#mainTabs li.active a').text()"), "Client Return");
    // Texts from the page data stay text.
    EXPECT_EQ(Script(dialog, "$('#PrintCustom_Forms_list label').map(function(){return $(this).text();}).get()"
                             ".join('|')"),
              " Form W-2 - Acme <Tools> & 'Dies'| 1099 </script><b>x</b>")
        << "a value cannot end the data's element";
    // Had the second form's name been inserted as markup, its b tag would be an element here. The
    // count of zero confirms what the label texts above show.
    EXPECT_EQ(Script(dialog, "$('#PrintCustom_Forms_list b').length+''"), "0");
}

TEST_F(PrintCenterPage, SavingAsPdfNamesTheButtonAndTheTabsForIt)
{
    PageMap data = ReturnData();
    // The one difference from the printing data; all the wording checked below follows from it.
    data["returnType"] = "1";
    PrintCenterBrowserDlg dialog(nullptr, nullptr);
    ASSERT_NO_FATAL_FAILURE(Open(dialog, data));
    EXPECT_EQ(Script(dialog, "$('#btnPrint').text()"), "Continue");
    EXPECT_EQ(Script(dialog, "$('#show_framePrepReturn a').text()"), "Save Return As PDF");
    EXPECT_EQ(Script(dialog, "$('#framePrepReturn .pc-help').text()"),
              "The save return tab provides the ability to save various items within the currently-open tax return "
              "to PDF. Please specify the number of items to save from the list below.");
    // With the same data and returnType "0" this tab is visible, as the frame order test shows, so
    // it is the PDF mode that hides it.
    EXPECT_EQ(Script(dialog, "String($('#show_frameMail').is(':visible'))"), "false");
}

TEST_F(PrintCenterPage, AClientReturnWithoutCopiesIsRefusedAndOneWithCopiesPostsItsPageAndLists)
{
    PrintCenterBrowserDlg dialog(nullptr, nullptr);
    ASSERT_NO_FATAL_FAILURE(Open(dialog, ReturnData()));
    // The client's set is on but every count is 0, so the page answers with its message and does
    // not post.
    Print(dialog);
    EXPECT_EQ(Script(dialog, "said.join('|')"), "No copies selected. Select at least one copy to print.");
    // Checked after the message, so the page has already handled the click; the short wait is
    // there to catch a post that comes anyway.
    EXPECT_FALSE(Posted(dialog, 500));

    // Every report ticked on Select Reports: nothing is left unprinted.
    Script(dialog, "said=[];PrintCenter.onShowModalPage('framePrepReports');"
                   "$('#framePrepReports .pc-selectall')[0].click();PrintCenter.onReturnFromModalPage();"
                   "document.getElementById('PrintPrepReturn_ClientFedCopies').value='2';"
                   "document.getElementById('PrintPrepReturn_State').value='1';''");
    Print(dialog);
    // If nothing arrives, the page's own messages are printed with the failure, which usually
    // names the rule that stopped it.
    ASSERT_TRUE(Posted(dialog)) << Script(dialog, "said.join('|')");
    EXPECT_EQ(Script(dialog, "said.join('|')"), "") << "New York is ticked: no state question";
    // The kind is asserted before the cast, because static_cast does not check it. A different
    // kind ends the test here rather than being read as the wrong type.
    ASSERT_EQ(dialog.Result()->getKind(), SettingsKind::PrepReturn);
    auto& prep = static_cast<PrintPrepReturnSettings&>(*dialog.Result());
    EXPECT_EQ(prep.clientFedCopies, 2);
    EXPECT_EQ(prep.state, 1);
    EXPECT_TRUE(prep.clientMask);
    EXPECT_FALSE(prep.prepMask);
    // The page data started with Federal Prior Year Comparison in this list, so an empty list
    // proves that Select All travelled back from the modal page. The raw answer below shows the
    // same as text, "|| ".
    EXPECT_TRUE(prep.reportsNoPrint.empty());
    EXPECT_EQ(dialog.Answer().at("PrepReportsNoPrint"), "|| ") << "every report ticked: none left out";
    EXPECT_EQ(dialog.Answer().at("StatesNoPrint1040"), "|| ");
    EXPECT_EQ(dialog.Answer().at("currentPage"), "1");
    EXPECT_EQ(dialog.Answer().count("PrintCustom_Copies"), 0u) << "only the visible page's form posts";
    // A print post leaves the home selection empty; the two outcomes are kept apart.
    EXPECT_EQ(dialog.HomeSelection(), "");
}

TEST_F(PrintCenterPage, StateCopiesWithoutAStateAskFirstAndDecliningKeepsThePage)
{
    // Each answer gets a new dialog, since the reply to the question is fixed when Open installs
    // it.
    for (const bool answer : {false, true}) {
        SCOPED_TRACE(answer);
        PageMap data = ReturnData();
        // Listing New York as not printed unticks the only state there is, while the next line
        // still asks for one state copy. That contradiction is what raises the question.
        data["StatesNoPrint1040"] = "|| NY||";
        data["PrintPrepReturn_ClientStateCopies"] = "1";
        PrintCenterBrowserDlg dialog(nullptr, nullptr);
        ASSERT_NO_FATAL_FAILURE(Open(dialog, data, answer));
        EXPECT_EQ(Script(dialog, "$('#selectedStates').text()"), "None");
        Print(dialog);
        EXPECT_EQ(Script(dialog, "said.join('|')"),
                  "You are trying to print state items, but no states have been selected for printing. Continue?");
        // Both directions in one check: with true a post must arrive within 3 seconds, with false
        // none may arrive within half a second.
        EXPECT_EQ(Posted(dialog, answer ? 3000 : 500), answer);
        if (answer)
            EXPECT_EQ(dialog.Answer().at("StatesNoPrint1040"), "|| NY||")
                << "the inverted list posts the states left unticked";
        else
            EXPECT_EQ(Script(dialog, "$('#mainTabs li.active a').text()"), "Client Return");
    }
}

TEST_F(PrintCenterPage, NumbersAreKeptInTheirRangeAndLabelStocksSetTheirLimits)
{
    PrintCenterBrowserDlg dialog(nullptr, nullptr);
    ASSERT_NO_FATAL_FAILURE(Open(dialog, PracticeData()));
    // Setting a value from script fires no event, so the change event is sent by hand to run the
    // page's range check. The value is then read back as the page left it.
    const auto typed = [&](const char* id, const char* value) {
        return Script(dialog, std::string("var e=document.getElementById('") + id + "');e.value='" + value +
                                  "';e.dispatchEvent(new Event('change'));e.value");
    };
    // Above the range the value falls to the upper limit, here 16. Text that is no number becomes
    // the field's lowest value: 0 for a batch count, but 1 for consent copies.
    EXPECT_EQ(typed("PrintPrepBatch_Federal", "40"), "16");
    EXPECT_EQ(typed("PrintPrepBatch_Federal", "x"), "0");
    EXPECT_EQ(typed("PrintPrepConsent_Copies", "x"), "1");
    // Selects a stock, has the page recompute its limits and returns the copies limit. The stock
    // stays selected afterwards, and the row check below depends on that.
    const auto copiesMaximum = [&](const char* stock) {
        return Script(dialog, std::string("var s=document.getElementById('PrintLabel_Label');s.value='") + stock +
                                  "';PrintCenter.onUpdateLabelSize();"
                                  "document.getElementById('PrintLabel_Copies').getAttribute('data-max')+''");
    };
    EXPECT_EQ(copiesMaximum("0"), "30");
    EXPECT_EQ(copiesMaximum("1"), "20");
    // The continuous stock does not follow rows times columns, which would give 1; its limit is
    // 30.
    EXPECT_EQ(copiesMaximum("2"), "30");
    // Relies on stock 2 still being selected from the call above. With one row, 5 is cut to 1.
    EXPECT_EQ(typed("PrintLabel_Row", "5"), "1") << "a continuous stock is one row high";
    // The chosen preparer's address fills the preparer address box.
    EXPECT_EQ(Script(dialog, "document.getElementById('PrintLabel_PrepAddr').value"), "Bob Ray\n2 High St");
}

TEST_F(PrintCenterPage, TheLabelPageShowsTheStoredEstimatedTaxChoiceAndFollowsAChange)
{
    // Smith alone pays estimated tax. The label page is opened first or
    // reached by its tab: both list what the stored choice says.
    const struct {
        // The stored value of PrintLabel_ShowEstimateClientsOnly: "1" for estimated tax clients
        // only, "0" for everyone.
        const char* stored;
        // The currentPage to open with: 7 is the label page itself, 0 leads to the first tab.
        const char* startPage;
        // The client labels expected before any change, joined with "|". Each label's text begins
        // with a blank.
        const char* listed;
        // The labels expected once the other choice is clicked.
        const char* afterSwitch;
    } cases[] = {
        {"1", "0", " Smith, John & Mary", " Acme Corp| Jones <Jr>| Smith, John & Mary"},
        {"1", "7", " Smith, John & Mary", " Acme Corp| Jones <Jr>| Smith, John & Mary"},
        {"0", "0", " Acme Corp| Jones <Jr>| Smith, John & Mary", " Smith, John & Mary"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string("stored ") + c.stored + ", start page " + c.startPage);
        PageMap data = PracticeData();
        data["PrintLabel_ShowEstimateClientsOnly"] = c.stored;
        data["currentPage"] = c.startPage;
        PrintCenterBrowserDlg dialog(nullptr, nullptr);
        ASSERT_NO_FATAL_FAILURE(Open(dialog, data));
        // For start page 7 the label page is already showing; the click is made all the same, so
        // every case goes through the same steps.
        Script(dialog, "$('#show_framePrepLabels a')[0].click();''");
        const auto listed = [&] {
            return Script(dialog, "$('#PrintClients_label_list label').map(function(){return $(this).text();})"
                                  ".get().join('|')");
        };
        EXPECT_EQ(listed(), c.listed);
        EXPECT_EQ(Script(dialog, std::string("String($('input[name=labelEst][value=") + c.stored +
                                     "]').prop('checked'))"),
                  "true");
        // Clicks the choice that is not stored: for stored "1" it clicks "0". On elements other
        // than links, jQuery's click also calls the element's own click, so the page's listeners
        // run here.
        Script(dialog, std::string("$('input[name=labelEst][value=") + (c.stored[0] == '1' ? "0" : "1") +
                           "]').click();''");
        EXPECT_EQ(listed(), c.afterSwitch);
        Script(dialog, std::string("$('input[name=labelEst][value=") + c.stored + "]').click();''");
        EXPECT_EQ(listed(), c.listed) << "switching back lists the first clients again";
    }
}

TEST_F(PrintCenterPage, InTheClientManagerTheFirstTabShowsAndConsentFormsNeedAClientThenAnItem)
{
    PrintCenterBrowserDlg dialog(nullptr, nullptr);
    ASSERT_NO_FATAL_FAILURE(Open(dialog, PracticeData()));
    EXPECT_EQ(Script(dialog, "$('#mainTabs li.active a').text()"), "Client Returns");
    EXPECT_EQ(Script(dialog, "String($('#show_frameReports').is(':visible'))"), "true");
    EXPECT_EQ(Script(dialog, "String($('#show_frameMail').is(':visible'))"), "false");
    // The consent page lists the 1040 clients only, their names as text.
    Script(dialog, "$('#show_framePrepConsent a')[0].click();''");
    EXPECT_EQ(Script(dialog, "$('#PrintClients_consent_list label').map(function(){return $(this).text();})"
                             ".get().join('|')"),
              " Jones <Jr>| Smith, John & Mary");
    // Nothing is ticked yet, neither client nor bank, and only the client message appears: the
    // page checks clients first and stops at the first rule broken.
    Print(dialog);
    EXPECT_EQ(Script(dialog, "said.join('|')"), "No clients selected. Please select at least one client to print.");
    // The last row is Smith, whose value is 7. The record is emptied first so that the next check
    // sees only the new message.
    Script(dialog, "said=[];$('#PrintClients_consent_list input').last().prop('checked',true);''");
    Print(dialog);
    EXPECT_EQ(Script(dialog, "said.join('|')"), "No items selected. Please select at least one item to print.");
    EXPECT_FALSE(Posted(dialog, 500));
    Script(dialog, "said=[];$('#PrintPrepConsent_Banks_list input').first().prop('checked',true);''");
    Print(dialog);
    ASSERT_TRUE(Posted(dialog));
    ASSERT_EQ(dialog.Result()->getKind(), SettingsKind::PrepConsent);
    auto& consent = static_cast<PrintPrepConsentSettings&>(*dialog.Result());
    // Clients are posted by their value, banks by their name.
    EXPECT_EQ(consent.clients, Texts{"7"});
    EXPECT_EQ(consent.banks, Texts{"Republic Bank"});
}

// A practice of 300 clients: the lists take their rows in batches after the
// page is shown, and no choice is lost on the way: a stored client far down
// the list is checked when its row comes, Select All on a list just shown
// checks every row at once, and the print posts the rows that had not yet
// come.
TEST_F(PrintCenterPage, ALongClientListKeepsEveryChoiceWhileItsRowsComeIn)
{
    constexpr int kClients = 300;
    PageMap data = PracticeData();
    std::string names = "|| ";
    std::string values = "|| ";
    std::string is1040 = "|| ";
    std::string est = "|| ";
    // Clients get the values 1001 to 1300. Every second one is a 1040 client, which makes 150 for
    // the organizer list, and none pays estimated tax.
    for (int i = 1; i <= kClients; ++i) {
        names += "Client " + std::to_string(i) + "||";
        values += std::to_string(1000 + i) + "||";
        is1040 += i % 2 == 0 ? "1||" : "0||";
        est += "0||";
    }
    data["clients_name"] = names;
    data["clients_value"] = values;
    data["clients_1040"] = is1040;
    data["clients_esttax"] = est;
    // One stored choice near the top and one at row 290, far enough down that its row comes in a
    // later batch.
    data["PrintClients"] = "|| 1002||1290||";
    PrintCenterBrowserDlg dialog(nullptr, nullptr);
    ASSERT_NO_FATAL_FAILURE(Open(dialog, data));
    ASSERT_EQ(Script(dialog, "$('#mainTabs li.active a').text()"), "Client Returns");
    // In one task: the organizer page first shown, its Select All, and what it checked.
    EXPECT_EQ(Script(dialog, "$('#show_framePrepOrganizers a')[0].click();"
                             "$('.pc-selectall[data-list=PrintClients_org_list]')[0].click();"
                             "String($('#PrintClients_org_list input:checked').length)"),
              std::to_string(kClients / 2))
        << "every 1040 client, also those whose rows had not come";
    Script(dialog, "$('#show_framePrepBatchReturns a')[0].click();''");
    // Waits for all 300 rows, because the next steps look up rows by value and would miss one that
    // is not there yet.
    ASSERT_TRUE(WaitFor([&] { return Script(dialog, "String($('#PrintClients_batch_list input').length)") ==
                                     std::to_string(kClients); }, 10000));
    EXPECT_EQ(Script(dialog, "$('#PrintClients_batch_list input:checked').map(function(){return this.value;})"
                             ".get().join('|')"),
              "1002|1290");
    Script(dialog, "$('#PrintClients_batch_list input[value=1150]').prop('checked',true);''");
    Print(dialog);
    ASSERT_TRUE(Posted(dialog));
    ASSERT_EQ(dialog.Result()->getKind(), SettingsKind::PrepBatchReturn);
    auto& batch = static_cast<PrintPrepBatchReturnSettings&>(*dialog.Result());
    // The posted clients follow the order of the list, not the order of ticking: 1150 was ticked
    // last but stands between the two stored ones.
    EXPECT_EQ(batch.clients, (Texts{"1002", "1150", "1290"}));

    // The print asked for before the rows came in: the stored choice far
    // down the list still travels.
    PrintCenterBrowserDlg early(nullptr, nullptr);
    ASSERT_NO_FATAL_FAILURE(Open(early, data));
    // All three clicks are made in one script. The page's script runs to its end before any timer
    // does, so no later batch of rows can slip in between showing the list and printing.
    Script(early, "$('#show_framePrepLabels a')[0].click();$('#show_framePrepBatchReturns a')[0].click();"
                  "document.getElementById('btnPrint').click();''");
    ASSERT_TRUE(Posted(early));
    ASSERT_EQ(early.Result()->getKind(), SettingsKind::PrepBatchReturn);
    EXPECT_EQ(static_cast<PrintPrepBatchReturnSettings&>(*early.Result()).clients, (Texts{"1002", "1290"}));
}

TEST_F(PrintCenterPage, CancelPostsNothingToPrintAndAHomeButtonItsSelection)
{
    PrintCenterBrowserDlg cancelled(nullptr, nullptr);
    ASSERT_NO_FATAL_FAILURE(Open(cancelled, ReturnData()));
    Script(cancelled, "document.getElementById('btnCancel').click();''");
    // The dialog closes asynchronously after the click, so its visibility is polled before the
    // results are read.
    EXPECT_TRUE(WaitFor([&] { return !cancelled.isVisible(); }, 5000));
    EXPECT_EQ(cancelled.Result(), nullptr);
    EXPECT_EQ(cancelled.HomeSelection(), "");

    PrintCenterBrowserDlg home(nullptr, nullptr);
    ASSERT_NO_FATAL_FAILURE(Open(home, ReturnData()));
    // The tab is a link and is clicked natively; the button on the page it shows then posts a
    // selection instead of print settings.
    Script(home, "$('#show_frameMail a')[0].click();$('#frameMail button').click();''");
    ASSERT_TRUE(Posted(home));
    EXPECT_EQ(home.HomeSelection(), "print_mailreturn");
    EXPECT_EQ(home.Result(), nullptr);
}

TEST_F(PrintCenterPage, SetFontOffersTheStoredFontAndKeepsTheChoiceAtOnce)
{
    // Filled by the chooser below through its reference, so the font the page offered can be
    // checked after the call.
    LabelFont offered;
    // Replaces the font dialog, which would otherwise wait for a user. It notes the font it was
    // given before overwriting it, and returning true accepts the new one.
    const FontChooser previous = SetFontChooser([&](LabelFont& font, QWidget*) {
        offered = font;
        font = {"DejaVu Sans", 12, true, false};
        return true;
    });
    PrintCenterBrowserDlg dialog(nullptr, nullptr);
    ASSERT_NO_FATAL_FAILURE(Open(dialog, PracticeData()));
    // The stored description "Times New Roman||10||0||0" as the page words it: face, size, and no
    // style because both flags are 0.
    EXPECT_EQ(Script(dialog, "$('#fontDescription').text()"), "Times New Roman  10 Pt.");
    Script(dialog, "PrintCenter.onSetFont();''");
    EXPECT_EQ(Script(dialog, "$('#fontDescription').text()"), "DejaVu Sans  12 Pt. Bold");
    EXPECT_EQ(offered.face, "Times New Roman");
    // Nothing has been printed at this point, so the choice was stored by setting the font and not
    // by a post.
    EXPECT_EQ(services.GetProfileString("Print", "PrintLabel_Face"), "DejaVu Sans");
    EXPECT_EQ(services.GetProfileInt("Print", "PrintLabel_PtSize", 0), 12);

    // Returning false stands for a cancelled font dialog; the description and the earlier choice
    // stay.
    SetFontChooser([](LabelFont&, QWidget*) { return false; });
    Script(dialog, "PrintCenter.onSetFont();''");
    EXPECT_EQ(Script(dialog, "$('#fontDescription').text()"), "DejaVu Sans  12 Pt. Bold") << "Cancel changes nothing";
    // The chooser is held outside the dialog and the fixture, so the one found at the start is put
    // back for whatever runs next.
    SetFontChooser(previous);
}

}  // namespace
