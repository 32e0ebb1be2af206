/*
 * Keeps two parallel lists in step, rows_ and the items of the tree widget, so that an index found
 * in the widget picks the matching entry in rows_. The button handlers and closeEvent first hand
 * the affected rows to Tax::ReminderActions, and call RemoveRow only when that succeeds. The
 * button handlers then call AfterChange, which selects the first remaining row or accepts the
 * dialog when none is left.
 */
#include "appointments/windows/CApptReminder.h"

#include <QCloseEvent>
#include <QComboBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>

CApptReminder::CApptReminder(const std::vector<std::string>& subjects, const std::vector<std::string>& times,
                             const std::string& identity, QWidget* parent)
    : QDialog(parent)
    , identity_(identity)
    , list_(new QTreeWidget(this))
    , choices_(new QComboBox(this))
    , dismiss_(new QPushButton(QStringLiteral("Dismiss"), this))
    , dismissAll_(new QPushButton(QStringLiteral("Dismiss All"), this))
    , remindLater_(new QPushButton(QStringLiteral("Remind Later"), this))
{
    setObjectName(QStringLiteral("ApptReminder"));
    setWindowTitle(QString::fromUtf8(kCaption));
    list_->setObjectName(QStringLiteral("ReminderList"));
    list_->setColumnCount(2);
    list_->setHeaderLabels({QStringLiteral("Appointment Name"), QStringLiteral("Appointment Start Time")});
    list_->setRootIsDecorated(false);
    list_->setSelectionMode(QAbstractItemView::SingleSelection);
    list_->setColumnWidth(0, 209);
    list_->setColumnWidth(1, 152);
    // Stops at the shorter vector, so three subjects with two times give at most two rows. A pair
    // with an empty subject is left out of both rows_ and the widget, which keeps their indexes
    // equal.
    for (std::size_t i = 0; i < subjects.size() && i < times.size(); ++i) {
        if (subjects[i].empty()) continue;
        rows_.push_back({subjects[i], times[i]});
        list_->addTopLevelItem(new QTreeWidgetItem(
            QStringList{QString::fromStdString(subjects[i]), QString::fromStdString(times[i])}));
    }
    // The handlers act on the current item; without one the index lookup gives -1 and they return
    // without doing anything.
    if (list_->topLevelItemCount() > 0) list_->setCurrentItem(list_->topLevelItem(0));
    choices_->setObjectName(QStringLiteral("RemindAgain"));
    choices_->addItems({QStringLiteral("0 minutes before appointment"), QStringLiteral("5 minutes before appointment"),
                        QStringLiteral("10 minutes before appointment"),
                        QStringLiteral("15 minutes before appointment")});
    choices_->setCurrentIndex(1);
    dismiss_->setObjectName(QStringLiteral("Dismiss"));
    dismissAll_->setObjectName(QStringLiteral("DismissAll"));
    remindLater_->setObjectName(QStringLiteral("RemindLater"));
    // Enter then puts a reminder off instead of dismissing it, unless another button has the
    // focus.
    remindLater_->setDefault(true);

    auto* buttons = new QHBoxLayout;
    buttons->addWidget(dismiss_);
    buttons->addWidget(dismissAll_);
    buttons->addStretch(1);
    auto* later = new QHBoxLayout;
    later->addWidget(new QLabel(QStringLiteral("Remind me again:"), this));
    later->addWidget(choices_, 1);
    later->addWidget(remindLater_);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(list_, 1);
    layout->addLayout(buttons);
    layout->addLayout(later);

    connect(dismiss_, &QPushButton::clicked, this, [this] { OnDismiss(); });
    connect(dismissAll_, &QPushButton::clicked, this, [this] { OnDismissAll(); });
    connect(remindLater_, &QPushButton::clicked, this, [this] { OnRemindLater(); });
}

// The row must be a valid index in both lists. takeTopLevelItem gives up ownership of the item,
// hence the delete.
void CApptReminder::RemoveRow(int row)
{
    changed_ = true;
    rows_.erase(rows_.begin() + row);
    delete list_->takeTopLevelItem(row);
}

void CApptReminder::AfterChange()
{
    if (list_->topLevelItemCount() > 0) {
        list_->setCurrentItem(list_->topLevelItem(0));
        list_->setFocus();
        return;
    }
    if (!closing_) accept();
}

void CApptReminder::OnDismiss()
{
    const int row = list_->indexOfTopLevelItem(list_->currentItem());
    if (row < 0) return;
    // A failed write keeps the row: it was not dismissed.
    if (!Tax::ReminderActions::Dismiss({rows_[static_cast<std::size_t>(row)]}, identity_,
                                       "CApptReminder::OnBnClickedBtndismiss"))
        return;
    RemoveRow(row);
    AfterChange();
}

void CApptReminder::OnDismissAll()
{
    // One call covers all rows, so a failure leaves every row listed.
    if (!Tax::ReminderActions::Dismiss(rows_, identity_, "CApptReminder::OnBnClickedBtndismissall")) return;
    while (!rows_.empty()) RemoveRow(0);
    AfterChange();
}

void CApptReminder::OnRemindLater()
{
    const int row = list_->indexOfTopLevelItem(list_->currentItem());
    if (row < 0) return;
    // The choice is passed as its displayed text, such as "5 minutes before appointment", so
    // rewording the entries changes what RemindLater receives.
    if (!Tax::ReminderActions::RemindLater(rows_[static_cast<std::size_t>(row)], choices_->currentText().toStdString(),
                                           "CApptReminder::OnBnClickedBtnremindlater"))
        return;
    RemoveRow(row);
    AfterChange();
}

void CApptReminder::closeEvent(QCloseEvent* event)
{
    const int row = list_->indexOfTopLevelItem(list_->currentItem());
    if (row >= 0) {
        if (!Tax::ReminderActions::Dismiss({rows_[static_cast<std::size_t>(row)]}, identity_,
                                           "CApptReminder::OnClose")) {
            // Ignoring the event keeps the window open, with the row still listed, when the
            // dismissal could not be written.
            event->ignore();
            return;
        }
        closing_ = true;
        RemoveRow(row);
    }
    // The base class ends the dialog through reject(), so a row dismissed here shows in Changed(),
    // not in the result code. With no row selected, nothing is written before closing.
    QDialog::closeEvent(event);
}
