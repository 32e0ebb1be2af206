#pragma once

#include <memory>
#include <string>

class QPagedPaintDevice;
class QWidget;

// The printers of the system as printing sees them: the default printer and
// what it reports, the printer selection, its default orientation and paper,
// and a device for one print run. The program's port speaks to the system's
// print service through Qt; tests install their own, so no printer is needed.
namespace PrintView {

struct PrinterInfo {
    // The printer name without a leading server part.
    std::string type;
    // Its location; "Local" when it gives none.
    std::string where;
    std::string comment;
};

// Printer states as the dialog shows them.
namespace PrinterStatus {
inline constexpr int Ready = 0;
inline constexpr int Paused = 0x1;
inline constexpr int Error = 0x2;
inline constexpr int Busy = 0x200;
inline constexpr int Printing = 0x400;
}  // namespace PrinterStatus

class IPrinterPort {
public:
    virtual ~IPrinterPort() = default;
    // The default printer's name; empty when there is none.
    virtual std::string DefaultPrinterName() = 0;
    // Fills info and answers the printer's status; -1 when the printer has no
    // device settings.
    virtual int GetPrinterInfo(const std::string& name, PrinterInfo& info) = 0;
    // The printer selection; true when the user chose.
    virtual bool SelectPrinter(QWidget* parent) = 0;
    // 1 portrait, 2 landscape, 0 when the printer does not say.
    virtual int DefaultOrientation() = 0;
    // True when the paper is letter size or the printer does not say.
    virtual bool PaperIsLetter() = 0;
    // A device printing one run on the default printer (pages are started
    // with newPage); null when no printer context can be made.
    virtual std::unique_ptr<QPagedPaintDevice> OpenPrinter(const std::string& documentName) = 0;
};

// The installed port (the system's until another is set); never null.
IPrinterPort& PrinterPort();
// Installs a port (null restores the system's); answers the previous one.
IPrinterPort* SetPrinterPort(IPrinterPort* port);

// The text a printer status shows; empty for a status with no text of its own.
std::string PrinterStatusText(int status);

}  // namespace PrintView
