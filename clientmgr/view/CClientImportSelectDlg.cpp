/*
 * Offers a list of clients with a tick box each and hands back the ticked records. Each row of the
 * list stands for the record at the same index in the dialog's own copy, which is how ticks are
 * turned back into clients, so neither may be reordered or shortened alone.
 */
#include "clientmgr/view/CClientImportSelectDlg.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

#include "foundation/constants/ReturnTypeTexts.h"

namespace ClientMgr {

// The records are moved into the member first, and the loop below reads the member because the
// parameter has been emptied by then.
CClientImportSelectDlg::CClientImportSelectDlg(std::vector<Tax::ClientRec> clients, QWidget* parent)
    : platform::ui::Dialog(parent), clients_(std::move(clients)), list_(new QListWidget(this))
{
    setObjectName(QStringLiteral("ClientImportSelectDlg"));
    setWindowTitle(QStringLiteral("Select 2015 Clients to Import"));
    list_->setObjectName(QStringLiteral("ClientImportList"));
    for (const Tax::ClientRec& client : clients_) {
        const char* type = Tax::ReturnTypeName(client.getReturnType());
        QString text = QString::fromStdString(client.getClientDisplayName(true));
        // A type with no name adds nothing; one named 1040 adds " (1040)" after the client's name.
        if (type != nullptr && *type != '\0') text += QStringLiteral(" (") + QString::fromUtf8(type) + QStringLiteral(")");
        auto* item = new QListWidgetItem(text, list_);
        // Without the selectable flag a row cannot be highlighted, so the tick is the one sign of
        // choice.
        item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsUserCheckable);
        item->setCheckState(Qt::Unchecked);
    }
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(new QLabel(QStringLiteral("Select the 2015 clients to import:"), this));
    layout->addWidget(list_);
    auto* all = new QPushButton(QStringLiteral("Select &All"), this);
    auto* none = new QPushButton(QStringLiteral("&Clear All"), this);
    auto* import = new QPushButton(QStringLiteral("&Import"), this);
    auto* cancel = new QPushButton(QStringLiteral("Cancel"), this);
    import->setObjectName(QStringLiteral("ClientImportOK"));
    import->setDefault(true);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(all);
    buttons->addWidget(none);
    buttons->addStretch(1);
    buttons->addWidget(import);
    buttons->addWidget(cancel);
    layout->addLayout(buttons);
    connect(all, &QPushButton::clicked, this, [this] { SelectAll(true); });
    connect(none, &QPushButton::clicked, this, [this] { SelectAll(false); });
    connect(import, &QPushButton::clicked, this, [this] { OnOK(); });
    connect(cancel, &QPushButton::clicked, this, [this] { OnCancel(); });
}

void CClientImportSelectDlg::SelectAll(bool on)
{
    for (int row = 0; row < list_->count(); ++row) list_->item(row)->setCheckState(on ? Qt::Checked : Qt::Unchecked);
}

std::vector<Tax::ClientRec> CClientImportSelectDlg::Selected() const
{
    std::vector<Tax::ClientRec> chosen;
    // The second bound keeps the index inside the records should the list ever hold more rows than
    // they do.
    for (int row = 0; row < list_->count() && row < static_cast<int>(clients_.size()); ++row)
        if (list_->item(row)->checkState() == Qt::Checked) chosen.push_back(clients_[static_cast<std::size_t>(row)]);
    return chosen;
}

}  // namespace ClientMgr
