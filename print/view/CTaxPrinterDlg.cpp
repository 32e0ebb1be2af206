/*
 * Asks whether a job goes to the printer or to a PDF, and with which details, date, preview,
 * watermark and copies. The constructor builds the widgets; the first exec runs initDialog, which
 * fills them from the "Print" profile section and then lets options_ overrule, so the options must
 * be set before that. accept checks the input and copies the widgets into the members, from which
 * BuildJobOptions makes the job's options. toPdf_ holds the output choice throughout and is read
 * from the profile at construction and written back at destruction.
 */
#include "print/view/CTaxPrinterDlg.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QVBoxLayout>
#include <filesystem>
#include <system_error>

#include "foundation/constants/CommandIds.h"
#include "foundation/services/AppServices.h"
#include "foundation/strings/StrHelpers.h"
#include "platform/core/Prompt.h"
#include "print/center/PrintSettingsSerializer.h"
#include "print/view/PrinterPort.h"

namespace {

constexpr const char* kSection = "Print";

int ReadInt(const char* key, int fallback)
{
    return Tax::AppServices().GetProfileInt(kSection, key, fallback);
}

void WriteInt(const char* key, int value)
{
    Tax::AppServices().WriteProfileInt(kSection, key, value);
}

}  // namespace

CTaxPrinterDlg::CTaxPrinterDlg(QWidget* parent) : QDialog(parent)
{
    toPdf_ = ReadInt("PrintPDF", 0) == 1;
    setWindowTitle("Print");

    auto* layout = new QVBoxLayout(this);
    printerGroup_ = new QGroupBox("Printer", this);
    auto* printerForm = new QFormLayout(printerGroup_);
    printerName_ = new QLabel(printerGroup_);
    printerStatus_ = new QLabel(printerGroup_);
    printerType_ = new QLabel(printerGroup_);
    printerWhere_ = new QLabel(printerGroup_);
    printerComment_ = new QLabel(printerGroup_);
    printerName_->setObjectName("printerName");
    printerStatus_->setObjectName("printerStatus");
    printerType_->setObjectName("printerType");
    printerWhere_->setObjectName("printerWhere");
    printerComment_->setObjectName("printerComment");
    printerForm->addRow("Name:", printerName_);
    printerForm->addRow("Status:", printerStatus_);
    printerForm->addRow("Type:", printerType_);
    printerForm->addRow("Where:", printerWhere_);
    printerForm->addRow("Comment:", printerComment_);
    selectPrinter_ = new QPushButton("Select Printer...", printerGroup_);
    selectPrinter_->setObjectName("selectPrinter");
    printerForm->addRow(selectPrinter_);
    layout->addWidget(printerGroup_);

    toPrinterRadio_ = new QRadioButton("Send Output to Printer", this);
    toPdfRadio_ = new QRadioButton("Send Output to PDF (Portable Document Format)", this);
    toPrinterRadio_->setObjectName("toPrinter");
    toPdfRadio_->setObjectName("toPdf");
    layout->addWidget(toPrinterRadio_);
    layout->addWidget(toPdfRadio_);
    pdfLabel_ = new QLabel("PDF Directory Location:", this);
    layout->addWidget(pdfLabel_);
    auto* pathRow = new QHBoxLayout;
    pdfEdit_ = new QLineEdit(this);
    pdfEdit_->setObjectName("pdfPath");
    browse_ = new QPushButton("Browse...", this);
    browse_->setObjectName("browse");
    pathRow->addWidget(pdfEdit_);
    pathRow->addWidget(browse_);
    layout->addLayout(pathRow);

    detailsBox_ = new QCheckBox("Include Line Item Details", this);
    dateTimeBox_ = new QCheckBox("Include Date and Time", this);
    previewBox_ = new QCheckBox("Print Preview", this);
    watermarkBox_ = new QCheckBox("Add \"Do Not File\" Watermark", this);
    detailsBox_->setObjectName("details");
    dateTimeBox_->setObjectName("dateTime");
    previewBox_->setObjectName("preview");
    watermarkBox_->setObjectName("watermark");
    for (QCheckBox* box : {detailsBox_, dateTimeBox_, previewBox_, watermarkBox_})
        layout->addWidget(box);

    copiesGroup_ = new QGroupBox("Copies", this);
    auto* copiesForm = new QFormLayout(copiesGroup_);
    copiesBox_ = new QSpinBox(copiesGroup_);
    copiesBox_->setObjectName("copies");
    // Zero can be entered on purpose: accept then switches off the details and the watermark.
    copiesBox_->setRange(0, 1000);
    copiesForm->addRow("Number of Copies:", copiesBox_);
    layout->addWidget(copiesGroup_);

    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel | QDialogButtonBox::Help, this);
    layout->addWidget(buttons);
    connect(buttons, &QDialogButtonBox::accepted, this, &CTaxPrinterDlg::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &CTaxPrinterDlg::reject);
    connect(buttons, &QDialogButtonBox::helpRequested, this,
            [] { Tax::AppServices().PostCommand(ProgramCommand::ProgramHelp); });
    connect(selectPrinter_, &QPushButton::clicked, this, [this] {
        if (PrintView::PrinterPort().SelectPrinter(this))
            showPrinter();
    });
    connect(browse_, &QPushButton::clicked, this, &CTaxPrinterDlg::browse);
    // clicked is sent for the user's clicks but not for setChecked, so initDialog has to call
    // setOutputMode itself beside checking a radio button.
    connect(toPrinterRadio_, &QRadioButton::clicked, this, [this] { setOutputMode(false); });
    connect(toPdfRadio_, &QRadioButton::clicked, this, [this] { setOutputMode(true); });
    // These three choices are stored as soon as they are clicked, so they are kept even when the
    // dialog is cancelled.
    connect(detailsBox_, &QCheckBox::clicked, this, [this](bool on) { writeCheck("Details", on); });
    connect(dateTimeBox_, &QCheckBox::clicked, this, [this](bool on) { writeCheck("DateTime", on); });
    connect(previewBox_, &QCheckBox::clicked, this, [this](bool on) { writeCheck("Preview", on); });
}

CTaxPrinterDlg::~CTaxPrinterDlg()
{
    // Written on destruction, so the last output choice is remembered after Cancel as well as
    // after OK.
    WriteInt("PrintPDF", toPdf_ ? 1 : 0);
}

void CTaxPrinterDlg::writeCheck(const char* key, bool on)
{
    WriteInt(key, on ? 1 : 0);
}

void CTaxPrinterDlg::showPrinter()
{
    const std::string name = PrintView::PrinterPort().DefaultPrinterName();
    const bool have = !name.empty();
    // Without a default printer the group and its radio button go gray, and the texts shown before
    // are left alone.
    for (QWidget* widget : std::initializer_list<QWidget*>{printerGroup_, toPrinterRadio_})
        widget->setEnabled(have);
    if (!have)
        return;
    printerName_->setText(QString::fromStdString(name));
    PrintView::PrinterInfo info;
    const int status = PrintView::PrinterPort().GetPrinterInfo(name, info);
    // The three texts change together as soon as one of them is known, so a former printer's type
    // does not stay beside the new one's location. If all are empty, the old ones remain.
    if (!info.type.empty() || !info.where.empty() || !info.comment.empty()) {
        printerType_->setText(QString::fromStdString(info.type));
        printerWhere_->setText(QString::fromStdString(info.where));
        printerComment_->setText(QString::fromStdString(info.comment));
    }
    // A status without a text of its own leaves the one shown.
    const std::string text = PrintView::PrinterStatusText(status);
    if (!text.empty())
        printerStatus_->setText(QString::fromStdString(text));
}

// Sets the mode and the widgets that depend on it, but not the radio buttons; code that changes
// the mode must check the right one too. Both modes share one preview box, which is just given
// another label.
void CTaxPrinterDlg::setOutputMode(bool toPdf)
{
    toPdf_ = toPdf;
    pdfLabel_->setEnabled(toPdf);
    pdfEdit_->setEnabled(toPdf);
    browse_->setEnabled(toPdf);
    if (toPdf) {
        previewBox_->setText("View PDF Output");
    } else {
        printerGroup_->setEnabled(true);
        toPrinterRadio_->setEnabled(true);
        previewBox_->setEnabled(!options_.noPreview);
        previewBox_->setText("Print Preview");
    }
}

// The order matters: first the output mode, then the stored ticks, then the options that clear and
// disable boxes, so a stored tick cannot bring back a choice this job does not offer.
void CTaxPrinterDlg::initDialog()
{
    initialised_ = true;
    const bool havePrinter = !PrintView::PrinterPort().DefaultPrinterName().empty();
    if (!havePrinter) {
        printerGroup_->setEnabled(false);
        toPrinterRadio_->setEnabled(false);
        // With no default printer, PDF is chosen whatever the profile says.
        toPdf_ = true;
    } else {
        showPrinter();
    }
    if (toPdf_) {
        // pdfOnly counts only when PDF is already the output at this point, and it is cleared once
        // applied.
        if (options_.pdfOnly) {
            printerGroup_->setEnabled(false);
            toPrinterRadio_->setEnabled(false);
            options_.pdfOnly = false;
        }
        toPdfRadio_->setChecked(true);
        setOutputMode(true);
    } else {
        toPrinterRadio_->setChecked(true);
        setOutputMode(false);
    }
    previewBox_->setChecked(ReadInt("Preview", 0) == 1);
    detailsBox_->setChecked(ReadInt("Details", 0) == 1);
    dateTimeBox_->setChecked(ReadInt("DateTime", 0) == 1);
    // A starting value below 1 is raised to 1, so a count of 0 reaches accept only when entered in
    // the box.
    if (copies_ < 1)
        copies_ = 1;
    if (options_.noDetails) {
        detailsBox_->setChecked(false);
        detailsBox_->setEnabled(false);
    }
    if (options_.noDateTime) {
        dateTimeBox_->setChecked(false);
        dateTimeBox_->setEnabled(false);
    }
    if (options_.noPreview) {
        previewBox_->setChecked(false);
        previewBox_->setEnabled(false);
    }
    if (options_.noCopies) {
        // Leaves the number blank; accept then skips the box and keeps copies_ as it is.
        copiesBox_->clear();
        copiesGroup_->setEnabled(false);
    }
    // Placed after the PDF branch so that it wins over a stored PDF choice and over a missing
    // default printer.
    if (options_.printerOnly) {
        toPdfRadio_->setEnabled(false);
        pdfEdit_->setEnabled(false);
        setOutputMode(false);
        toPrinterRadio_->setChecked(true);
    }
    watermarkBox_->setVisible(options_.watermarkChoice);
    watermarkBox_->setChecked(watermark_);
    if (!title_.empty())
        setWindowTitle(QString::fromStdString(title_));
    if (!pdfPath_.empty())
        pdfEdit_->setText(QString::fromStdString(pdfPath_));
    if (!options_.noCopies)
        copiesBox_->setValue(copies_);
    // Comes after noDateTime and so overrules it for these two exact titles: the stamp is ticked
    // and cannot be taken off.
    if (stampingEdition_ && (title_ == "Print Bank Application" || title_ == "Print Consent Forms")) {
        dateTimeBox_->setChecked(true);
        dateTimeBox_->setEnabled(false);
    }
}

int CTaxPrinterDlg::exec()
{
    // Runs once per dialog object, so showing it again keeps what the user chose the first time.
    if (!initialised_)
        initDialog();
    return QDialog::exec();
}

// Cuts after the last slash, which stays with the folder, so folder + name gives the path back.
// "/tax/out/r.pdf" becomes "/tax/out/" and "r.pdf"; "r.pdf" has an empty folder, and "/tax/out/"
// an empty name.
void CTaxPrinterDlg::SplitPdfPath(const std::string& path, std::string& folder, std::string& name)
{
    const std::size_t cut = path.find_last_of('/');
    folder = cut == std::string::npos ? std::string() : path.substr(0, cut + 1);
    name = cut == std::string::npos ? path : path.substr(cut + 1);
}

void CTaxPrinterDlg::browse()
{
    std::string folder;
    std::string name;
    SplitPdfPath(pdfEdit_->text().toStdString(), folder, name);
    // The search starts in the folder already typed, or in the remembered one when the field has
    // none.
    if (folder.empty())
        folder = PrintCenter::GetPrintPdfDir();
    if (options_.pdfFolderMode) {
        std::string chosen = platform::ChooseFolder(folder, "Select directory to place PDF file(s)");
        if (chosen.empty())
            return;
        // The closing slash makes SplitPdfPath take the whole text as the folder; without it the
        // last folder would be read as a file name.
        if (chosen.back() != '/')
            chosen += '/';
        pdfEdit_->setText(QString::fromStdString(chosen));
        return;
    }
    platform::FileDialogRequest request;
    request.open = false;
    request.title = "Print PDF File";
    request.filter = "PDF Files (*.pdf)|*.pdf||";
    request.defaultExtension = "pdf";
    request.fileName = name;
    request.initialFolder = folder;
    const std::vector<std::string> chosen = platform::ChooseFiles(request);
    // Cancelling the file dialog leaves the field and the remembered folder as they were.
    if (chosen.empty() || chosen.front().empty())
        return;
    pdfEdit_->setText(QString::fromStdString(chosen.front()));
    SplitPdfPath(chosen.front(), folder, name);
    // For a single file the folder is remembered right away, even if the print dialog is cancelled
    // later.
    PrintCenter::SetPrintPdfDir(folder);
}

// Completes the path in place, so the caller must go on with the changed text. On false the user
// has either been told why or answered no to a question, and the dialog stays open.
bool CTaxPrinterDlg::checkPdfPath(std::string& path)
{
    if (options_.pdfFolderMode && (path.empty() || path.back() != '/'))
        path += '/';
    std::string folder;
    std::string name;
    bool valid = !path.empty();
    if (valid)
        SplitPdfPath(path, folder, name);
    if (valid && !options_.pdfFolderMode) {
        // "/tax/out/return" becomes "/tax/out/return.pdf", while "RETURN.PDF" is kept because case
        // is ignored. A path that ends in a slash has no file name and is refused.
        if (name.empty())
            valid = false;
        else if (!StrEndsWithNoCase(name, ".PDF"))
            path += ".pdf";
    }
    // A bare "r.pdf" is refused here too, since it names no folder.
    if (!valid || folder.empty()) {
        platform::MessageBox("You must specify a valid path for the PDF file.", "Print",
                             platform::MB_OK | platform::MB_ICONWARNING);
        return false;
    }
    namespace fs = std::filesystem;
    std::error_code error;
    if (folder != "/") {
        if (!fs::exists(folder, error) &&
            platform::MessageBox("The directory " + folder + " does not exist.\r\nDo you want to create it?", "Print",
                                 platform::MB_YESNO | platform::MB_ICONWARNING) != platform::IDYES)
            return false;
        // Tested with the extension already added, so the question is about the file that would
        // really be replaced.
        if (!options_.pdfFolderMode && fs::exists(path, error) &&
            platform::MessageBox(path + " already exists.\r\nDo you want to replace it?", "Print",
                                 platform::MB_YESNO | platform::MB_ICONWARNING) != platform::IDYES)
            return false;
        error.clear();
        // Called for existing folders as well, for which it does nothing and reports no error. The
        // error_code form keeps a failure from being thrown.
        fs::create_directories(folder, error);
        if (error) {
            platform::MessageBox("Unable to create directory specified. \nPlease verify you have room on your drive.",
                                 "Print", platform::MB_OK | platform::MB_ICONWARNING);
            return false;
        }
        // The program's own folders stay private.
        fs::permissions(folder, fs::perms::owner_all, fs::perm_options::replace, error);
    }
    // Reached only after the checks have passed, so a refused folder is not remembered.
    PrintCenter::SetPrintPdfDir(folder);
    return true;
}

// Takes over the user's input; a return before QDialog::accept keeps the dialog open. The PDF path
// is checked first, so a refused path stores nothing in the profile here.
void CTaxPrinterDlg::accept()
{
    if (!options_.noCopies)
        copies_ = copiesBox_->value();
    std::string path = pdfEdit_->text().trimmed().toStdString();
    if (toPdf_) {
        if (!checkPdfPath(path))
            return;
        pdfPath_ = path;
    }
    // A disabled copies group means the number was not the user's choice, so the stored count is
    // left alone.
    if (copiesGroup_->isEnabled())
        WriteInt("PrintCopies", copies_);
    details_ = detailsBox_->isChecked();
    preview_ = previewBox_->isChecked();
    // isVisibleTo tells whether the box was offered in this dialog, whether or not the dialog
    // itself is on screen. A hidden box cannot switch the watermark on.
    watermark_ = watermarkBox_->isVisibleTo(this) && watermarkBox_->isChecked();
    // Stored again although a click stores it too, because a tick set by initDialog sends no
    // clicked signal.
    WriteInt("DateTime", dateTimeBox_->isChecked() ? 1 : 0);
    if (copies_ == 0) {
        details_ = false;
        watermark_ = false;
    }
    if (options_.checkPortrait || options_.checkLetterPaper) {
        PrintView::IPrinterPort& port = PrintView::PrinterPort();
        const int orientation = port.DefaultOrientation();
        // Both 0 and 1 pass without a question; 2, landscape, brings the warning. The paper test
        // hangs on the else, so at most one of the two questions is asked. Yes returns to the
        // dialog to change the printer, No prints as it is.
        if (options_.checkPortrait && orientation != 0 && orientation != 1) {
            if (platform::MessageBox(
                    "The printer is not using portrait orientation.\n\nIt is recommended to switch to portrait "
                    "orientation to print correctly.\nTo change this setting click the \"Select Printer...\" button "
                    "in the Print Return window.\n\nDo you want to change the printer settings now?",
                    "Print", platform::MB_YESNO | platform::MB_ICONWARNING) == platform::IDYES)
                return;
        } else if (options_.checkLetterPaper && !port.PaperIsLetter()) {
            if (platform::MessageBox(
                    "The printer is not using letter size paper.\n\nIt is recommended to switch to 8\u00BD x 11 inch "
                    "letter size paper to print correctly.\nTo change this setting click the Properties button in "
                    "the Print Return window.\n\nDo you want to change the printer settings now?",
                    "Print", platform::MB_YESNO | platform::MB_ICONWARNING) == platform::IDYES)
                return;
        }
    }
    QDialog::accept();
}

// Meant to follow accept, which fills most of the members read here. Starts from fresh options
// that take over just the module host and callback object, so anything else set in out beforehand
// is lost. In folder mode the path ends in a slash, which leaves the file name empty.
void CTaxPrinterDlg::BuildJobOptions(PrintCenter::PrintJobOptions& out) const
{
    PrintCenter::PrintJobOptions fresh(out.moduleHost, out.appObject);
    fresh.copies = copies_;
    fresh.outputToPdf = toPdf_;
    fresh.view = preview_;
    fresh.lineItemDetails = details_;
    fresh.doNotFileWatermark = watermark_;
    SplitPdfPath(pdfPath_, fresh.pdfFolder, fresh.pdfFileName);
    out = fresh;
}
