/*
 * Lets the user fill in an appointment and stores it as a new record or over an old one. The
 * caller sets the m_ members, then exec() runs Prepare once to load clients, types, preparers and
 * starting values; date, time and duration come from the stored add location. While the dialog is
 * open, ticking a client or switching between new and existing client refills the fields, with
 * stash_ holding the hidden side's text. OnOk checks the input, builds the record and writes it,
 * using initial_ to find the record being edited, and leaves m_date and m_reminder for the caller.
 */
#include "appointments/windows/CAddAppointment.h"

#include <QCalendarWidget>
#include <QComboBox>
#include <QDate>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPainter>
#include <QPixmap>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QToolButton>
#include <QVBoxLayout>

#include "appointments/calendar/CalendarLinks.h"
#include "appointments/calendar/CalendarOps.h"
#include "appointments/store/AppointmentDataMan.h"
#include "appointments/windows/AppointmentForm.h"
#include "foundation/constants/CommandIds.h"
#include "foundation/services/AppServices.h"
#include "foundation/strings/StrHelpers.h"
#include "platform/core/Prompt.h"
#include "practice/services/Appointments.h"
#include "practice/records/PreferenceRecords.h"
#include "practice/records/PreparerRecords.h"
#include "prepdata/clients/ClientListData.h"
#include "prepdata/helpers/PreparerHelpers.h"
#include "prepdata/master/MasterDataFactory.h"
#include "prepdata/master/MasterDataMan.h"
#include "prepdata/prefs/LocalDataFactory.h"
#include "prepdata/prefs/LocalDataMan.h"

namespace {

// Both directions treat std::string as UTF-8.
QString Q(const std::string& text) { return QString::fromStdString(text); }
std::string S(const QString& text) { return text.toStdString(); }

// The swatch colours of the type list, by the preference's colour name.
QColor ColourFromName(const std::string& name)
{
    struct Entry {
        const char* name;
        int r, g, b;
    };
    static const Entry kColours[] = {
        {"Grey", 190, 190, 190},     {"White", 255, 255, 255},  {"LightBlue", 173, 216, 230},
        {"SkyBlue", 50, 153, 204},   {"Beige", 245, 245, 220},  {"Tan", 210, 180, 140},
        {"Green", 0, 255, 0},        {"PaleGreen", 143, 188, 143}, {"Orange", 255, 165, 0},
        {"Salmon", 250, 128, 114},   {"Pink", 255, 192, 203},   {"Purple", 160, 32, 240},
        {"Turquoise", 173, 234, 234}, {"LightYellow", 255, 255, 224}, {"Yellow", 255, 255, 0},
        {"Gold", 217, 217, 25},
    };
    // Names are compared with case, and one not in the table gives black.
    for (const Entry& entry : kColours)
        if (name == entry.name) return QColor(entry.r, entry.g, entry.b);
    return QColor(0, 0, 0);
}

QIcon Swatch(const std::string& colourName)
{
    QPixmap pixmap(24, 12);
    pixmap.fill(ColourFromName(colourName));
    QPainter painter(&pixmap);
    painter.setPen(Qt::black);
    // With a one-pixel pen drawRect reaches one pixel beyond the given size, so 23 by 11 puts the
    // frame on the outer edge of the 24 by 12 pixmap.
    painter.drawRect(0, 0, 23, 11);
    return QIcon(pixmap);
}

// Returns -1 when no entry matches; callers must test for it, because setCurrentIndex(-1) would
// clear the selection.
int IndexNoCase(const QComboBox* box, const std::string& text)
{
    for (int i = 0; i < box->count(); ++i)
        if (StrEqualNoCase(S(box->itemText(i)), text)) return i;
    return -1;
}

}  // namespace

// Creates, lays out and connects the widgets but loads no client, type or preparer data. That
// waits for Prepare, because the caller sets the m_ members only after construction.
CAddAppointment::CAddAppointment(QWidget* parent)
    : QDialog(parent)
    , newClient_(new QRadioButton(QStringLiteral("New Client"), this))
    , existingClient_(new QRadioButton(QStringLiteral("Existing Client"), this))
    , clientList_(new QListWidget(this))
    , preparers_(new QComboBox(this))
    , subject_(new QLineEdit(this))
    , reminder_(new QComboBox(this))
    , phone1_(new QLineEdit(this))
    , phone2_(new QLineEdit(this))
    , email_(new QLineEdit(this))
    , date_(new QLineEdit(this))
    , startTime_(new QComboBox(this))
    , duration_(new QComboBox(this))
    , type_(new QComboBox(this))
    , notes_(new QPlainTextEdit(this))
    , ok_(new QPushButton(QStringLiteral("OK"), this))
    , reminderNote_(new QLabel(this))
{
    setObjectName(QStringLiteral("AddAppointment"));
    setWindowTitle(QStringLiteral("Add Appointment"));
    clientList_->setObjectName(QStringLiteral("ClientList"));
    // Sorting makes a row differ from the position in clients_, so each item carries its own index
    // under Qt::UserRole.
    clientList_->setSortingEnabled(true);
    preparers_->setObjectName(QStringLiteral("Preparers"));
    subject_->setObjectName(QStringLiteral("Subject"));
    subject_->setMaxLength(200);
    reminder_->setObjectName(QStringLiteral("Reminder"));
    // Positions matter here: Prepare picks index 3, "15 Minutes", for a new appointment.
    reminder_->addItems({QStringLiteral("0 Minutes"), QStringLiteral("5 Minutes"), QStringLiteral("10 Minutes"),
                         QStringLiteral("15 Minutes")});
    for (QLineEdit* phone : {phone1_, phone2_}) {
        // Unfilled places stay blanks, so a partly typed number is seen.
        phone->setInputMask(QStringLiteral("(999)999-9999; "));
        phone->setMaxLength(13);
    }
    phone1_->setObjectName(QStringLiteral("Phone1"));
    phone2_->setObjectName(QStringLiteral("Phone2"));
    email_->setObjectName(QStringLiteral("Email"));
    email_->setMaxLength(70);
    date_->setObjectName(QStringLiteral("Date"));
    startTime_->setObjectName(QStringLiteral("StartTime"));
    for (const std::string& slot : Tax::CalendarOps::TimeSlots()) startTime_->addItem(Q(slot));
    duration_->setObjectName(QStringLiteral("Duration"));
    // "All Day" has to stay at index 0, which OnDurationChange tests for. The loop leaves out the
    // last text of Durations(), and writing i + 1 < size() keeps an empty list from wrapping below
    // zero.
    duration_->addItem(QStringLiteral("All Day"));
    for (std::size_t i = 0; i + 1 < Tax::CalendarOps::Durations().size(); ++i)
        duration_->addItem(Q(Tax::CalendarOps::Durations()[i]));
    type_->setObjectName(QStringLiteral("Type"));
    notes_->setObjectName(QStringLiteral("Notes"));
    ok_->setObjectName(QStringLiteral("OkButton"));
    ok_->setDefault(true);

    auto* calendarButton = new QToolButton(this);
    calendarButton->setObjectName(QStringLiteral("DateCalendar"));
    calendarButton->setText(QStringLiteral("..."));
    auto* dateRow = new QHBoxLayout;
    dateRow->addWidget(date_, 1);
    dateRow->addWidget(calendarButton);

    auto* radios = new QHBoxLayout;
    radios->addWidget(newClient_);
    radios->addWidget(existingClient_);
    auto* form = new QFormLayout;
    form->addRow(QStringLiteral("Preparer:"), preparers_);
    form->addRow(QStringLiteral("Subject:"), subject_);
    form->addRow(QStringLiteral("Reminder:"), reminder_);
    // Said where the reminder list is when no reminder will ever appear.
    reminderNote_->setObjectName(QStringLiteral("ReminderNote"));
    reminderNote_->setWordWrap(true);
    reminderNote_->setText(QString::fromLatin1(kNoRemindersNote));
    reminderNote_->setVisible(!Tax::Appointments().RemindersAppear());
    form->addRow(QString(), reminderNote_);
    form->addRow(QStringLiteral("Phone 1:"), phone1_);
    form->addRow(QStringLiteral("Phone 2:"), phone2_);
    form->addRow(QStringLiteral("E-mail:"), email_);
    form->addRow(QStringLiteral("Date:"), dateRow);
    form->addRow(QStringLiteral("Start time:"), startTime_);
    form->addRow(QStringLiteral("Duration:"), duration_);
    form->addRow(QStringLiteral("Type:"), type_);
    form->addRow(QStringLiteral("Notes:"), notes_);
    auto* buttons = new QDialogButtonBox(this);
    buttons->addButton(ok_, QDialogButtonBox::AcceptRole);
    QPushButton* cancel = buttons->addButton(QDialogButtonBox::Cancel);
    cancel->setObjectName(QStringLiteral("CancelButton"));
    QPushButton* help = buttons->addButton(QDialogButtonBox::Help);
    help->setObjectName(QStringLiteral("Help"));
    // The program help at this dialog's topic.
    connect(help, &QPushButton::clicked, this, [] { Tax::AppServices().PostCommand(ProgramCommand::ProgramHelp); });
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(radios);
    layout->addWidget(clientList_);
    layout->addLayout(form);
    layout->addWidget(buttons);

    // The OK button checks first; the box's accept would close at once.
    disconnect(buttons, &QDialogButtonBox::accepted, nullptr, nullptr);
    connect(ok_, &QPushButton::clicked, this, [this] { OnOk(); });
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    // itemChanged also fires when code sets a check mark, which is why the methods that tick or
    // untick rows block the list's signals first.
    connect(clientList_, &QListWidget::itemChanged, this,
            [this](QListWidgetItem* item) { OnClientTicked(clientList_->row(item)); });
    // clicked, unlike toggled, is not sent by setChecked, so Prepare can set the radio buttons
    // without running these handlers.
    connect(existingClient_, &QRadioButton::clicked, this, [this] { OnExistingClient(); });
    connect(newClient_, &QRadioButton::clicked, this, [this] { OnNewClient(); });
    // activated reports only the user's choices; code that sets the duration must call
    // OnDurationChange itself, as LoadInitialValues does.
    connect(duration_, &QComboBox::activated, this, [this] { OnDurationChange(); });
    connect(calendarButton, &QToolButton::clicked, this, [this] { PopupCalendar(); });
}

CAddAppointment::~CAddAppointment() = default;

int CAddAppointment::exec()
{
    // Filling waits until now so that it sees the members the caller has set.
    Prepare();
    return QDialog::exec();
}

// Fills the dialog in an order that matters: clients and types first, because LoadInitialValues
// selects among them; then the initial_ snapshot, before the user can change anything; then
// preparers, whose selection needs a filled list.
void CAddAppointment::Prepare()
{
    // A second run would add the three types again and overwrite what the user has typed.
    if (initialised_) return;
    initialised_ = true;
    // Only the clients the client manager's filter shows.
    std::vector<Tax::ClientRec> all;
    // If the clients cannot be read the list stays empty, and the dialog still works for a new
    // client.
    if (const auto list = Tax::CreateClientListData("CAddAppointment::OnInitDialog");
        list && list->accessAllClients(all))
        clients_ = PrepHelpers::filterClientList(all);
    else
        clients_.clear();
    phone1_->setText(Q(m_phone1));
    phone2_->setText(Q(m_phone2));
    email_->setText(Q(m_email));
    if (!m_editMode) reminder_->setCurrentIndex(3);
    clientList_->blockSignals(true);
    clientList_->clear();
    for (std::size_t i = 0; i < clients_.size(); ++i) {
        auto* item = new QListWidgetItem(Q(clients_[i].getClientDisplayName(true)));
        item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
        item->setCheckState(Qt::Unchecked);
        // Remembers the place in clients_, which sorting the rows does not change.
        item->setData(Qt::UserRole, static_cast<int>(i));
        clientList_->addItem(item);
    }
    clientList_->blockSignals(false);
    if (!m_title.empty()) setWindowTitle(Q(m_title));

    // The type list with the calendar's colours.
    Tax::ApptMgrPrefsRec prefs;
    if (const auto local = Tax::CreateLocalDataMan(1, "CColourPickerCB::Initialise", false); local)
        local->GetApptMgrPrefs(prefs);
    // An empty preference, including the case where the local data could not be opened, falls back
    // to a fixed colour.
    const std::string appt = prefs.apptColor.empty() ? "PaleGreen" : prefs.apptColor;
    const std::string birthday = prefs.birthdayColor.empty() ? "Orange" : prefs.birthdayColor;
    const std::string general = prefs.genEventColor.empty() ? "LightBlue" : prefs.genEventColor;
    type_->addItem(Swatch(appt), QStringLiteral("Appointment"));
    type_->addItem(Swatch(birthday), QStringLiteral("Birthday"));
    type_->addItem(Swatch(general), QStringLiteral("General Event"));

    LoadInitialValues();
    // Holds the appointment as it was on opening. updateAppointment searches by its id or, without
    // one, by client, subject, date, time and type, so a snapshot taken later would look for the
    // edited values. Record() leaves the type out, hence the line after it.
    initial_ = Record();
    initial_.type = S(type_->currentText());
    // Matching by the start of the text accepts both the short and the full form: "15" and "15
    // Minutes" each select index 3. A text that matches nothing leaves the selection as it is.
    if (m_reminder != "-1" && !m_reminder.empty())
        for (int i = 0; i < reminder_->count(); ++i)
            if (StrStartsWithNoCase(S(reminder_->itemText(i)), m_reminder)) {
                reminder_->setCurrentIndex(i);
                break;
            }
    // No selection stands for no reminder. The box's text is then empty, and OnOk turns that back
    // into "-1".
    if (m_reminder == "-1") reminder_->setCurrentIndex(-1);
    FillPreparers();

    clientList_->setEnabled(true);
    existingClient_->setChecked(true);
    bool ticked = false;
    for (int i = 0; i < clientList_->count(); ++i) ticked = ticked || clientList_->item(i)->checkState() == Qt::Checked;
    // An edited appointment whose client is not in the list, or that has none, opens as a new
    // client with the list switched off. When adding, the dialog stays on Existing Client even
    // with nothing ticked.
    if (m_editMode && !ticked) {
        clientList_->setEnabled(false);
        newClient_->setChecked(true);
    }
    stash_ = Stash();
    // The first preparer is the starting choice and remains if no name begins with m_preparerName.
    if (preparers_->count() > 0) preparers_->setCurrentIndex(0);
    if (!m_preparerName.empty())
        for (int i = 0; i < preparers_->count(); ++i)
            if (StrStartsWithNoCase(S(preparers_->itemText(i)), m_preparerName)) {
                preparers_->setCurrentIndex(i);
                break;
            }
}

// Puts the starting values into the widgets. When editing, the texts passed by the caller are used
// instead of the client's own data, so changes made for this one appointment are kept.
void CAddAppointment::LoadInitialValues()
{
    if (m_editMode) {
        subject_->setText(Q(m_subject));
        // Without the block, ticking the client would run OnClientTicked, which replaces the
        // subject, phones and e-mail and locks the preparer.
        clientList_->blockSignals(true);
        for (int i = 0; i < clientList_->count(); ++i) {
            const int index = clientList_->item(i)->data(Qt::UserRole).toInt();
            if (StrEqualNoCase(clients_[static_cast<std::size_t>(index)].getFileName(), m_fileName))
                clientList_->item(i)->setCheckState(Qt::Checked);
        }
        clientList_->blockSignals(false);
    }
    const Tax::CalendarLinks::AddLocation location = Tax::CalendarLinks::ReadAddLocation(
        Tax::AppServices().GetProfileString("APPTMGR", "APPTMGRADDLOCATION", ""));
    date_->setText(Q(location.month + "/" + location.day + "/" + location.year));
    const int time = IndexNoCase(startTime_, location.time);
    // A missing or unknown time selects the first slot.
    startTime_->setCurrentIndex(location.time.empty() || time < 0 ? 0 : time);
    if (location.duration.empty()) {
        // With no length given, a start at midnight is taken as all day (index 0); a later start,
        // such as "9:00am", gets index 1, the first entry after "All Day".
        duration_->setCurrentIndex(S(startTime_->currentText()) != "12:00am" ? 1 : 0);
    } else {
        const int found = IndexNoCase(duration_, location.duration);
        duration_->setCurrentIndex(found < 0 ? 1 : found);
    }
    // Setting the index in code does not send activated, so the start time is locked or unlocked
    // by this call.
    OnDurationChange();
    if (m_editMode) {
        // An unknown type keeps the first entry, "Appointment".
        const int type = IndexNoCase(type_, m_type);
        if (type >= 0) type_->setCurrentIndex(type);
        notes_->setPlainText(Q(m_notes));
        phone1_->setText(Q(m_phone1));
        phone2_->setText(Q(m_phone2));
        email_->setText(Q(m_email));
    }
}

// Fills the box with the preparers' full names. If the master data cannot be read the box stays
// empty, and OnOk then does not ask for a preparer.
void CAddAppointment::FillPreparers()
{
    const auto master = Tax::CreateMasterDataMan(1, "CAddAppointment::FillPreparerComboBox", false);
    std::vector<Tax::PreparerRec> list;
    if (!master || !master->GetPreparerList(list)) return;
    preparers_->clear();
    QStringList names;
    for (const Tax::PreparerRec& preparer : list) names << Q(preparer.FullName);
    // After sorting, a position says nothing about the record it came from, so preparers are
    // looked up by name elsewhere.
    names.sort();
    preparers_->addItems(names);
}

// Makes the check boxes act as a single choice and copies the ticked client's data into the
// fields. It runs on a click in the list and is also called by OnExistingClient.
void CAddAppointment::OnClientTicked(int row)
{
    if (row < 0) return;
    // Each untick below would otherwise send itemChanged and enter this method again.
    clientList_->blockSignals(true);
    if (clientList_->item(row)->checkState() == Qt::Checked)
        for (int i = 0; i < clientList_->count(); ++i)
            if (i != row) clientList_->item(i)->setCheckState(Qt::Unchecked);
    clientList_->blockSignals(false);
    const Tax::ClientRec* client = nullptr;
    // The state is read again because the click may have removed the only tick; client then stays
    // null and the fields are cleared.
    for (int i = 0; i < clientList_->count() && !client; ++i)
        if (clientList_->item(i)->checkState() == Qt::Checked)
            client = &clients_[static_cast<std::size_t>(clientList_->item(i)->data(Qt::UserRole).toInt())];
    // Replaces whatever subject was typed, also when the tick was taken away.
    subject_->setText(client ? Q(client->getClientDisplayName(true)) : QString());
    if (client) {
        const int found = preparers_->findText(Q(PrepHelpers::GetPrepName(client->getPreparerID(), false)));
        // A preparer missing from the box leaves the earlier choice in place.
        if (found >= 0) preparers_->setCurrentIndex(found);
        phone1_->setText(Q(client->getPhone1()));
        phone2_->setText(Q(client->getPhone2()));
        email_->setText(Q(client->getEmail()));
    } else {
        phone1_->clear();
        phone2_->clear();
        email_->clear();
    }
    // For an existing client the preparer follows the client; OnNewClient unlocks the box again.
    preparers_->setEnabled(false);
}

// Switches from typed data to a listed client. The row that OnNewClient remembered is ticked
// again, the typed texts go into stash_, and OnClientTicked fills the fields from the client.
void CAddAppointment::OnExistingClient()
{
    clientList_->setEnabled(true);
    if (stash_.row >= 0 && stash_.row < clientList_->count()) {
        clientList_->blockSignals(true);
        clientList_->item(stash_.row)->setCheckState(Qt::Checked);
        clientList_->blockSignals(false);
    }
    // Both switches swap the subject with stash_.subject, which thus holds the side not shown. If
    // "Call back" was typed for a new client, it goes into the stash here and returns at the next
    // click on New Client.
    const std::string shown = S(subject_->text()).substr(0, 200);
    subject_->setText(Q(stash_.subject));
    stash_.subject = shown;
    // These must be saved before OnClientTicked and the clear below overwrite them.
    stash_.notes = S(notes_->toPlainText());
    stash_.phone1 = Phone(phone1_);
    stash_.phone2 = Phone(phone2_);
    stash_.email = S(email_->text());
    int ticked = -1;
    for (int i = 0; i < clientList_->count() && ticked < 0; ++i)
        if (clientList_->item(i)->checkState() == Qt::Checked) ticked = i;
    OnClientTicked(ticked < 0 ? 0 : ticked);
    if (ticked < 0 && clientList_->count() > 0) {
        subject_->clear();
        phone1_->clear();
        phone2_->clear();
        email_->clear();
    }
    notes_->clear();
    preparers_->setEnabled(false);
}

// Switches from a listed client to typed data and brings back what was typed there before. The
// client's phones and e-mail need no saving, because OnExistingClient has them read from the
// client record again.
void CAddAppointment::OnNewClient()
{
    stash_.row = -1;
    // Blocked so that unticking does not run OnClientTicked, which would clear the subject before
    // it is stashed below.
    clientList_->blockSignals(true);
    for (int i = 0; i < clientList_->count(); ++i)
        if (clientList_->item(i)->checkState() == Qt::Checked) {
            // The first ticked row is the one OnExistingClient ticks again; -1 means there was
            // none.
            if (stash_.row < 0) stash_.row = i;
            clientList_->item(i)->setCheckState(Qt::Unchecked);
        }
    clientList_->blockSignals(false);
    clientList_->setEnabled(false);
    const std::string shown = S(subject_->text()).substr(0, 200);
    subject_->setText(Q(stash_.subject));
    stash_.subject = shown;
    notes_->setPlainText(Q(stash_.notes));
    phone1_->setText(Q(stash_.phone1));
    phone2_->setText(Q(stash_.phone2));
    email_->setText(Q(stash_.email));
    preparers_->setEnabled(true);
}

// Index 0 is "All Day": it forces the first time slot and locks the box. Going back to a timed
// length unlocks it but keeps that first slot, since the earlier time is not remembered.
void CAddAppointment::OnDurationChange()
{
    const bool allDay = duration_->currentIndex() == 0;
    if (allDay) startTime_->setCurrentIndex(0);
    startTime_->setEnabled(!allDay);
}

void CAddAppointment::PopupCalendar()
{
    auto* calendar = new QCalendarWidget(this);
    calendar->setObjectName(QStringLiteral("DatePopup"));
    calendar->setWindowFlags(Qt::Popup);
    // The calendar deletes itself on closing, whether a day was clicked or the popup was
    // dismissed.
    calendar->setAttribute(Qt::WA_DeleteOnClose);
    const QDate shown = QDate::fromString(date_->text(), QStringLiteral("M/d/yyyy"));
    // A date that cannot be parsed is passed over, and the calendar opens on its default day.
    if (shown.isValid()) calendar->setSelectedDate(shown);
    connect(calendar, &QCalendarWidget::clicked, this, [this, calendar](QDate date) {
        // "M/d/yyyy" writes no leading zeros, which IsValidDate requires: a click gives
        // "3/4/2025", not "03/04/2025".
        date_->setText(date.toString(QStringLiteral("M/d/yyyy")));
        calendar->close();
        startTime_->setFocus();
    });
    calendar->move(date_->mapToGlobal(QPoint(0, date_->height())));
    calendar->show();
}

std::string CAddAppointment::Phone(const QLineEdit* edit) const
{
    // Nothing typed reads as no number; anything typed keeps its blanks.
    const std::string shown = S(edit->displayText());
    for (const char c : shown)
        if (AsciiIsDigit(c)) return shown;
    return {};
}

// Builds a record from what the widgets show, both for the initial_ snapshot and for storing. The
// type is left at its default, so both callers set it themselves.
Tax::AppointmentRec CAddAppointment::Record() const
{
    Tax::AppointmentRec rec;
    rec.prepKey = -1;
    const Tax::ClientRec* client = nullptr;
    for (int i = 0; i < clientList_->count(); ++i)
        if (clientList_->item(i)->checkState() == Qt::Checked)
            client = &clients_[static_cast<std::size_t>(clientList_->item(i)->data(Qt::UserRole).toInt())];
    // Without a ticked client the file name and return type stay empty and prepKey stays -1 for
    // now.
    if (client) {
        rec.returnType = std::to_string(client->getReturnType());
        rec.fileName = client->getFileName();
        rec.prepKey = client->getPreparerID();
    }
    Tax::ClientMgrPrefsRec filters;
    if (const auto local = Tax::CreateLocalDataMan(1, "CAddAppointment::GetAppointmentInfo", false); local)
        local->GetClientMgrPrefs(filters);
    // The preparer chosen in the client manager's filter comes first, then the current preparer
    // key. The ticked client's preparer, set above, remains only when the filter is -1 and the
    // current key cannot be read.
    if (filters.NonEFSelectedPreparerID != -1) {
        rec.prepKey = filters.NonEFSelectedPreparerID;
    } else if (const auto master = Tax::CreateMasterDataMan(1, "CAddAppointment::GetAppointmentInfo", false)) {
        int current = -1;
        if (master->GetCurrentPrepKey(current)) rec.prepKey = current;
    }
    // For a new appointment this is the caller's -1, which addAppointment replaces.
    rec.id = m_apptId;
    // Validate checks the date trimmed, so it must be stored trimmed as well.
    rec.startDate = StrTrimmed(S(date_->text()));
    rec.preparerName = S(preparers_->currentText());
    rec.startTime = S(startTime_->currentText());
    rec.slotTime = rec.startTime;
    rec.notes = S(notes_->toPlainText());
    rec.phoneNum = Phone(phone1_);
    rec.phoneNum2 = Phone(phone2_);
    rec.email = S(email_->text());
    rec.subject = S(subject_->text());
    rec.reminder = S(reminder_->currentText());
    rec.duration = S(duration_->currentText());
    rec.remainingDuration = rec.duration;
    return rec;
}

// Checks, stores and closes, in that order. A failed check or a failed write returns before
// accept(), so the dialog stays open with the input intact.
void CAddAppointment::OnOk()
{
    using namespace Tax::AppointmentForm;
    Fields fields;
    fields.subject = S(subject_->text());
    fields.date = S(date_->text());
    fields.startTime = S(startTime_->currentText());
    fields.duration = S(duration_->currentText());
    fields.reminder = S(reminder_->currentText());
    fields.phone1 = Phone(phone1_);
    fields.phone2 = Phone(phone2_);
    fields.email = S(email_->text());
    // A practice without preparers has none to choose.
    fields.preparerChosen = preparers_->count() == 0 || preparers_->currentIndex() >= 0;
    fields.notes = S(notes_->toPlainText());
    const Check check = Validate(fields);
    if (check.message) {
        platform::MessageBox(check.message, "Appointment", platform::MB_OK | platform::MB_ICONWARNING);
        QWidget* focus = check.field == Field::Subject    ? static_cast<QWidget*>(subject_)
                         : check.field == Field::Date     ? static_cast<QWidget*>(date_)
                         : check.field == Field::Time     ? static_cast<QWidget*>(startTime_)
                         : check.field == Field::Phone1   ? static_cast<QWidget*>(phone1_)
                         : check.field == Field::Phone2   ? static_cast<QWidget*>(phone2_)
                         : check.field == Field::Email    ? static_cast<QWidget*>(email_)
                         : check.field == Field::Preparer ? static_cast<QWidget*>(preparers_)
                                                          : static_cast<QWidget*>(notes_);
        // The failing field gets the focus once the message is closed, so the user can correct it
        // straight away.
        focus->setFocus();
        return;
    }
    Tax::AppointmentRec rec = Record();
    // The box is empty when no reminder is selected, and the stored form of that is "-1"; Prepare
    // reads it back as no selection.
    if (rec.reminder.empty()) rec.reminder = "-1";
    rec.type = S(type_->currentText());
    if (preparers_->currentIndex() < 0) rec.preparerName.clear();
    const auto store = Tax::CreateAppointmentDataMan(2, "CAddAppointment::OnBnClickedOk", false);
    // Editing looks for the record as it was on opening, not as it is now; if it is no longer in
    // the list, updateAppointment appends the edited one.
    const bool stored = m_editMode ? store->updateAppointment(rec, initial_) : store->addAppointment(rec);
    if (!stored) {
        platform::MessageBox(kNotStored, "Appointment", platform::MB_OK | platform::MB_ICONWARNING);
        return;
    }
    // Set only after a successful write; the calendar window reads m_date to move to the day of
    // the appointment.
    m_date = rec.startDate;
    m_reminder = S(reminder_->currentText());
    accept();
}
