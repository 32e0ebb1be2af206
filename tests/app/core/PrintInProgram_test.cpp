// Printing in the running program: the real main window with the program's
// own classes and the stand-in 1040 modules. A W-2 typed on the forms, then
// File > Print to PDF writes a letter-sized PDF holding the wages and the
// computed tax; File > Print Preview shows the pages one by one.

#include <gtest/gtest.h>

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QMainWindow>
#include <QMenuBar>
#include <QPushButton>
#include <QScreen>
#include <QTest>
#include <QTimer>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <regex>
#include <string>
#include <sys/stat.h>

#include "app/core/CTaxApp.h"
#include "app/core/ProgramAppServices.h"
#include "app/core/ProgramClasses.h"
#include "app/core/StartupObjects.h"
#include "app/frame/CFormsSplitterView.h"
#include "app/frame/CMainFrame.h"
#include "forms/edit/CMaskedEdit.h"
#include "forms/window/CFormWnd.h"
#include "forms/window/FormFieldEntry.h"
#include "modules/host/CTaxModule.h"
#include "modules/host/CTaxModuleManager.h"
#include "modules/interface/ICalcField.h"
#include "modules/interface/ICalcForm.h"
#include "modules/interface/IFormManager.h"
#include "modules/callback/CTaxAppObject.h"
#include "platform/core/Folders.h"
#include "platform/core/PrivateProfile.h"
#include "platform/core/SettingsStore.h"
#include "platform/ui/MenuResources.h"
#include "platform/ui/StandardIds.h"
#include "print/view/CTaxPrintView.h"
#include "print/view/CTaxPrinterDlg.h"
#include "store/desktopdata/DesktopDataManager.h"
#include "tests/app/core/AppTestSupport.h"
#include "tests/support/QtApp.h"
#include "tests/support/TestEnvironment.h"

namespace {

namespace fs = std::filesystem;
using ViewKind = CTaxApp::ViewKind;

std::string RunCommand(const std::string& command)
{
    std::string out;
    if (FILE* pipe = popen(command.c_str(), "r")) {
        char buffer[4096];
        while (std::size_t n = std::fread(buffer, 1, sizeof buffer, pipe))
            out.append(buffer, n);
        pclose(pipe);
    }
    return out;
}

class PrintInProgram : public testing::Test {
protected:
    static void SetUpTestSuite() { TestSupport::EnsureQtApplication(); }

    void SetUp() override
    {
        const fs::path source = QUORIN_MODULE_DIR;
        if (!fs::exists(source / "1040_FEDRULE.so"))
            GTEST_SKIP() << "the stand-in modules are not built in " << source;
        program = TestSupport::MakeTempDir("program");
        platform::SetProgramDirectory(program.string());
        platform::SetSettingsRoot(TestSupport::MakeTempDir("settings"));
        platform::SetWindowsDirectory(TestSupport::MakeTempDir("windows").string());
        fs::create_directories(program / "menus");
        fs::copy_file(fs::path(QUORIN_MENU_DIR) / "MainMenus.json", program / "menus" / "MainMenus.json");
        app = std::make_unique<CTaxApp>();
        if (QScreen* screen = QGuiApplication::primaryScreen()) {
            app->WriteProfileInt("SETTINGS", "DISPWIDTH", screen->geometry().width());
            app->WriteProfileInt("SETTINGS", "DISPHEIGHT", screen->geometry().height());
        }
        ProgramClasses::Install(*app, std::make_unique<ProgramAppServices>(*app));
        AppTest::StageType(source, program, "1040");
        ASSERT_TRUE(app->InitInstance());
        Pump();
    }
    void TearDown() override
    {
        if (app)
            app->ExitInstance();
        app.reset();
        theModuleManager.UnloadAll();
        theDataManager.Close(true);
        for (int id : {919, 1961, 1614, 158, 837, 162, 161, 1052, 1906})
            platform::ui::MenuResources::Unregister(id);
        platform::SetProgramDirectory("");
        platform::SetSettingsRoot({});
        platform::SetWindowsDirectory("");
    }

    static void Pump()
    {
        for (int i = 0; i < 5; ++i)
            QCoreApplication::processEvents();
    }
    CFormWnd* Window() const
    {
        auto* view = dynamic_cast<CFormsSplitterView*>(app->GetActiveView());
        return view != nullptr ? view->findChild<CFormWnd*>() : nullptr;
    }
    FormFieldEntry* Entry() const
    {
        CFormWnd* window = Window();
        return window != nullptr ? dynamic_cast<FormFieldEntry*>(window->GetEntry()) : nullptr;
    }
    std::string CurrentFieldName() const
    {
        CFormWnd* window = Window();
        ICalcField* field = window != nullptr ? window->GetCurrentField() : nullptr;
        if (field == nullptr)
            return {};
        char name[64] = {};
        theModuleManager.GetFederalModule()->GetFormManager()->GetFieldName(name, sizeof name,
                                                                           window->GetFormRec().formId,
                                                                           field->GetFieldId());
        return name;
    }
    bool TabTo(const char* fieldName)
    {
        for (int i = 0; i < 200 && CurrentFieldName() != fieldName; ++i) {
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
            Pump();
        }
        return CurrentFieldName() == fieldName;
    }
    void Type(const char* text)
    {
        QTest::keyClicks(&Entry()->Edit(), text);
        QTest::keyClick(&Entry()->Edit(), Qt::Key_Tab);
        Pump();
    }
    QAction* MenuCommand(int id)
    {
        auto* frame = dynamic_cast<QMainWindow*>(app->GetMainWnd());
        return frame != nullptr ? platform::ui::MenuResources::FindCommand(*frame->menuBar(), id) : nullptr;
    }
    std::int64_t Amount(const char* form, const char* field) const
    {
        IFormManager* forms = theModuleManager.GetFederalModule()->GetFormManager();
        const std::uint16_t formId = forms->GetFormId(form);
        ICalcForm* c = forms->GetFormCopyAt(formId, 1);
        ICalcField* f = c != nullptr ? c->GetField(forms->GetFieldId(formId, field, 0)) : nullptr;
        return f != nullptr ? f->GetAmount() : -1;
    }
    // A 1040 with one W-2 typed on the forms: wages 31,000, withholding 3,600.
    void TypeW2()
    {
        app->SwitchView(ViewKind::Forms);
        // The return's views carry the return menu, as when a return is opened.
        app->SetReturnMenu();
        Pump();
        app->GetMainWnd()->show();
        app->GetMainWnd()->activateWindow();
        ASSERT_TRUE(app->OpenForm({"FEDERAL", "USDW2", 0, false}));
        Pump();
        ASSERT_NE(Entry(), nullptr);
        ASSERT_TRUE(TabTo("Wages"));
        Type("31000");
        ASSERT_TRUE(TabTo("FedWH"));
        Type("3600");
        ASSERT_EQ(Amount("USF1040", "Tax"), 263800);
    }

    fs::path program;
    std::unique_ptr<CTaxApp> app;
};

TEST_F(PrintInProgram, PrintToPdfWritesALetterSizedReturnHoldingTheWagesAndTheTax)
{
    if (std::system("command -v pdfinfo >/dev/null 2>&1 && command -v pdftotext >/dev/null 2>&1") != 0)
        GTEST_SKIP() << "pdfinfo and pdftotext (poppler-utils) are not installed";
    TypeW2();
    const fs::path folder = TestSupport::MakeTempDir("pdf");
    const fs::path file = folder / "Typed Return.pdf";

    QAction* toPdf = MenuCommand(CTaxApp::kPrintToPdfCommand);
    ASSERT_NE(toPdf, nullptr) << "File > Print to PDF";
    EXPECT_EQ(toPdf->text().toStdString(), "Print to P&DF...");
    bool dialogSeen = false;
    std::string proposed;
    QTimer::singleShot(0, [&] {
        auto* dialog = qobject_cast<CTaxPrinterDlg*>(QApplication::activeModalWidget());
        if (dialog == nullptr)
            return;
        dialogSeen = true;
        auto* path = dialog->findChild<QLineEdit*>("pdfPath");
        proposed = path->text().toStdString();
        path->setText(QString::fromStdString(file.string()));
        dialog->accept();
    });
    toPdf->trigger();
    Pump();
    ASSERT_TRUE(dialogSeen);
    EXPECT_TRUE(proposed.ends_with(" 2016 Tax Return.pdf")) << proposed;
    ASSERT_TRUE(fs::exists(file));
    struct stat st {};
    ASSERT_EQ(stat(file.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0600u);

    const std::string info = RunCommand("pdfinfo -f 1 -l 999 '" + file.string() + "'");
    static const std::regex size(R"(Page +\d+ size: +([0-9.]+ x [0-9.]+) pts)");
    std::vector<std::string> sizes;
    for (auto it = std::sregex_iterator(info.begin(), info.end(), size); it != std::sregex_iterator(); ++it)
        sizes.push_back((*it)[1].str());
    ASSERT_FALSE(sizes.empty()) << info;
    for (const std::string& page : sizes)
        EXPECT_EQ(page, "612 x 792") << info;
    const std::string text = RunCommand("pdftotext -layout '" + file.string() + "' -");
    EXPECT_TRUE(text.find("31,000") != std::string::npos || text.find("31000") != std::string::npos) << text;
    EXPECT_TRUE(text.find("2,638") != std::string::npos || text.find("2638") != std::string::npos) << text;
    EXPECT_EQ(theAppObject.GetPrintItemCount(), 0);
}

TEST_F(PrintInProgram, PrintPreviewShowsTheFirstPageOfAllAndPagesThrough)
{
    TypeW2();
    // A California return beside the federal one: its pages follow.
    CTaxModule* california = theModuleManager.FindModule("CA");
    ASSERT_NE(california, nullptr);
    california->SetActive(1);
    QAction* preview = MenuCommand(platform::ui::ID_FILE_PRINT_PREVIEW);
    ASSERT_NE(preview, nullptr) << "File > Print Preview";
    std::vector<std::string> captions;
    QTimer::singleShot(0, [&] {
        auto* view = qobject_cast<PrintView::CPrintPreviewView*>(QApplication::activeModalWidget());
        if (view == nullptr)
            return;
        auto* caption = view->findChild<QLabel*>("previewCaption");
        captions.push_back(caption->text().toStdString());
        for (int i = 1; i < view->pageCount(); ++i) {
            QTest::mouseClick(view->findChild<QPushButton*>("previewNext"), Qt::LeftButton);
            captions.push_back(caption->text().toStdString());
        }
        view->findChild<QPushButton*>("previewClose")->click();
    });
    preview->trigger();
    Pump();
    ASSERT_GE(captions.size(), 2u) << (captions.empty() ? "" : captions.front());
    const std::string total = std::to_string(captions.size());
    EXPECT_EQ(captions.front(), "Page 1 of " + total);
    EXPECT_EQ(captions[1], "Page 2 of " + total);
    EXPECT_EQ(captions.back(), "Page " + total + " of " + total);
    EXPECT_EQ(theAppObject.GetPrintItemCount(), 0);
}

}  // namespace
