/*
 * Turns label settings into printed labels in three stages: the texts are built, each copy is
 * given a page, row and column, and a painter draws the cells on the printer. The job at the end
 * drives this and reads the practice's client list only for client labels. Cells must stay in
 * layout order, because drawing only moves forward and starts a new page whenever a cell's page
 * differs from the one before. Rows and columns count from 1 and pages from 0.
 */
#include "print/jobs/PrintLabels.h"

#include <QFont>
#include <QFontMetrics>
#include <QPageSize>
#include <QPagedPaintDevice>
#include <QPainter>
#include <algorithm>

#include "foundation/constants/GlobalConstants.h"
#include "foundation/strings/StrHelpers.h"
#include "practice/records/ClientRec.h"
#include "print/view/PrinterPort.h"

namespace PrintJobs {

namespace {

// Label lengths are in 1/32 inch.
constexpr double kUnitsPerInch = 32.0;

// Fills a temporary client record so that the record's own name rules format the label; empty
// spouse parts are passed when only one person is to be named.
std::string DisplayName(const std::string& first, const std::string& last, const std::string& spouseFirst = {},
                        const std::string& spouseLast = {})
{
    Tax::ClientRec scratch;
    scratch.setFirstName(first);
    scratch.setLastName(last);
    scratch.setSpouseFirstName(spouseFirst);
    scratch.setSpouseLastName(spouseLast);
    return scratch.getClientDisplayName(true);
}

// "Springfield IL 62704" -> "Springfield, IL 62704": a comma before the last
// blank but one; fewer than two blanks leave the line as it is.
std::string CityLine(const std::string& address2)
{
    const std::size_t last = address2.rfind(' ');
    // A blank at position 0 must stop here, since last - 1 would wrap round and search the whole
    // line again.
    if (last == std::string::npos || last == 0)
        return address2;
    const std::size_t before = address2.rfind(' ', last - 1);
    if (before == std::string::npos)
        return address2;
    // The second part keeps its leading blank, so the comma lands directly after the city.
    // Counting from the end keeps "New York NY 10001" right: "New York, NY 10001".
    return address2.substr(0, before) + "," + address2.substr(before);
}

}  // namespace

// Fills across, then down, with all copies of one text side by side. The start position applies to
// the first page only, so a partly used sheet can be finished. With 10 rows, 3 columns, start 10/3
// and two copies, the cells are page 0 at 10/3 and page 1 at 1/1.
std::vector<LabelCell> LayOutLabels(const std::vector<std::string>& texts, const Tax::LabelStock& stock,
                                    int startRow, int startColumn, int copies)
{
    std::vector<LabelCell> cells;
    if (texts.empty() || copies < 1 || stock.rows < 1 || stock.columns < 1)
        return cells;
    int page = 0;
    int row = std::clamp(startRow, 1, stock.rows);
    int column = std::clamp(startColumn, 1, stock.columns);
    for (const std::string& text : texts)
        for (int copy = 0; copy < copies; ++copy) {
            cells.push_back({page, row, column, text});
            if (++column > stock.columns) {
                column = 1;
                if (++row > stock.rows) {
                    row = 1;
                    ++page;
                }
            }
        }
    return cells;
}

std::pair<int, int> ContinuousPageSize(const Tax::LabelStock& stock)
{
    return {stock.across * stock.columns + stock.left, stock.down * stock.rows + stock.top};
}

// Lines are joined with CR LF, which the drawing step relies on. For return type 1, filing status
// 2 lets nameFormat choose: 0 puts "Mr. and Mrs." before the first person's name, 1 names that
// person alone, and other values name both with "&".
std::string ClientLabelText(const PrintCenter::PracticeClientRecord& client, int nameFormat)
{
    std::string text;
    if (client.returnType == 1) {
        if (client.filingStatus != 2 || nameFormat == 1) {
            text = DisplayName(client.firstName, client.lastName);
        } else if (nameFormat == 0) {
            text = "Mr. and Mrs. " + DisplayName(client.firstName, client.lastName);
        } else {
            text = DisplayName(client.firstName, client.lastName, client.spouseFirstName, client.spouseLastName);
            StrReplaceAll(text, " and ", " & ");
        }
        text += "\r\n" + client.address1 + "\r\n";
        if (!client.foreignCountry.empty())
            text += client.city + ", " + client.foreignProvince + ", " + client.foreignZip + ", " + client.foreignCountry;
        else
            text += CityLine(client.address2);
        return text;
    }
    text = client.displayName + "\r\n";
    if (!client.firstName.empty() || !client.lastName.empty())
        text += "Att: " + client.firstName + " " + (client.middleInitial.empty() ? "" : client.middleInitial + " ") +
                client.lastName + "\r\n";
    text += client.address1 + "\r\n" + client.city + ", " + client.state + " " + client.zip;
    return text;
}

// Client labels follow the order of the chosen ids, not of the client list. An id chosen twice
// gives two labels, and one without a matching record gives none. Ids compare as text, so "007"
// does not match client 7.
std::vector<std::string> LabelTexts(const PrintCenter::PrintPrepLabelsSettings& settings,
                                    const std::vector<PrintCenter::PracticeClientRecord>& clients)
{
    if (settings.labelType == 1)
        return {settings.prepAddress};
    if (settings.labelType == 2)
        return {settings.otherAddress};
    std::vector<std::string> texts;
    for (const std::string& id : settings.clients)
        for (const PrintCenter::PracticeClientRecord& client : clients)
            if (AsciiUpper(std::to_string(client.clientId)) == AsciiUpper(id))
                texts.push_back(ClientLabelText(client, settings.nameFormat));
    return texts;
}

bool PrintLabelSheet(const std::vector<std::string>& texts, const PrintCenter::PrintPrepLabelsSettings& settings,
                     const std::string& documentName)
{
    const auto& stocks = Tax::LabelStocks;
    const Tax::LabelStock& stock =
        stocks[static_cast<std::size_t>(std::clamp(settings.labelStock, 0, static_cast<int>(stocks.size()) - 1))];
    // Nothing to place: no printer run at all.
    const std::vector<LabelCell> cells =
        LayOutLabels(texts, stock, settings.row, settings.column, std::clamp(settings.copies, 1, 30 * 16));
    // This counts as success, so choosing no clients does not look like a printer failure.
    if (cells.empty())
        return true;
    std::unique_ptr<QPagedPaintDevice> device = PrintView::PrinterPort().OpenPrinter(documentName);
    if (device == nullptr)
        return false;
    // Page setup comes before the painter begins so that the first page already has the label
    // size. Margins are zero because the stock's own left and top offsets are added to each box.
    if (stock.kind == 2) {
        // Continuous stock: one row of labels is one page.
        const auto [width, height] = ContinuousPageSize(stock);
        device->setPageSize(QPageSize(QSizeF(width / kUnitsPerInch, height / kUnitsPerInch), QPageSize::Inch,
                                      QStringLiteral("Labels"), QPageSize::ExactMatch));
        device->setPageMargins(QMarginsF(0, 0, 0, 0));
    }
    QPainter painter;
    if (!painter.begin(device.get()))
        return false;
    // Device dots per 1/32 inch: at 600 dpi, 18.75.
    const double scale = device->logicalDpiX() / kUnitsPerInch;
    QFont font(QString::fromStdString(settings.face));
    font.setPointSize(std::max(1, settings.pointSize));
    font.setBold(settings.bold);
    font.setItalic(settings.italic);
    painter.setFont(font);
    painter.setPen(Qt::black);
    // A continuous stock turns a page at every row; a sheet at every sheet.
    auto pageOf = [&](const LabelCell& cell) { return stock.kind == 2 ? cell.page * stock.rows + cell.row : cell.page; };
    // Starting from the first cell's page avoids ejecting a blank one, as continuous page numbers
    // begin at 1 or higher.
    int current = pageOf(cells.front());
    for (const LabelCell& cell : cells) {
        if (pageOf(cell) != current) {
            device->newPage();
            current = pageOf(cell);
        }
        // On continuous stock the page turn has already moved down, so each label is drawn in the
        // top row.
        const int row = stock.kind == 2 ? 1 : cell.row;
        // With across 84 and left 6, column 3 starts at 2 * 84 + 6 = 174 units, or 3262.5 dots at
        // 600 dpi.
        const QRectF box(((cell.column - 1) * stock.across + stock.left) * scale,
                         ((row - 1) * stock.down + stock.top) * scale, stock.width * scale,
                         stock.height * scale);
        std::string text = cell.text;
        StrReplaceAll(text, "\r\n", "\n");
        painter.drawText(box, Qt::AlignCenter, QString::fromStdString(text));
    }
    painter.end();
    return true;
}

// Returns false when the printer cannot be opened or painted on. The activity entry is written
// before printing, so it appears even then.
bool PrintLabelsJob(PrintCenter::PrintPrepLabelsSettings& settings, Environment& environment)
{
    const auto log = [&](const char* entry) {
        // The log callback is optional, and calling an empty std::function would throw.
        if (environment.activityLog)
            environment.activityLog(entry);
    };
    std::vector<PrintCenter::PracticeClientRecord> clients;
    if (settings.labelType == 0)
        clients = PrintCenter::PracticeLists().ReadClients("PrintLabelsJob");
    const std::vector<std::string> texts = LabelTexts(settings, clients);
    log(settings.labelType == 1 ? "Printing preparer labels."
                                : settings.labelType == 2 ? "Printing custom labels." : "Printing client labels.");
    return PrintLabelSheet(texts, settings, "Quorin");
}

}  // namespace PrintJobs
