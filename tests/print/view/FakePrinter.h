/*
 * Replaces the program's printer port for as long as a FakePrinterPort object lives. Its public
 * fields are the answers the program gets, so a test sets them before the code under test asks.
 * Each opened printer starts a fresh PDF in output and adds one to runs.
 */
#pragma once

#include <QBuffer>
#include <QPdfWriter>
#include <memory>
#include <string>

#include "print/view/PrinterPort.h"

// A printer port for tests: a named printer (or none) with a status, and a
// "printer" that writes its pages into a PDF in memory.
namespace PrintFakes {

class FakePrinterPort final : public PrintView::IPrinterPort {
public:
    // The port found here is put back by the destructor, so nested fakes must end in reverse
    // order.
    FakePrinterPort() { previous_ = PrintView::SetPrinterPort(this); }
    ~FakePrinterPort() override { PrintView::SetPrinterPort(previous_); }

    std::string DefaultPrinterName() override { return name; }
    int GetPrinterInfo(const std::string&, PrintView::PrinterInfo& info) override
    {
        info.type = "Office Laser";
        info.where = "Local";
        info.comment = "Second floor";
        return status;
    }
    bool SelectPrinter(QWidget*) override { return false; }
    int DefaultOrientation() override { return orientation; }
    bool PaperIsLetter() override { return letter; }
    std::unique_ptr<QPagedPaintDevice> OpenPrinter(const std::string&) override
    {
        // An empty name plays a machine without a printer: no device, and no run is counted.
        if (name.empty())
            return nullptr;
        ++runs;
        output.clear();
        // The writer keeps a plain pointer to this buffer, so it must be gone before the next
        // OpenPrinter() or the end of the port.
        buffer = std::make_unique<QBuffer>(&output);
        buffer->open(QIODevice::WriteOnly);
        auto writer = std::make_unique<QPdfWriter>(buffer.get());
        writer->setResolution(150);
        return writer;
    }

    std::string name = "Office";
    int status = 0;
    int orientation = 1;
    bool letter = true;
    int runs = 0;
    // Declared before the buffer that writes into it, so it is destroyed after it.
    QByteArray output;

private:
    std::unique_ptr<QBuffer> buffer;
    PrintView::IPrinterPort* previous_ = nullptr;
};

}  // namespace PrintFakes
