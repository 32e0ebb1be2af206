// The reminder of due appointments: one row per due appointment (subject
// and start), dismissed for this user or reminded again a few minutes
// before the start. Each change is written to the appointment list at once;
// the dialog ends by itself when its last row goes. Escape changes nothing;
// the close button dismisses the selected row.
#pragma once

#include <QDialog>
#include <string>
#include <vector>

#include "appointments/windows/ReminderActions.h"

class QComboBox;
class QPushButton;
class QTreeWidget;

class CApptReminder : public QDialog {
    Q_OBJECT

public:
    static constexpr const char* kCaption = "Quorin Appointment Reminder";

    // `subjects` and `times` are parallel ("<startTime> on <startDate>").
    CApptReminder(const std::vector<std::string>& subjects, const std::vector<std::string>& times,
                  const std::string& identity, QWidget* parent = nullptr);

    QTreeWidget* List() const { return list_; }
    QComboBox* Choices() const { return choices_; }
    QPushButton* DismissButton() const { return dismiss_; }
    QPushButton* DismissAllButton() const { return dismissAll_; }
    QPushButton* RemindLaterButton() const { return remindLater_; }
    // The rows still listed.
    std::vector<Tax::ReminderActions::Row> Rows() const { return rows_; }
    // Whether a row was dismissed or put off: the calendar then shows it anew.
    bool Changed() const { return changed_; }

    void OnDismiss();
    void OnDismissAll();
    void OnRemindLater();

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    void RemoveRow(int row);
    void AfterChange();

    std::vector<Tax::ReminderActions::Row> rows_;
    std::string identity_;
    QTreeWidget* list_;
    QComboBox* choices_;
    QPushButton* dismiss_;
    QPushButton* dismissAll_;
    QPushButton* remindLater_;
    bool closing_ = false;
    bool changed_ = false;
};
