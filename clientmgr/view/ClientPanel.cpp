/*
 * Lays out six caption and value pairs below a title and a count, and fills them from a client
 * record. The caption table, the label array and the texts built in ShowClient share one index, so
 * a change to the order or number in one must be made in the others. The constructor creates every
 * label; later calls only change or read their texts.
 */
#include "clientmgr/view/ClientPanel.h"

#include <QGridLayout>
#include <QLabel>

#include "foundation/strings/StrHelpers.h"

namespace ClientMgr {

namespace {

// The empty caption at index 4 belongs to the city line, and Value finds that line by the empty
// string.
const char* const kCaptions[6] = {"Client:",  "Contact Phone #1:", "Address:",
                                  "Contact Phone #2:", "", "Contact Email:"};

}  // namespace

std::string ClientCityLine(const Tax::ClientRec& client)
{
    std::string line;
    if (!client.getForeignCountry().empty())
        line = client.getCity() + ", " + client.getForeignProvince() + ", " + client.getForeignZip() + ", " +
               client.getForeignCountry();
    else
        line = client.getCity() + ", " + client.getState() + " " + client.getZip();
    // Without city, state and zip the text is a comma and blanks, which trims to "," and comes
    // back empty. With only the state NY known, ", NY" stays.
    line = StrTrimmed(line);
    return line == "," ? std::string() : line;
}

ClientPanel::ClientPanel(QWidget* parent) : QFrame(parent), count_(new QLabel(this))
{
    // The style sheet below picks out the frame by this name; if the two differ, the background
    // and border are lost.
    setObjectName(QStringLiteral("SelectedClientPanel"));
    setFrameShape(QFrame::StyledPanel);
    setStyleSheet(QStringLiteral("#SelectedClientPanel { background: rgb(247, 249, 250); border: 1px solid rgb(209, 216, 222); }"
                                 "QLabel { color: rgb(75, 95, 125); }"));
    auto* grid = new QGridLayout(this);
    auto* title = new QLabel(QStringLiteral("Selected Client Information"), this);
    title->setStyleSheet(QStringLiteral("color: rgb(0, 84, 160); font-weight: bold; font-size: 16px;"));
    grid->addWidget(title, 0, 0, 1, 3);
    count_->setObjectName(QStringLiteral("ClientCount"));
    count_->setStyleSheet(QStringLiteral("font-weight: bold;"));
    count_->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    grid->addWidget(count_, 0, 3);
    for (int i = 0; i < 6; ++i) {
        // Pairs fill the grid left to right below the title row: index 3 gives row 2 and column 2,
        // with its value in column 3.
        const int row = 1 + i / 2;
        const int column = (i % 2) * 2;
        grid->addWidget(new QLabel(QString::fromUtf8(kCaptions[i]), this), row, column);
        values_[i] = new QLabel(this);
        values_[i]->setStyleSheet(QStringLiteral("font-weight: bold;"));
        values_[i]->setTextInteractionFlags(Qt::TextSelectableByMouse);
        grid->addWidget(values_[i], row, column + 1);
    }
    // Spare width goes to the two value columns, so the captions stay narrow.
    grid->setColumnStretch(1, 1);
    grid->setColumnStretch(3, 1);
    SetCount(0);
}

void ClientPanel::ShowClient(const Tax::ClientRec* client, bool firstNameFirst)
{
    const std::string values[6] = {
        client ? client->getClientDisplayName(firstNameFirst) : std::string(),
        client ? client->getPhone1() : std::string(),
        client ? client->getAddress1() : std::string(),
        client ? client->getPhone2() : std::string(),
        client ? ClientCityLine(*client) : std::string(),
        client ? client->getEmail() : std::string(),
    };
    // All six labels are written each time, so a null client leaves nothing of the previous one.
    for (int i = 0; i < 6; ++i) values_[i]->setText(QString::fromStdString(values[i]));
}

void ClientPanel::SetCount(int count)
{
    count_->setText(QStringLiteral("%1 Client(s)").arg(count));
}

QString ClientPanel::Value(const QString& caption) const
{
    // Not a caption in the table, so it is tested before the search.
    if (caption == QLatin1String("count")) return count_->text();
    for (int i = 0; i < 6; ++i)
        if (caption == QLatin1String(kCaptions[i])) return values_[i]->text();
    // Captions must match exactly, colon included; an unknown one gives a null string.
    return {};
}

}  // namespace ClientMgr
