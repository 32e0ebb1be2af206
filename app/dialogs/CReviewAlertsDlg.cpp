/*
 * Shows the alerts as rows of a list and reports which one the user picked. Rows keep the order of
 * the entries passed in, so Chosen can serve as an index into the caller's own vector. The button
 * and an activated row both lead to OnOK, which records the row before it closes the dialog.
 */
#include "app/dialogs/CReviewAlertsDlg.h"

#include <QDialogButtonBox>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

CReviewAlertsDlg::CReviewAlertsDlg(std::vector<Entry> entries, QWidget* parent) : platform::ui::Dialog(parent)
{
    setObjectName("CReviewAlertsDlg");
    setWindowTitle("Review Alerts");
    auto* layout = new QVBoxLayout(this);
    auto* text = new QLabel(QString("The review found %1 alert(s) in this return. Choose one to go to its field.")
                                .arg(static_cast<int>(entries.size())),
                            this);
    text->setWordWrap(true);
    layout->addWidget(text);
    list_ = new QListWidget(this);
    list_->setObjectName("alerts");
    for (const Entry& entry : entries)
        list_->addItem(QString::fromStdString(entry.title + "\n    " + entry.place));
    layout->addWidget(list_);
    auto* buttons = new QDialogButtonBox(this);
    goTo_ = buttons->addButton("&Go to Field", QDialogButtonBox::AcceptRole);
    goTo_->setObjectName("goToField");
    goTo_->setDefault(true);
    buttons->addButton("&Close", QDialogButtonBox::RejectRole);
    connect(buttons, &QDialogButtonBox::accepted, this, [this] { OnOK(); });
    connect(buttons, &QDialogButtonBox::rejected, this, [this] { OnCancel(); });
    connect(list_, &QListWidget::itemActivated, this, [this] { OnOK(); });
    const auto follow = [this] { goTo_->setEnabled(list_->currentRow() >= 0); };
    connect(list_, &QListWidget::currentRowChanged, this, follow);
    layout->addWidget(buttons);
    if (list_->count() > 0)
        list_->setCurrentRow(0);
    // An empty list sends no currentRowChanged, so the state is set once by hand; otherwise the
    // button would stay enabled with nothing to go to.
    follow();
    resize(560, 360);
}

// Moves the selection without choosing: chosen_ stays as it is until OnOK. Row -1 clears the
// selection and disables the button.
void CReviewAlertsDlg::Select(int row)
{
    list_->setCurrentRow(row);
}

void CReviewAlertsDlg::OnOK()
{
    // Enter with nothing chosen keeps the list open.
    if (list_->currentRow() < 0)
        return;
    chosen_ = list_->currentRow();
    platform::ui::Dialog::OnOK();
}
