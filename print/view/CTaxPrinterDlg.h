#pragma once

#include <QDialog>
#include <string>

#include "print/center/PrintSettings.h"

class QCheckBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QSpinBox;

// The program's one print dialog: the default printer and its state, output
// to the printer or to PDF files, copies and options. The caller sets the
// options and title, runs it modally and, on OK, turns the choices into the
// job options with BuildJobOptions. The choices are kept in section "Print"
// of the settings store.
class CTaxPrinterDlg : public QDialog {
    Q_OBJECT

public:
    struct Options {
        bool checkPortrait = false;
        bool checkLetterPaper = false;
        bool noPreview = false;
        bool noCopies = false;
        bool noDetails = false;
        bool noDateTime = false;
        bool printerOnly = false;
        bool pdfOnly = false;
        bool watermarkChoice = false;
        // The PDF path is a folder (the job names its files); else one file.
        bool pdfFolderMode = false;
    };

    explicit CTaxPrinterDlg(QWidget* parent = nullptr);
    // Stores the output mode chosen, whichever button closed the dialog.
    ~CTaxPrinterDlg() override;

    Options& options() { return options_; }
    void setTitle(const std::string& title) { title_ = title; }
    void setPdfPath(const std::string& path) { pdfPath_ = path; }
    void setCopies(int copies) { copies_ = copies; }
    // Opens on PDF output with the printer controls disabled.
    void startInPdfMode()
    {
        toPdf_ = true;
        options_.pdfOnly = true;
    }
    // Opens on PDF output; the printer stays selectable.
    void preselectPdf() { toPdf_ = true; }
    // Whether the product runs an edition that time-stamps bank and consent
    // forms (edition code 10).
    void setStampingEdition(bool on) { stampingEdition_ = on; }

    // Sets up the controls (as the dialog opens); exec calls it.
    void initDialog();
    int exec() override;

    // The job options of the choices made.
    void BuildJobOptions(PrintCenter::PrintJobOptions& out) const;

    bool outputToPdf() const { return toPdf_; }
    const std::string& pdfPath() const { return pdfPath_; }
    int copies() const { return copies_; }

    // Splits a path at its last separator: folder (with the separator) and
    // file name.
    static void SplitPdfPath(const std::string& path, std::string& folder, std::string& name);

    void accept() override;

private:
    void setOutputMode(bool toPdf);
    void showPrinter();
    void browse();
    void writeCheck(const char* key, bool on);
    // The PDF path checks; false keeps the dialog open.
    bool checkPdfPath(std::string& path);

    Options options_;
    std::string title_;
    std::string pdfPath_;
    int copies_ = 1;
    bool toPdf_ = false;
    bool details_ = false;
    bool preview_ = false;
    bool watermark_ = false;
    bool stampingEdition_ = false;
    bool initialised_ = false;

    QLabel* printerName_ = nullptr;
    QLabel* printerStatus_ = nullptr;
    QLabel* printerType_ = nullptr;
    QLabel* printerWhere_ = nullptr;
    QLabel* printerComment_ = nullptr;
    QGroupBox* printerGroup_ = nullptr;
    QPushButton* selectPrinter_ = nullptr;
    QRadioButton* toPrinterRadio_ = nullptr;
    QRadioButton* toPdfRadio_ = nullptr;
    QLabel* pdfLabel_ = nullptr;
    QLineEdit* pdfEdit_ = nullptr;
    QPushButton* browse_ = nullptr;
    QCheckBox* detailsBox_ = nullptr;
    QCheckBox* dateTimeBox_ = nullptr;
    QCheckBox* previewBox_ = nullptr;
    QCheckBox* watermarkBox_ = nullptr;
    QGroupBox* copiesGroup_ = nullptr;
    QSpinBox* copiesBox_ = nullptr;
};
