// The print dialog: printer or PDF output, the PDF path checks, copies and
// options, and what it keeps in the settings store.

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPrinterInfo>
#include <QRadioButton>
#include <QSpinBox>
#include <filesystem>
#include <sys/stat.h>

#include "print/view/CTaxPrinterDlg.h"
#include "print/view/PrinterPort.h"
#include "tests/print/view/FakePrinter.h"
#include "tests/support/FakeAppServices.h"
#include "tests/support/PromptScript.h"
#include "tests/support/QtApp.h"
#include "tests/support/TestEnvironment.h"

namespace {

namespace fs = std::filesystem;

// Gives each test its own settings, printer port, prompt answers and temporary folder. A test sets
// these up first, then creates a dialog, calls initDialog() and works the controls as a user
// would.
class PrintDialogTest : public testing::Test {
protected:
    static void SetUpTestSuite() { TestSupport::EnsureQtApplication(); }

    template <typename T>
    T* Find(CTaxPrinterDlg& dialog, const char* name)
    {
        // Both the type and the object name must match; otherwise the result is null and the
        // failure shows the name.
        T* widget = dialog.findChild<T*>(name);
        EXPECT_NE(widget, nullptr) << name;
        return widget;
    }
    // Opens the dialog on PDF output with a path typed in, presses OK.
    bool AcceptPdf(CTaxPrinterDlg& dialog, const std::string& path)
    {
        dialog.initDialog();
        // click() sends the clicked signal as a user's press does, which setChecked() would not.
        Find<QRadioButton>(dialog, "toPdf")->click();
        Find<QLineEdit>(dialog, "pdfPath")->setText(QString::fromStdString(path));
        dialog.accept();
        // accept() may refuse and leave the dialog open, so the result tells whether OK went
        // through.
        return dialog.result() == QDialog::Accepted;
    }

    TestSupport::FakeAppServices services;
    PrintFakes::FakePrinterPort printer;
    TestSupport::PromptScript prompts;
    fs::path folder = TestSupport::MakeTempDir("pdf");
};

// One typed path and the parts expected from it. The typed text and the folder are both relative
// to the test's temporary folder, which is put in front of them.
struct PathCase {
    const char* name;
    std::string typed;
    std::string folder;
    std::string file;
};

class PdfFilePaths : public PrintDialogTest, public testing::WithParamInterface<PathCase> {};

TEST_P(PdfFilePaths, SplitIntoFolderAndFileNameWithThePdfExtension)
{
    CTaxPrinterDlg dialog;
    ASSERT_TRUE(AcceptPdf(dialog, folder.string() + GetParam().typed));
    PrintCenter::PrintJobOptions options;
    dialog.BuildJobOptions(options);
    EXPECT_TRUE(options.outputToPdf);
    EXPECT_EQ(options.pdfFolder, folder.string() + GetParam().folder);
    EXPECT_EQ(options.pdfFileName, GetParam().file);
    // The folder is also kept in the settings, without the file name.
    EXPECT_EQ(services.GetProfileString("Print", "PrintPDFDir"), folder.string() + GetParam().folder);
}

// An extension counts as PDF in either case and is then kept as typed, while any other stays part
// of the name: "/Smith.txt" gives "Smith.txt.pdf". The case names become part of the test names,
// so they must be unique and free of blanks.
INSTANTIATE_TEST_SUITE_P(Paths, PdfFilePaths,
                         testing::Values(PathCase{"NoExtension", "/Smith", "/", "Smith.pdf"},
                                         PathCase{"UpperCaseExtensionKept", "/Smith.PDF", "/", "Smith.PDF"},
                                         PathCase{"OtherExtensionGetsPdf", "/Smith.txt", "/", "Smith.txt.pdf"},
                                         PathCase{"Blanks", "/John Smith 2016 Tax Return.pdf", "/",
                                                  "John Smith 2016 Tax Return.pdf"}),
                         [](const testing::TestParamInfo<PathCase>& c) { return c.param.name; });

TEST_F(PrintDialogTest, AMissingFolderIsCreatedPrivateOnlyWhenTheUserSaysSo)
{
    const fs::path missing = folder / "Returns";
    {
        CTaxPrinterDlg dialog;
        // Answering No must leave both the dialog unaccepted and the disk unchanged.
        prompts.Expect("does not exist", platform::IDNO);
        EXPECT_FALSE(AcceptPdf(dialog, (missing / "Smith").string()));
        EXPECT_FALSE(fs::exists(missing));
    }
    CTaxPrinterDlg dialog;
    // The message shows the folder part with its closing slash, without the file name.
    prompts.Expect("The directory " + missing.string() + "/ does not exist.\r\nDo you want to create it?",
                   platform::IDYES);
    EXPECT_TRUE(AcceptPdf(dialog, (missing / "Smith").string()));
    ASSERT_TRUE(fs::is_directory(missing));
    struct stat st {};
    ASSERT_EQ(stat(missing.c_str(), &st), 0);
    // The new folder is open to its owner alone.
    EXPECT_EQ(st.st_mode & 0777, 0700u);
    EXPECT_EQ(prompts.Pending(), 0u);
}

TEST_F(PrintDialogTest, AnExistingFileIsReplacedOnlyWhenTheUserSaysSoAndAnEmptyNameIsRefused)
{
    const fs::path existing = folder / "Smith.pdf";
    // Leaves an empty file behind; its being there is enough to raise the question.
    std::fclose(std::fopen(existing.c_str(), "w"));
    {
        CTaxPrinterDlg dialog;
        prompts.Expect(existing.string() + " already exists.\r\nDo you want to replace it?", platform::IDNO);
        EXPECT_FALSE(AcceptPdf(dialog, existing.string()));
    }
    {
        CTaxPrinterDlg dialog;
        prompts.Expect("already exists", platform::IDYES);
        EXPECT_TRUE(AcceptPdf(dialog, existing.string()));
    }
    CTaxPrinterDlg dialog;
    prompts.Expect("You must specify a valid path for the PDF file.", platform::IDOK);
    // The folder exists but no file name follows the slash, so the path is refused.
    EXPECT_FALSE(AcceptPdf(dialog, folder.string() + "/"));
    EXPECT_EQ(prompts.Pending(), 0u);
}

TEST_F(PrintDialogTest, NoCopiesClearDetailsAndWatermarkAndTheCopiesAreKept)
{
    // Stored before the dialog is made, so that the details box starts out checked.
    services.Set("Print", "Details", 1);
    CTaxPrinterDlg dialog;
    // The caller's options must be set before initDialog(), which sets up the controls from them.
    dialog.options().watermarkChoice = true;
    dialog.initDialog();
    Find<QCheckBox>(dialog, "watermark")->setChecked(true);
    EXPECT_TRUE(Find<QCheckBox>(dialog, "details")->isChecked());
    Find<QRadioButton>(dialog, "toPrinter")->click();
    Find<QSpinBox>(dialog, "copies")->setValue(0);
    dialog.accept();
    PrintCenter::PrintJobOptions options;
    dialog.BuildJobOptions(options);
    EXPECT_FALSE(options.outputToPdf);
    EXPECT_EQ(options.copies, 0);
    // With 0 copies the details and the watermark are dropped from the job although both boxes
    // were checked.
    EXPECT_FALSE(options.lineItemDetails);
    EXPECT_FALSE(options.doNotFileWatermark);
    // The default of -1 tells a stored 0 from a value that was never stored.
    EXPECT_EQ(services.GetProfileInt("Print", "PrintCopies", -1), 0);

    // A second dialog on the same settings: its details box is not touched, yet the job has
    // details again, so clearing them for 0 copies did not change the stored choice.
    CTaxPrinterDlg again;
    again.options().watermarkChoice = true;
    again.initDialog();
    Find<QCheckBox>(again, "watermark")->setChecked(true);
    Find<QRadioButton>(again, "toPrinter")->click();
    Find<QSpinBox>(again, "copies")->setValue(2);
    // The box starts unchecked, so one click turns the preview on, both in the job and in the
    // settings.
    Find<QCheckBox>(again, "preview")->click();
    again.accept();
    again.BuildJobOptions(options);
    EXPECT_EQ(options.copies, 2);
    EXPECT_TRUE(options.lineItemDetails);
    EXPECT_TRUE(options.doNotFileWatermark);
    EXPECT_TRUE(options.view);
    EXPECT_EQ(services.GetProfileInt("Print", "Preview", -1), 1);
}

TEST_F(PrintDialogTest, CancelStillKeepsTheOutputModeChosen)
{
    {
        CTaxPrinterDlg dialog;
        dialog.initDialog();
        Find<QRadioButton>(dialog, "toPdf")->click();
        // Leaving by Cancel must still store the output mode.
        dialog.reject();
    }
    EXPECT_EQ(services.GetProfileInt("Print", "PrintPDF", -1), 1);
    CTaxPrinterDlg dialog;
    dialog.initDialog();
    EXPECT_TRUE(Find<QRadioButton>(dialog, "toPdf")->isChecked());
    // The same box has two captions, and switching the output changes the caption at once.
    EXPECT_EQ(Find<QCheckBox>(dialog, "preview")->text(), "View PDF Output");
    Find<QRadioButton>(dialog, "toPrinter")->click();
    EXPECT_EQ(Find<QCheckBox>(dialog, "preview")->text(), "Print Preview");
    EXPECT_FALSE(Find<QLineEdit>(dialog, "pdfPath")->isEnabled());
}

TEST_F(PrintDialogTest, WithoutAPrinterTheDialogOpensOnPdfWithThePrinterChoiceOff)
{
    // Must come before the dialog is made, so that it finds no printer.
    printer.name.clear();
    CTaxPrinterDlg dialog;
    dialog.initDialog();
    EXPECT_TRUE(dialog.outputToPdf());
    EXPECT_TRUE(Find<QRadioButton>(dialog, "toPdf")->isChecked());
    EXPECT_FALSE(Find<QRadioButton>(dialog, "toPrinter")->isEnabled());
}

TEST_F(PrintDialogTest, ThePrinterStateShowsItsTextAndAStateWithoutOneChangesNothing)
{
    struct StatusCase {
        int status;
        const char* shown;
    };
    // 0x400 alone shows "Printing", but 0x402 shows nothing: the extra bit makes it a state
    // without a text.
    for (const StatusCase& c : {StatusCase{0, "Ready"}, StatusCase{0x1, "Paused"}, StatusCase{0x400, "Printing"},
                                StatusCase{0x200, "Busy"}, StatusCase{0x402, ""}}) {
        // Each case needs a new dialog, opened after the state is set.
        printer.status = c.status;
        CTaxPrinterDlg dialog;
        dialog.initDialog();
        EXPECT_EQ(Find<QLabel>(dialog, "printerStatus")->text().toStdString(), c.shown) << c.status;
        EXPECT_EQ(Find<QLabel>(dialog, "printerName")->text(), "Office");
        EXPECT_EQ(Find<QLabel>(dialog, "printerWhere")->text(), "Local");
    }
}

// All options are set before initDialog() and each must show in its control; with printerOnly the
// output is also forced to the printer.
TEST_F(PrintDialogTest, TheOptionsOfTheCallerSwitchControlsOff)
{
    CTaxPrinterDlg dialog;
    dialog.options().noPreview = true;
    dialog.options().noDetails = true;
    dialog.options().printerOnly = true;
    dialog.initDialog();
    EXPECT_FALSE(Find<QCheckBox>(dialog, "preview")->isEnabled());
    EXPECT_FALSE(Find<QCheckBox>(dialog, "details")->isEnabled());
    EXPECT_FALSE(Find<QRadioButton>(dialog, "toPdf")->isEnabled());
    EXPECT_FALSE(dialog.outputToPdf());
    // The dialog is never shown, so isVisible() would be false in any case. isVisibleTo() asks
    // whether the box would appear along with the dialog.
    EXPECT_FALSE(Find<QCheckBox>(dialog, "watermark")->isVisibleTo(&dialog));
}

// A printer set otherwise than the job asks (landscape for a portrait job,
// paper other than letter): the question, Yes keeps the dialog open, No goes
// on.
TEST_F(PrintDialogTest, APrinterSetOtherwiseIsReportedAndYesKeepsTheDialogOpen)
{
    struct SettingCase {
        const char* name;
        int orientation;
        bool letter;
        bool checkPortrait;
        bool checkLetterPaper;
        const char* question;
    };
    // Each row sets one thing wrong and turns on only the check for it, so exactly one question is
    // due per press of OK.
    for (const SettingCase& c :
         {SettingCase{"landscape", 2, true, true, false, "The printer is not using portrait orientation."},
          SettingCase{"A4 paper", 1, false, false, true, "The printer is not using letter size paper."}}) {
        SCOPED_TRACE(c.name);
        printer.orientation = c.orientation;
        printer.letter = c.letter;
        CTaxPrinterDlg dialog;
        dialog.options().checkPortrait = c.checkPortrait;
        dialog.options().checkLetterPaper = c.checkLetterPaper;
        dialog.initDialog();
        Find<QRadioButton>(dialog, "toPrinter")->click();
        prompts.Expect(c.question, platform::IDYES);
        dialog.accept();
        EXPECT_NE(dialog.result(), QDialog::Accepted);
        // The same dialog is accepted a second time: after a Yes the question comes again, and No
        // then lets the job through.
        prompts.Expect(c.question, platform::IDNO);
        dialog.accept();
        EXPECT_EQ(dialog.result(), QDialog::Accepted);
    }
}

// The system's port on a machine without a printer: Qt still reports a page
// layout (the locale's), which is no printer setting to question.
TEST(SystemPrinterPort, WithoutAPrinterNeitherPaperNorOrientationIsQuestioned)
{
    // A plain TEST has no fixture to create the Qt application, so it is done here.
    TestSupport::EnsureQtApplication();
    if (!QPrinterInfo::defaultPrinterName().isEmpty())
        GTEST_SKIP() << "this machine has a printer";
    TestSupport::FakeAppServices services;
    TestSupport::PromptScript prompts;
    // No fake port is installed in this test, so this is the program's own.
    PrintView::IPrinterPort& port = PrintView::PrinterPort();
    ASSERT_TRUE(port.DefaultPrinterName().empty());
    EXPECT_TRUE(port.PaperIsLetter());
    // Neither the 1 of the fake port's default nor the 2 of the landscape case above: without a
    // printer no orientation is known.
    EXPECT_EQ(port.DefaultOrientation(), 0);

    const fs::path folder = TestSupport::MakeTempDir("pdf");
    CTaxPrinterDlg dialog;
    // Both checks are on and no prompt is queued, so any question about paper or orientation would
    // be unexpected.
    dialog.options().checkPortrait = true;
    dialog.options().checkLetterPaper = true;
    dialog.initDialog();
    dialog.findChild<QLineEdit*>("pdfPath")->setText(QString::fromStdString((folder / "Return.pdf").string()));
    dialog.accept();
    EXPECT_EQ(dialog.result(), QDialog::Accepted) << "no question about the paper of a printer that is not there";
}

}  // namespace
