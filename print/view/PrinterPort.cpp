/*
 * Answers printing's questions about printers through Qt. One QPrinter shared by the whole program
 * holds the user's selection; the name, orientation and paper questions read it, the selection
 * dialog changes it, and each print run gets a device of its own made for the same printer.
 * Callers reach all this through PrinterPort(), which prefers an installed port to the system's.
 */
#include "print/view/PrinterPort.h"

#include <QPageLayout>
#include <QPageSize>
#include <QPrintDialog>
#include <QPrinter>
#include <QPrinterInfo>

namespace PrintView {

namespace {

// The printer the program prints on: the system's default until the user
// selects another.
QPrinter& ProgramPrinter()
{
    // Built at the first call and not at program start, because a QPrinter needs the Qt
    // application object to exist.
    static QPrinter printer(QPrinterInfo::defaultPrinter(), QPrinter::HighResolution);
    return printer;
}

class SystemPrinterPort final : public IPrinterPort {
public:
    std::string DefaultPrinterName() override
    {
        const QString name = ProgramPrinter().printerName();
        return (name.isEmpty() ? QPrinterInfo::defaultPrinterName() : name).toStdString();
    }

    int GetPrinterInfo(const std::string& name, PrinterInfo& info) override
    {
        const QPrinterInfo printer = QPrinterInfo::printerInfo(QString::fromStdString(name));
        if (printer.isNull())
            return 0;
        QString type = printer.printerName();
        // A network name is cut after its last separator, of the kind it starts with:
        // "\\server\Laser" becomes "Laser".
        if (type.startsWith('\\') || type.startsWith('/'))
            type = type.mid(type.lastIndexOf(type.front()) + 1);
        info.type = type.toStdString();
        info.where = printer.location().isEmpty() ? "Local" : printer.location().toStdString();
        info.comment = printer.description().toStdString();
        switch (printer.state()) {
        case QPrinter::Idle: return PrinterStatus::Ready;
        case QPrinter::Active: return PrinterStatus::Printing;
        case QPrinter::Aborted:
        case QPrinter::Error: return PrinterStatus::Error;
        }
        return PrinterStatus::Ready;
    }

    bool SelectPrinter(QWidget* parent) override
    {
        // The dialog works on the shared printer itself, so an accepted choice holds for every
        // later question and print run.
        QPrintDialog dialog(&ProgramPrinter(), parent);
        dialog.setWindowTitle("Print Setup");
        return dialog.exec() == QDialog::Accepted;
    }

    // Without a printer nothing is set: the page layout Qt reports then is
    // only the locale's default, not a printer's setting to warn about.
    int DefaultOrientation() override
    {
        if (DefaultPrinterName().empty())
            return 0;
        return ProgramPrinter().pageLayout().orientation() == QPageLayout::Landscape ? 2 : 1;
    }

    bool PaperIsLetter() override
    {
        // Without a printer the answer is true, so that no paper warning arises from a mere
        // default.
        return DefaultPrinterName().empty() || ProgramPrinter().pageLayout().pageSize().id() == QPageSize::Letter;
    }

    std::unique_ptr<QPagedPaintDevice> OpenPrinter(const std::string& documentName) override
    {
        if (DefaultPrinterName().empty())
            return nullptr;
        auto printer = std::make_unique<QPrinter>(QPrinterInfo::printerInfo(ProgramPrinter().printerName()),
                                                  QPrinter::HighResolution);
        printer->setDocName(QString::fromStdString(documentName));
        // Full page puts the origin at the paper's corner instead of the printable area's, as the
        // page space expects.
        printer->setFullPage(true);
        printer->setPageSize(QPageSize(QPageSize::Letter));
        return printer;
    }
};

// Not owned: whoever installs a port keeps it alive until another, or null, takes its place.
IPrinterPort* installed = nullptr;

}  // namespace

IPrinterPort& PrinterPort()
{
    static SystemPrinterPort system;
    return installed != nullptr ? *installed : system;
}

IPrinterPort* SetPrinterPort(IPrinterPort* port)
{
    IPrinterPort* previous = installed;
    installed = port;
    return previous;
}

std::string PrinterStatusText(int status)
{
    switch (status) {
    case PrinterStatus::Ready: return "Ready";
    case PrinterStatus::Paused: return "Paused";
    case PrinterStatus::Error: return "Error";
    case PrinterStatus::Busy: return "Busy";
    case PrinterStatus::Printing: return "Printing";
    // The states are compared whole, so a combination such as Paused with Error has no text.
    default: return "";
    }
}

}  // namespace PrintView
