// The appointment dialog: adds an appointment or edits one, for a client
// (ticked in the client list, which fills the subject, preparer and
// contact data) or not. Starts at the date, time and duration of the add
// location the calendar last stored; checks what was typed and stores the
// appointment itself, staying open with a message when nothing was stored.
#pragma once

#include <QDialog>
#include <string>
#include <vector>

#include "appointments/store/AppointmentRec.h"
#include "practice/records/ClientRec.h"

class QComboBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPlainTextEdit;
class QRadioButton;
class QPushButton;

class CAddAppointment : public QDialog {
    Q_OBJECT

public:
    // Beside the reminder list where this program shows no reminders.
    static constexpr const char* kNoRemindersNote =
        "Reminders appear only in the Firmwide Edition with the practice kept on this computer; here the reminder "
        "is kept with the appointment, but no reminder window will appear.";

    explicit CAddAppointment(QWidget* parent = nullptr);
    ~CAddAppointment() override;

    // Set by the opener before exec().
    std::string m_title;
    bool m_editMode = false;
    int m_apptId = -1;
    std::string m_subject;
    std::string m_reminder;
    std::string m_fileName;
    std::string m_type;
    std::string m_notes;
    std::string m_phone1;
    std::string m_phone2;
    std::string m_email;
    std::string m_preparerName;
    // Set on OK: the date field and the reminder as shown.
    std::string m_date;

    int exec() override;
    // Reads the clients, preparers and add location into the controls; exec()
    // does it once, tests call it to work the dialog unshown.
    void Prepare();

    // The controls, for the program's tests.
    QRadioButton* NewClientButton() const { return newClient_; }
    QRadioButton* ExistingClientButton() const { return existingClient_; }
    QListWidget* ClientList() const { return clientList_; }
    QComboBox* PreparerList() const { return preparers_; }
    QLineEdit* SubjectEdit() const { return subject_; }
    QComboBox* ReminderList() const { return reminder_; }
    QLineEdit* Phone1Edit() const { return phone1_; }
    QLineEdit* Phone2Edit() const { return phone2_; }
    QLineEdit* EmailEdit() const { return email_; }
    QLineEdit* DateEdit() const { return date_; }
    QComboBox* StartTimeList() const { return startTime_; }
    QComboBox* DurationList() const { return duration_; }
    QComboBox* TypeList() const { return type_; }
    QPlainTextEdit* NotesEdit() const { return notes_; }
    QPushButton* OkButton() const { return ok_; }
    QLabel* ReminderNote() const { return reminderNote_; }

    // The OK button: checks, stores, closes with OK when stored.
    void OnOk();

private:
    void LoadInitialValues();
    void FillPreparers();
    void OnClientTicked(int row);
    void OnExistingClient();
    void OnNewClient();
    void OnDurationChange();
    void PopupCalendar();
    std::string Phone(const QLineEdit* edit) const;
    Tax::AppointmentRec Record() const;

    std::vector<Tax::ClientRec> clients_;
    Tax::AppointmentRec initial_;
    struct Stash {
        int row = -1;
        std::string subject = "New Client";
        std::string phone1, phone2, email, notes;
    } stash_;
    bool initialised_ = false;

    QRadioButton* newClient_;
    QRadioButton* existingClient_;
    QListWidget* clientList_;
    QComboBox* preparers_;
    QLineEdit* subject_;
    QComboBox* reminder_;
    QLineEdit* phone1_;
    QLineEdit* phone2_;
    QLineEdit* email_;
    QLineEdit* date_;
    QComboBox* startTime_;
    QComboBox* duration_;
    QComboBox* type_;
    QPlainTextEdit* notes_;
    QPushButton* ok_;
    QLabel* reminderNote_;
};
