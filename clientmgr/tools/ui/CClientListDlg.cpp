/*
 * Lets the user tick clients and, in the fuller form, choose and order columns. Both constructors
 * share BuildClients, but only the second fills columns_ and calls BuildColumns; whether columns_
 * holds a value is what accept and Columns go by later. The column lists are views of the
 * ColumnChooser: a button changes the chooser first, then ShowColumns redraws both lists from it.
 * accept checks the choices and closes the dialog only when they pass, after which the caller
 * reads the results from the still living dialog.
 */
#include "clientmgr/tools/ui/CClientListDlg.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>
#include <algorithm>

namespace ClientMgr {

namespace {

QPushButton* Button(const char* text, const char* name, QWidget* parent)
{
    auto* button = new QPushButton(QString::fromUtf8(text), parent);
    button->setObjectName(QString::fromUtf8(name));
    // Qt makes push buttons in a dialog auto-default, so Enter could click whichever has the
    // focus. With that off, Enter goes to the OK button that is made the default.
    button->setAutoDefault(false);
    return button;
}

QListWidget* List(const char* name, QWidget* parent)
{
    auto* list = new QListWidget(parent);
    list->setObjectName(QString::fromUtf8(name));
    return list;
}

}  // namespace

// columns_ stays empty here, so the column widgets and headers_ stay null. Code reached from this
// form must not touch them.
CClientListDlg::CClientListDlg(ClientChooserList clients, Tell tell, QWidget* parent)
    : QDialog(parent), clients_(std::move(clients)), tell_(std::move(tell))
{
    setObjectName("clientListComp");
    setWindowTitle(QStringLiteral("Export 1040 Client(s)"));
    auto* layout = new QVBoxLayout(this);
    auto* box = new QGroupBox(QStringLiteral("Client Selection (filtered via client list filters)"), this);
    BuildClients(box);
    layout->addWidget(box);
    auto* footer = new QHBoxLayout;
    auto* ok = Button("OK", "Ok", this);
    ok->setDefault(true);
    auto* cancel = Button("Cancel", "Cancel", this);
    footer->addStretch();
    footer->addWidget(ok);
    footer->addWidget(cancel);
    layout->addLayout(footer);
    connect(ok, &QPushButton::clicked, this, &CClientListDlg::accept);
    connect(cancel, &QPushButton::clicked, this, &CClientListDlg::reject);
}

CClientListDlg::CClientListDlg(ClientChooserList clients, ColumnChooser columns, bool addColumnHeaders,
                                     Options options, Tell tell, std::function<void()> help, QWidget* parent)
    : QDialog(parent),
      clients_(std::move(clients)),
      columns_(std::move(columns)),
      tell_(std::move(tell)),
      help_(std::move(help)),
      options_(std::move(options)),
      addColumnHeaders_(addColumnHeaders)
{
    setObjectName("CClientListDlg");
    setWindowTitle(QString::fromStdString(options_.titleWord + " Client(s)"));
    // BuildColumns casts the dialog's layout back to QHBoxLayout to add its half on the right, so
    // this type and the order of the two Build calls must stay as they are.
    auto* layout = new QHBoxLayout(this);
    auto* clientBox = new QGroupBox(QStringLiteral("Client Selection (filtered via client list filters)"), this);
    BuildClients(clientBox);
    layout->addWidget(clientBox);
    BuildColumns();
}

// Fills the check list in the order of clients_. Sorting or filtering the widget afterwards would
// break the link between row and client that Checked and ChosenClients rely on.
void CClientListDlg::BuildClients(QWidget* box)
{
    auto* layout = new QVBoxLayout(box);
    clientList_ = List("ClientList", box);
    // Highlighting rows is separate from ticking them: only the check state decides which clients
    // are chosen.
    clientList_->setSelectionMode(QAbstractItemView::ExtendedSelection);
    // Entry i stands for client i of the chooser list, whatever its name.
    for (std::size_t i = 0; i < clients_.size(); ++i) {
        auto* item = new QListWidgetItem(QString::fromStdString(clients_.Text(i)), clientList_);
        item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
        item->setCheckState(Qt::Unchecked);
    }
    auto* selectAll = Button("&Select All", "SelectAll", box);
    auto* clearAll = Button("C&lear All", "ClearAll", box);
    // The lambda is copied into both connections, so it stays valid after this method returns.
    const auto tickAll = [this](Qt::CheckState state) {
        for (int row = 0; row < clientList_->count(); ++row) clientList_->item(row)->setCheckState(state);
    };
    connect(selectAll, &QPushButton::clicked, this, [tickAll] { tickAll(Qt::Checked); });
    connect(clearAll, &QPushButton::clicked, this, [tickAll] { tickAll(Qt::Unchecked); });
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(selectAll);
    buttons->addWidget(clearAll);
    buttons->addStretch();
    layout->addWidget(clientList_);
    layout->addLayout(buttons);
}

// Builds the column half and wires its buttons. columns_ must hold a value, since the handlers and
// ShowColumns use it without asking.
void CClientListDlg::BuildColumns()
{
    auto* right = new QVBoxLayout;
    auto* box = new QGroupBox(QStringLiteral("Client Information"), this);
    auto* grid = new QGridLayout(box);
    notIncluded_ = List("NotIncluded", box);
    included_ = List("Included", box);
    add_ = Button("&Add -->", "Add", box);
    remove_ = Button("<-- &Remove", "Remove", box);
    up_ = Button("Move &Up", "MoveUp", box);
    down_ = Button("Move &Down", "MoveDown", box);
    headers_ = new QCheckBox(QStringLiteral("First row has column names."), box);
    headers_->setObjectName("ColumnHeaders");
    headers_->setChecked(addColumnHeaders_);
    // A hidden box still holds its check state, so accept then reads back the value the
    // constructor was given.
    headers_->setVisible(!options_.hideHeaderOption);
    auto* middle = new QVBoxLayout;
    middle->addStretch();
    middle->addWidget(add_);
    middle->addWidget(remove_);
    middle->addStretch();
    auto* moves = new QHBoxLayout;
    moves->addWidget(up_);
    moves->addWidget(down_);
    grid->addWidget(new QLabel(QStringLiteral("Fields Not Included"), box), 0, 0);
    grid->addWidget(new QLabel(QStringLiteral("Fields Included"), box), 0, 2);
    grid->addWidget(notIncluded_, 1, 0);
    grid->addLayout(middle, 1, 1);
    grid->addWidget(included_, 1, 2);
    grid->addLayout(moves, 2, 2);
    grid->addWidget(headers_, 3, 0, 1, 3);
    right->addWidget(box);

    auto* footer = new QHBoxLayout;
    auto* ok = Button("OK", "Ok", this);
    ok->setDefault(true);
    auto* cancel = Button("Cancel", "Cancel", this);
    auto* help = Button("&Help", "Help", this);
    footer->addStretch();
    footer->addWidget(ok);
    footer->addWidget(cancel);
    footer->addWidget(help);
    right->addLayout(footer);
    static_cast<QHBoxLayout*>(layout())->addLayout(right);

    connect(ok, &QPushButton::clicked, this, &CClientListDlg::accept);
    connect(cancel, &QPushButton::clicked, this, &CClientListDlg::reject);
    connect(help, &QPushButton::clicked, this, [this] {
        if (help_) help_();
    });
    connect(add_, &QPushButton::clicked, this, [this] {
        const int row = notIncluded_->currentRow();
        // The size is read after the add, so the last included row is selected: going from 4 to 5
        // columns selects row 4. The other list returns to its first row.
        if (row >= 0 && columns_->Add(static_cast<std::size_t>(row)))
            ShowColumns(static_cast<int>(columns_->Included().size()) - 1, 0);
    });
    connect(remove_, &QPushButton::clicked, this, [this] {
        const int row = included_->currentRow();
        if (row >= 0 && columns_->Remove(static_cast<std::size_t>(row))) ShowColumns(0, 0);
    });
    connect(up_, &QPushButton::clicked, this, [this] {
        const int row = included_->currentRow();
        // The selection follows the moved column, from row 3 to row 2 for example, so repeated
        // clicks keep moving the same one. The other list keeps its current row.
        if (row >= 0 && columns_->MoveUp(static_cast<std::size_t>(row))) ShowColumns(row - 1, notIncluded_->currentRow());
    });
    connect(down_, &QPushButton::clicked, this, [this] {
        const int row = included_->currentRow();
        if (row >= 0 && columns_->MoveDown(static_cast<std::size_t>(row)))
            ShowColumns(row + 1, notIncluded_->currentRow());
    });
    // Only this list needs watching, because the Up and Down buttons depend on its current row
    // while Add and Remove depend on counts alone.
    connect(included_, &QListWidget::currentRowChanged, this, [this] { RefreshButtons(); });
    ShowColumns(0, 0);
}

// Redraws both lists from the chooser and selects the rows asked for. Callers may pass a row that
// is out of range, since it is clamped.
void CClientListDlg::ShowColumns(int includedRow, int notIncludedRow)
{
    const auto fill = [](QListWidget* list, const std::vector<std::string>& titles, int row) {
        // Clearing and refilling would otherwise report row changes and run RefreshButtons on a
        // half-filled list. It is called once at the end instead.
        const QSignalBlocker quiet(list);
        list->clear();
        for (const std::string& title : titles) list->addItem(QString::fromStdString(title));
        // With 3 entries, row 5 becomes 2 and row -1 becomes 0. An empty list is left out because
        // std::clamp needs its upper bound, here -1, not to lie below the lower one.
        if (list->count() > 0) list->setCurrentRow(std::clamp(row, 0, list->count() - 1));
    };
    fill(notIncluded_, columns_->NotIncluded(), notIncludedRow);
    fill(included_, columns_->Included(), includedRow);
    if (included_->currentItem() != nullptr) included_->scrollToItem(included_->currentItem());
    RefreshButtons();
}

void CClientListDlg::RefreshButtons()
{
    const int row = included_->currentRow();
    up_->setEnabled(row > 0);
    // With 4 entries, row 3 is the last and 3 + 1 < 4 fails, so Down is off. Without a current
    // row, which Qt gives as -1, both Up and Down are off.
    down_->setEnabled(row >= 0 && row + 1 < included_->count());
    remove_->setEnabled(included_->count() > 0);
    add_->setEnabled(notIncluded_->count() > 0);
}

// Rows come out in ascending order, and each is also an index into clients_.
std::vector<std::size_t> CClientListDlg::Checked() const
{
    std::vector<std::size_t> checked;
    for (int row = 0; row < clientList_->count(); ++row)
        if (clientList_->item(row)->checkState() == Qt::Checked) checked.push_back(static_cast<std::size_t>(row));
    return checked;
}

// Overrides QDialog's slot so that OK passes through the checks. Returning without calling
// QDialog::accept is what keeps the dialog open.
void CClientListDlg::accept()
{
    const std::size_t checked = Checked().size();
    if (!columns_) {
        const ExportOkAnswer answer = CheckComprehensiveExportOk(checked);
        if (!answer.refusal.empty()) {
            tell_(answer.refusal, false);
            return;
        }
        // Unlike a refusal, a notice is only shown; the dialog closes after it.
        if (!answer.notice.empty()) tell_(answer.notice, true);
        QDialog::accept();
        return;
    }
    if (const std::string refusal = columns_->CheckOk(checked, options_.limitColumns); !refusal.empty()) {
        tell_(refusal, false);
        return;
    }
    // Taken over only when OK goes through, so a cancelled dialog still reports the value it was
    // built with.
    addColumnHeaders_ = headers_->isChecked();
    QDialog::accept();
}

// Reads the ticks from the widget at the time of the call, so the dialog must still exist.
std::vector<Tax::ClientRec> CClientListDlg::ChosenClients() const
{
    return clients_.Chosen(Checked());
}

const std::vector<std::string>& CClientListDlg::Columns() const
{
    // The clients-only form has no columns, and a static empty vector gives it something to return
    // by reference that outlives the call.
    static const std::vector<std::string> none;
    return columns_ ? columns_->Included() : none;
}

bool CClientListDlg::AddColumnHeaders() const
{
    return addColumnHeaders_;
}

}  // namespace ClientMgr
