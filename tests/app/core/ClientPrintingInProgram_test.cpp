// Printing for several clients in the running program of the preparer
// edition, over a practice kept on this computer: the clients chosen in the
// client manager come ticked on the print center's pages that the Preparer
// menu opens; their returns go to one PDF each, their labels onto one sheet
// of the printer, and a client's consent forms to a PDF named by the client
// and the item. The client list's own Print opens the print center, and its
// right-click menu prints the client reports.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QItemSelectionModel>
#include <QLineEdit>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QTableView>
#include <QTest>
#include <QTimer>
#include <algorithm>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "clientmgr/view/CClientManager.h"
#include "clientmgr/view/ClientListModel.h"
#include "foundation/constants/CommandIds.h"
#include "modules/access/FormLocator.h"
#include "modules/host/CTaxModule.h"
#include "modules/interface/IFormManager.h"
#include "modules/interface/ModuleConstants.h"
#include "platform/ui/MenuResources.h"
#include "practice/records/PreferenceRecords.h"
#include "prepdata/clients/ClientListDataLocal.h"
#include "prepdata/prefs/LocalDataFactory.h"
#include "prepdata/prefs/LocalDataMan.h"
#include "app/core/AppPrinting.h"
#include "print/centerui/PrintCenterBrowserDlg.h"
#include "reports/ui/CReportDlg.h"
#include "print/view/CTaxPrinterDlg.h"
#include "tests/app/core/InterviewProgram.h"
#include "tests/app/core/PrintCenterAnswer.h"
#include "tests/app/core/SeededPractice.h"
#include "tests/html/browser/BrowserTestSupport.h"
#include "tests/print/view/FakePrinter.h"
#include "tests/support/DialogScript.h"
#include "tests/support/ModalAnswer.h"
#include "tests/support/PdfTools.h"
#include "tests/support/PromptScript.h"
#include "tests/support/TestEnvironment.h"

namespace {

namespace fs = std::filesystem;
using InterviewProgramTest::InterviewProgram;
using PrintCenterTest::Script;
using Texts = std::vector<std::string>;

class ClientPrintingInProgram : public InterviewProgram {
protected:
    static void SetUpTestSuite() { BrowserTest::EnsureBrowserApplication(); }

    void BeforeStart() override
    {
        ASSERT_EQ(SeededPracticeTest::SeedBeforeStart(*app, SeededPracticeTest::kOnePreparer, true), "");
        startTip = SeededPracticeTest::CancelStartTip();
        app->WriteProfileInt("SETTINGS", "CHECKFORUPDATES", 0);
    }

    QAction* MenuCommand(int id)
    {
        auto* frame = dynamic_cast<QMainWindow*>(app->GetMainWnd());
        return frame != nullptr ? platform::ui::MenuResources::FindCommand(*frame->menuBar(), id) : nullptr;
    }

    // File > New, the taxpayer's names, File > Save As: a new client.
    // `invoice`: the amount the client is billed, unpaid.
    std::string SaveClient(const char* first, const char* last, const char* invoice = nullptr)
    {
        NewReturn();
        Enter("USWTPINFO", "TaxpayerFName", first);
        Enter("USWTPINFO", "TaxpayerLName", last);
        if (invoice != nullptr) {
            // The invoice worksheet, made for the new return; its amount
            // overrides the one the module would work out.
            IFormManager* forms = theModuleManager.GetFederalModule()->GetFormManager();
            const std::uint16_t invoiceForm = forms->GetFormId("USWPREPBINV");
            if (forms->GetCopyCount(invoiceForm) == 0) {
                EXPECT_NE(forms->AddFormCopy(invoiceForm, CalcModule::AddCopyMode::New, nullptr), nullptr);
            }
            FormLocator(&theModuleManager, "USWPREPBINV", 1, true).SetText("Amount", 0, invoice, true);
            EXPECT_NE(theModuleManager.GetFederalModule()->GetNamedAmount("InvoiceAmount"), 0) << "the invoice";
        }
        const fs::path saved = returns / (std::string(last) + ".qa6");
        TestSupport::PromptScript prompts;
        prompts.ExpectFiles("", {saved.string()});
        Frame()->SendMessage(platform::ui::WM_COMMAND, platform::ui::ID_FILE_SAVE_AS);
        Pump();
        return saved.string();
    }

    // The client manager with its list read and the clients of `keys`
    // selected.
    CClientManager* SelectInManager(const Texts& keys, int listed)
    {
        Frame()->SendMessage(platform::ui::WM_COMMAND, ProgramCommand::ClientManager);
        Pump();
        auto* manager = dynamic_cast<CClientManager*>(Frame()->GetActiveView());
        if (manager == nullptr) return nullptr;
        ClientMgr::ClientListModel& model = *manager->Model();
        for (int i = 0; i < 300 && model.rowCount() < listed; ++i) QTest::qWait(10);
        for (int attempt = 0; attempt < 20 && manager->GetSelectedClientKeys().size() != keys.size(); ++attempt) {
            manager->List()->clearSelection();
            for (int row = 0; row < model.rowCount(); ++row)
                if (std::find(keys.begin(), keys.end(), model.keyAt(row)) != keys.end())
                    manager->List()->selectionModel()->select(
                        model.index(row, 0), QItemSelectionModel::Select | QItemSelectionModel::Rows);
            Pump();
            QTest::qWait(10);
        }
        return manager;
    }

    // Shows the print center the command opens and waits for its page to
    // read its data; then `work` on the page.
    template <class Work>
    static void OnCenter(TestSupport::DialogScript& dialogs, Work work)
    {
        dialogs.ExpectType<PrintCenterBrowserDlg>(platform::IDCANCEL, [work](PrintCenterBrowserDlg& center) {
            center.setWindowModality(Qt::ApplicationModal);
            center.show();
            ASSERT_TRUE(BrowserTest::WaitFor([&] { return Script(center, "var f=document.getElementById('footer');String(!!f&&f.getClientRects().length>0)") == "true"; },
                                             30000))
                << "the print center page did not read its data";
            work(center);
        });
    }
    static void PressPrint(PrintCenterBrowserDlg& center)
    {
        Script(center, "document.getElementById('btnPrint').click();''");
        ASSERT_TRUE(BrowserTest::WaitFor([&] { return center.Result() != nullptr; }, 20000)) << "no answer posted";
    }
    // The ticked clients' names of a client list on the page.
    static std::string Ticked(PrintCenterBrowserDlg& center, const std::string& list)
    {
        return Script(center, "Array.from(document.querySelectorAll('#" + list + " input:checked'))"
                                             ".map(function(b){return b.parentNode.textContent.trim();}).join('|')");
    }
    // The print dialog answered with PDF output into `folder`.
    static TestSupport::ModalAnswer PdfInto(const fs::path& folder)
    {
        return TestSupport::AnswerModal<CTaxPrinterDlg>([folder](CTaxPrinterDlg& dialog) {
            if (auto* pdf = dialog.findChild<QAbstractButton*>("toPdf"); pdf != nullptr && !pdf->isChecked())
                pdf->click();
            dialog.findChild<QLineEdit*>("pdfPath")->setText(QString::fromStdString(folder.string() + "/"));
            dialog.accept();
        });
    }
    static Texts PdfFiles(const fs::path& folder)
    {
        Texts names;
        for (const auto& entry : fs::directory_iterator(folder))
            if (entry.path().extension() == ".pdf") names.push_back(entry.path().filename().string());
        std::sort(names.begin(), names.end());
        return names;
    }

    fs::path returns = TestSupport::MakeTempDir("returns");
    std::unique_ptr<TestSupport::DialogScript> startTip;
    PrintFakes::FakePrinterPort printer;
};

// Preparer > Print Client Returns with two of three clients selected: the
// page ticks those two; one federal filing copy each goes to a PDF of its
// own, named by the client and holding the client's return.
TEST_F(ClientPrintingInProgram, TwoChosenClientsReturnsPrintToAPdfEach)
{
    if (!TestSupport::HavePopplerTools()) GTEST_SKIP() << "pdftotext (poppler-utils) is not installed";
    const std::string adams = SaveClient("Amy", "Adams");
    SaveClient("Bo", "Baker");
    const std::string clark = SaveClient("Cy", "Clark");
    ASSERT_NE(SelectInManager({adams, clark}, 3), nullptr);
    QAction* command = MenuCommand(ProgramCommand::PrintClientReturns);
    ASSERT_NE(command, nullptr) << "Preparer > Print Client Returns";

    const fs::path folder = TestSupport::MakeTempDir("client-returns");
    std::string tab, ticked;
    {
        TestSupport::DialogScript dialogs;
        OnCenter(dialogs, [&](PrintCenterBrowserDlg& center) {
            tab = Script(center, "(document.querySelector('#mainTabs li.active a')||{}).textContent||''");
            ticked = Ticked(center, "PrintClients_batch_list");
            Script(center, "['Invoice','CoverSheet','InstructionLetter','8879','PrepFedCopies','ClientFedCopies',"
                           "'PrepReportCopies','ClientReportCopies'].forEach(function(n){"
                           "var e=document.getElementById('PrintPrepBatch_'+n);if(e)e.value='0';});"
                           "document.getElementById('PrintPrepBatch_Federal').value='1';''");
            PressPrint(center);
        });
        const auto printed = PdfInto(folder);
        command->trigger();
        Pump();
        EXPECT_TRUE(printed.Answered()) << "the print dialog of the client returns";
        EXPECT_EQ(dialogs.Pending(), 0u);
    }
    EXPECT_EQ(tab, "Client Returns");
    EXPECT_EQ(ticked, "Amy Adams|Cy Clark");
    const Texts files = PdfFiles(folder);
    ASSERT_EQ(files.size(), 2u) << ::testing::PrintToString(files);
    EXPECT_EQ(files[0].rfind("Amy Adams", 0), 0u) << files[0];
    EXPECT_EQ(files[1].rfind("Cy Clark", 0), 0u) << files[1];
    EXPECT_NE(TestSupport::PdfText((folder / files[0]).string()).find("Amy"), std::string::npos);
    EXPECT_NE(TestSupport::PdfText((folder / files[1]).string()).find("Clark"), std::string::npos);
    EXPECT_NE(dynamic_cast<CClientManager*>(Frame()->GetActiveView()), nullptr)
        << "the batch print ends in the client manager";
}

// Preparer > Print Labels > Client Labels with five clients: on label stock 0
// from row 3, column 2 the five labels fill the rest of one sheet, printed
// on the printer as one page.
TEST_F(ClientPrintingInProgram, FiveClientLabelsFromRowThreeColumnTwoPrintOnOneSheet)
{
    if (!TestSupport::HavePopplerTools()) GTEST_SKIP() << "pdftotext (poppler-utils) is not installed";
    const Texts names = {"Amy Adams", "Bo Baker", "Cy Clark", "Di Dunn", "Ed Eads"};
    Texts keys;
    for (const std::string& name : names) {
        const std::size_t blank = name.find(' ');
        keys.push_back(SaveClient(name.substr(0, blank).c_str(), name.substr(blank + 1).c_str()));
    }
    ASSERT_NE(SelectInManager(keys, 5), nullptr);
    QAction* command = MenuCommand(ProgramCommand::ClientLabels);
    ASSERT_NE(command, nullptr) << "Preparer > Print Labels > Client Labels";

    std::string tab, ticked;
    {
        TestSupport::DialogScript dialogs;
        OnCenter(dialogs, [&](PrintCenterBrowserDlg& center) {
            tab = Script(center, "(document.querySelector('#mainTabs li.active a')||{}).textContent||''");
            ticked = Ticked(center, "PrintClients_label_list");
            Script(center, "document.getElementById('PrintLabel_Label').value='0';"
                           "document.getElementById('PrintLabel_Row').value='3';"
                           "document.getElementById('PrintLabel_Column').value='2';"
                           "document.getElementById('PrintLabel_Copies').value='1';"
                           "document.getElementById('PrintLabel_Face').value='DejaVu Sans';''");
            PressPrint(center);
        });
        // Labels print on a printer only.
        bool pdfOffered = true;
        const auto printed = TestSupport::AnswerModal<CTaxPrinterDlg>([&](CTaxPrinterDlg& dialog) {
            pdfOffered = dialog.findChild<QAbstractButton*>("toPdf")->isEnabled();
            dialog.accept();
        });
        command->trigger();
        Pump();
        EXPECT_TRUE(printed.Answered());
        EXPECT_FALSE(pdfOffered);
    }
    EXPECT_EQ(tab, "Labels");
    EXPECT_EQ(ticked, "Amy Adams|Bo Baker|Cy Clark|Di Dunn|Ed Eads");
    ASSERT_EQ(printer.runs, 1);
    const fs::path sheet = TestSupport::MakeTempDir("labels") / "sheet.pdf";
    std::ofstream(sheet, std::ios::binary).write(printer.output.constData(), printer.output.size());
    EXPECT_EQ(TestSupport::PdfPageSizes(sheet.string()).size(), 1u) << "one sheet";
    const std::string text = TestSupport::PdfText(sheet.string());
    for (const std::string& name : names) EXPECT_NE(text.find(name), std::string::npos) << name << ": " << text;
}

// Preparer > Print Consent Forms for one client and one item: one PDF named
// "<client> <item> Consent Forms.pdf", holding the item's two consents.
TEST_F(ClientPrintingInProgram, OneClientsConsentFormsForOneItemAreNamedByBoth)
{
    const std::string adams = SaveClient("Amy", "Adams");
    SaveClient("Bo", "Baker");
    ASSERT_NE(SelectInManager({adams}, 2), nullptr);
    QAction* command = MenuCommand(ProgramCommand::PrintConsentForms);
    ASSERT_NE(command, nullptr) << "Preparer > Print Consent Forms";

    const fs::path folder = TestSupport::MakeTempDir("consent");
    std::string tab, ticked, item;
    {
        TestSupport::DialogScript dialogs;
        OnCenter(dialogs, [&](PrintCenterBrowserDlg& center) {
            tab = Script(center, "(document.querySelector('#mainTabs li.active a')||{}).textContent||''");
            ticked = Ticked(center, "PrintClients_consent_list");
            item = Script(center, "var bs=document.querySelectorAll('#PrintPrepConsent_Banks_list input');"
                                  "bs.forEach(function(x){x.checked=false;});var b=bs[0];"
                                  "b?(b.checked=true,b.parentNode.textContent.trim()):''");
            PressPrint(center);
        });
        const auto printed = PdfInto(folder);
        command->trigger();
        Pump();
        EXPECT_TRUE(printed.Answered());
    }
    EXPECT_EQ(tab, "Consent Forms");
    EXPECT_EQ(ticked, "Amy Adams");
    ASSERT_FALSE(item.empty()) << "the page lists consent items";
    ASSERT_EQ(PdfFiles(folder), Texts{"Amy Adams " + item + " Consent Forms.pdf"});
    const std::string text = TestSupport::PdfText((folder / ("Amy Adams " + item + " Consent Forms.pdf")).string());
    EXPECT_NE(text.find("Consent to Use of Tax Return Information"), std::string::npos) << text.substr(0, 600);
    EXPECT_NE(text.find("Consent to Disclosure of Tax Return Information"), std::string::npos) << text.substr(0, 600);
}

// Preparer > Print Reports: a report of all clients opens in the report
// dialog over the client manager and lists every client it is about (the
// unpaid billing report only a client billed and unpaid); the client list
// report is the client manager's own. The print center's client reports
// page reaches the same commands.
TEST_F(ClientPrintingInProgram, ThePreparerMenusClientReportsListEveryClient)
{
    SaveClient("Amy", "Adams", "150.00");
    SaveClient("Bo", "Baker");
    ASSERT_NE(SelectInManager({}, 2), nullptr);
    // The report dialog's id and page, once it has shown.
    struct Shown {
        bool reported = false;
        int reportId = 0;
        std::string page;
    };
    const auto expectReport = [](TestSupport::DialogScript& dialogs, Shown& shown) {
        dialogs.ExpectType<Reports::CReportDlg>(platform::IDCANCEL, [&shown](Reports::CReportDlg& dialog) {
            dialog.OnInitDialog();
            shown.reportId = dialog.ReportId();
            shown.page = dialog.PageText();
            shown.reported = true;
        });
    };
    const auto waitFor = [](const Shown& shown) {
        for (int i = 0; i < 1000 && !shown.reported; ++i) QTest::qWait(10);
        return shown.reported;
    };
    const struct {
        int command;
        int reportId;
        bool listsBaker;  // Baker was never billed
    } cases[] = {
        {ProgramCommand::ClientReportContactList, 11, true},  {ProgramCommand::ClientReportMailingList, 12, true},
        {ProgramCommand::ClientReportAllBilling, 38, true},   {ProgramCommand::ClientReportUnpaidBilling, 13, false},
        {ProgramCommand::ClientReportClientManager, 29, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.command);
        QAction* item = MenuCommand(c.command);
        ASSERT_NE(item, nullptr) << "Preparer > Print Reports";
        ASSERT_TRUE(item->isEnabled());
        Frame()->SendMessage(platform::ui::WM_COMMAND, ProgramCommand::Forms);
        Pump();
        Shown shown;
        TestSupport::DialogScript dialogs;
        expectReport(dialogs, shown);
        item->trigger();
        ASSERT_TRUE(waitFor(shown)) << "the report dialog";
        EXPECT_EQ(shown.reportId, c.reportId);
        EXPECT_NE(shown.page.find("Adams"), std::string::npos) << shown.page.substr(0, 800);
        EXPECT_EQ(shown.page.find("Baker") != std::string::npos, c.listsBaker) << shown.page.substr(0, 800);
        EXPECT_NE(dynamic_cast<CClientManager*>(Frame()->GetActiveView()), nullptr) << "the client manager forward";
    }

    // The print center's Client Reports page: its Contact List link.
    {
        Shown shown;
        TestSupport::DialogScript dialogs;
        OnCenter(dialogs, [&](PrintCenterBrowserDlg& center) {
            Script(center, "Array.from(document.querySelectorAll('#frameReports a')).filter(function(a){"
                           "return a.textContent==='Contact List';}).forEach(function(a){a.click();});''");
            ASSERT_TRUE(BrowserTest::WaitFor([&] { return !center.HomeSelection().empty(); }, 20000));
        });
        expectReport(dialogs, shown);
        Frame()->SendMessage(platform::ui::WM_COMMAND, ProgramCommand::PrintCenter);
        ASSERT_TRUE(waitFor(shown)) << "the report dialog from the print center";
        EXPECT_EQ(shown.reportId, 11);
    }

}

// The client manager narrowed to a preparer: Preparer > Print Reports >
// Contact List and the Practice Summary list only the clients it shows (the
// preparer's own, then none for a preparer without clients), and all of them
// once the filter is cleared.
TEST_F(ClientPrintingInProgram, ThePreparerMenusClientReportsKeepToTheClientManagersFilter)
{
    const std::string adams = SaveClient("Amy", "Adams", "150.00");
    SaveClient("Bo", "Baker");
    constexpr int kAmysPreparer = 7;
    {
        Tax::ClientListDataLocal list;
        Tax::ClientRec record;
        ASSERT_TRUE(list.accessSingleClient(adams, record));
        record.setPreparerID(kAmysPreparer);
        ASSERT_TRUE(list.updateClient(record));
    }
    ASSERT_NE(SelectInManager({}, 2), nullptr);
    struct Case {
        int filtered;
        bool adams;
        bool baker;
    };
    for (const Case c : {Case{kAmysPreparer, true, false}, Case{999, false, false}, Case{-1, true, true}}) {
        for (const std::uint16_t command :
             {ProgramCommand::ClientReportContactList, ProgramCommand::ClientReportPracticeSummary}) {
            SCOPED_TRACE(std::to_string(c.filtered) + " " + std::to_string(command));
            {
                const auto cache = Tax::CreateLocalDataMan(2, "ClientPrintingInProgram", false);
                Tax::ClientMgrPrefsRec prefs;
                cache->GetClientMgrPrefs(prefs);
                prefs.NonEFSelectedPreparerID = c.filtered;
                ASSERT_TRUE(cache->SaveClientMgrPrefs(prefs));
            }
            QAction* item = MenuCommand(command);
            ASSERT_NE(item, nullptr);
            std::string page;
            bool reported = false;
            TestSupport::DialogScript dialogs;
            dialogs.ExpectType<Reports::CReportDlg>(platform::IDCANCEL, [&](Reports::CReportDlg& dialog) {
                dialog.OnInitDialog();
                page = dialog.PageText();
                reported = true;
            });
            item->trigger();
            ASSERT_TRUE(BrowserTest::WaitFor([&] { return reported; }, 10000)) << "the report dialog";
            if (command == ProgramCommand::ClientReportContactList) {
                EXPECT_EQ(page.find("Adams") != std::string::npos, c.adams) << page.substr(0, 800);
                EXPECT_EQ(page.find("Baker") != std::string::npos, c.baker) << page.substr(0, 800);
            } else {
                // The summary counts the individual clients it keeps.
                const int kept = (c.adams ? 1 : 0) + (c.baker ? 1 : 0);
                EXPECT_NE(page.find("Total Number of Returns<TD ALIGN=RIGHT>" + std::to_string(kept) + "<"),
                          std::string::npos)
                    << page.substr(0, 1500);
            }
        }
    }
}

// On the client list the view's Print opens the print center on its home
// page, and the list's right-click Print > Reports reaches the same report
// as Preparer > Print Reports.
TEST_F(ClientPrintingInProgram, TheClientListsPrintOpensThePrintCenterAndItsMenuPrintsReports)
{
    SaveClient("Amy", "Adams");
    CClientManager* manager = SelectInManager({}, 1);
    ASSERT_NE(manager, nullptr);
    bool centered = false;
    {
        TestSupport::DialogScript dialogs;
        OnCenter(dialogs, [&](PrintCenterBrowserDlg& center) {
            centered = Script(center, "String(document.querySelectorAll('#frameReports a').length > 0)") == "true";
        });
        QTest::mouseClick(manager->findChild<QPushButton*>("PrintButton"), Qt::LeftButton);
        Pump();
    }
    EXPECT_TRUE(centered) << "the print center's home page with its client reports";
    manager = dynamic_cast<CClientManager*>(Frame()->GetActiveView());
    ASSERT_NE(manager, nullptr) << "the client manager stays";

    int reportId = 0;
    std::string page;
    TestSupport::DialogScript dialogs;
    dialogs.ExpectType<Reports::CReportDlg>(platform::IDCANCEL, [&](Reports::CReportDlg& dialog) {
        dialog.OnInitDialog();
        reportId = dialog.ReportId();
        page = dialog.PageText();
    });
    QTimer::singleShot(0, [&] {
        auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
        ASSERT_NE(menu, nullptr);
        QAction* chosen = nullptr;
        QMenu* level = menu;
        for (const char* text : {"P&rint", "Re&ports", "&Contact List"}) {
            chosen = nullptr;
            for (QAction* action : level != nullptr ? level->actions() : QList<QAction*>())
                if (action->text() == QString::fromUtf8(text)) chosen = action;
            ASSERT_NE(chosen, nullptr) << text;
            level = chosen->menu();
        }
        menu->close();
        chosen->trigger();
    });
    manager->ShowContextMenu(manager->List()->viewport()->mapToGlobal(QPoint(5, 5)));
    for (int i = 0; i < 1000 && reportId == 0; ++i) QTest::qWait(10);
    EXPECT_EQ(reportId, 11) << "the contact list";
    EXPECT_NE(page.find("Adams"), std::string::npos) << page.substr(0, 800);
}

}  // namespace
