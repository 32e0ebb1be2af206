/*
 * Shows the practice's clients, reports, documents and calendar as pages of one view, and keeps
 * list, filters, sorting, selection and preview panel in step with the stored preferences. A
 * controller reads the list on a worker; its status, count and row texts are queued back to this
 * view, which restores the selection by client key. It is made only after the first paint, so code
 * that can run earlier tests it for null. Most changes follow one path: store the preferences,
 * hand them to the controller, then ask for a reload. updatingList_ marks changes the code makes
 * itself, so they are not taken for the user's.
 */
#include "clientmgr/view/CClientManager.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPointer>
#include <QPushButton>
#include <QScrollBar>
#include <QStackedWidget>
#include <QTableView>
#include <QTimer>
#include <QVBoxLayout>
#include <algorithm>

#include "appointments/windows/ApptMgrWnd.h"
#include "attachments/docmanager/CDocManagerWnd.h"
#include "attachments/docmanager/DocManager.h"
#include "clientmgr/list/ClientDisplay.h"
#include "clientmgr/edit/CAddClientDlg.h"
#include "clientmgr/edit/ClientRemoval.h"
#include "clientmgr/edit/PracticeClientStore.h"
#include "clientmgr/list/ClientListController.h"
#include "clientmgr/tools/ClientManagerReports.h"
#include "clientmgr/view/CRebuildClientMgrDlg.h"
#include "clientmgr/view/CSearchClientListDlg.h"
#include "clientmgr/view/ClientContextMenu.h"
#include "clientmgr/view/ClientListModel.h"
#include "clientmgr/view/ClientPanel.h"
#include "clientmgr/view/IClientManagerHost.h"
#include "foundation/constants/CommandIds.h"
#include "foundation/constants/ReportIds.h"
#include "foundation/constants/WindowMessages.h"
#include "foundation/misc/Misc.h"
#include "foundation/services/AppServices.h"
#include "foundation/strings/StrHelpers.h"
#include "modules/access/ModuleDesktop.h"
#include "modules/product/ProductInfo.h"
#include "platform/core/Prompt.h"
#include "platform/ui/Application.h"
#include "platform/ui/CmdUI.h"
#include "platform/ui/FrameWindow.h"
#include "platform/ui/MessageMapBuilder.h"
#include "practice/clients/ClientKeys.h"
#include "practice/services/ClientList.h"
#include "practice/services/ClientManagerRuns.h"
#include "practice/services/OnlineSession.h"
#include "practice/services/PreparerData.h"
#include "prepdata/clients/ClientListData.h"
#include "prepdata/online/ClientListDataRemote.h"
#include "prepdata/online/PracticeApi.h"
#include "prepdata/clients/ClientListDataLocal.h"
#include "prepdata/clients/PrepDataBackup.h"
#include "prepdata/master/MasterDataFactory.h"
#include "prepdata/prefs/LocalDataFactory.h"
#include "store/sessions/DataFileSession.h"
#include "view/controls/CDoNotShowAgain.h"
#include "view/controls/WaitCursor.h"

using namespace platform::ui;
using ClientMgr::ListState;
using ClientMgr::ListStatus;
using ClientMgr::RowTexts;

namespace {

namespace Cmd = ClientMgrCommand;

// The hints of a document update the list follows: a save (4, 8) and
// changed preferences or master data (64).
constexpr std::intptr_t kHintSaved = 4;
constexpr std::intptr_t kHintChanged = 8;
constexpr std::intptr_t kHintPreferences = 64;
// The preparer preferences' tab of the appointment manager.
constexpr WPARAM kAppointmentPrefsTab = 1;
// The open-return and delete-return rights of the preparer.
constexpr int kRightOpenReturn = 2;
constexpr int kRightDeleteReturn = 3;
// File > Delete Client Return.
constexpr platform::ui::CommandId kDeleteClientReturn = ClientMgrCommand::DeleteClientReturn;
// The selected client's e-file status page; the Professional Reports page's
// refresh; the keys of the client-data logging switch and of the practice's
// move online.
constexpr platform::ui::CommandId kEfileStatusPage = 313;
constexpr platform::ui::CommandId kProReports = 341;
constexpr platform::ui::CommandId kToggleClientLogs = ClientMgrCommand::ClientDataLogging;
constexpr platform::ui::CommandId kPracticeMigration = ClientMgrCommand::PracticeMigration;

// Names a page for the label that stands in when the page has no widget to show. The client list
// and unknown numbers share the default.
const char* TabName(int subView)
{
    switch (subView) {
    case CClientManager::kAppointments: return "Appointment Manager";
    case CClientManager::kReports: return "Professional Reports";
    case CClientManager::kDocuments: return "Document Manager";
    default: return "Client Manager";
    }
}

// When no data manager can be made, the result is false and prefs stays as it was passed in. A
// caller that ignores the result then goes on with the values of a freshly built record.
bool ReadPrefs(Tax::ClientMgrPrefsRec& prefs, int mode, const char* caller)
{
    std::unique_ptr<Tax::LocalDataMan> data = Tax::CreateLocalDataMan(mode, caller, false);
    return data && data->GetClientMgrPrefs(prefs);
}

// The whole record is handed over, so a caller reads it first and changes its own fields in it.
// Nothing is reported when no data manager can be made.
void WritePrefs(const Tax::ClientMgrPrefsRec& prefs, const char* caller)
{
    if (std::unique_ptr<Tax::LocalDataMan> data = Tax::CreateLocalDataMan(2, caller, false))
        data->SaveClientMgrPrefs(prefs);
}

QPushButton* MakeButton(QWidget* parent, const char* text, const char* name, const char* tip)
{
    auto* button = new QPushButton(QString::fromUtf8(text), parent);
    button->setObjectName(QString::fromUtf8(name));
    if (tip != nullptr) button->setToolTip(QString::fromUtf8(tip));
    // A click on a button leaves the keyboard where it was. Enter opens a client only while the
    // list has the focus, so a button that took it would stop that.
    button->setFocusPolicy(Qt::NoFocus);
    return button;
}

QComboBox* MakeFilter(QWidget* parent, const char* name)
{
    auto* box = new QComboBox(parent);
    box->setObjectName(QString::fromUtf8(name));
    box->setMinimumWidth(190);
    return box;
}

}  // namespace

// Members are built in the order the class declares them, whatever the order here. pages_ must
// therefore be declared before listPage_ and reportsPage_, and listPage_ before list_, failure_
// and panel_, because each is passed on as a parent.
CClientManager::CClientManager(QWidget* parent)
    : View(parent)
    , label_(new QLabel(this))
    , tabClients_(MakeButton(this, "Client Manager", "ClientListTab", nullptr))
    , tabReports_(MakeButton(this, "Professional Reports", "ReportsTab", nullptr))
    , tabDocuments_(MakeButton(this, "Document Manager", "DocumentsTab", nullptr))
    , tabAppointments_(MakeButton(this, "Appointment Manager", "AppointmentsTab", nullptr))
    , newsButton_(MakeButton(this, "Latest News and Updates", "NewsButton", nullptr))
    , addButton_(MakeButton(this, "Add", "AddClientButton", "Add a client"))
    , openButton_(MakeButton(this, "Open", "OpenClientButton", "Open currently-selected client return"))
    , editButton_(MakeButton(this, "Edit", "EditClientButton", "Edit currently-selected client information"))
    , deleteButton_(MakeButton(this, "Delete", "DeleteClientButton", "Delete currently-selected client"))
    , searchButton_(MakeButton(this, "Search", "SearchClientButton", "Search for a client"))
    , printButton_(MakeButton(this, "Print", "PrintButton", nullptr))
    , prefsButton_(MakeButton(this, "Preferences", "PreferencesButton", "View preferences"))
    , showClientsLabel_(new QLabel(QStringLiteral("Show Clients for:"), this))
    , preparerFilter_(MakeFilter(this, "PreparerFilter"))
    , efinFilter_(MakeFilter(this, "EfinFilter"))
    , typeFilter_(MakeFilter(this, "TypeFilter"))
    , pages_(new QStackedWidget(this))
    , listPage_(new QWidget(pages_))
    , list_(new QTableView(listPage_))
    , model_(new ClientMgr::ClientListModel(this))
    , failure_(new QLabel(listPage_))
    , panel_(new ClientMgr::ClientPanel(listPage_))
    , reportsPage_(new QWidget(pages_))
{
    label_->setObjectName(QStringLiteral("ClientManagerLabel"));
    label_->setAlignment(Qt::AlignCenter);
    label_->setWordWrap(true);
    showClientsLabel_->setStyleSheet(QStringLiteral("color: rgb(0, 84, 160);"));

    auto* tabs = new QHBoxLayout;
    for (QPushButton* tab : {tabClients_, tabAppointments_, tabReports_, tabDocuments_}) {
        tab->setCheckable(true);
        // Qt applies this among the exclusive buttons of one parent, so checking one tab clears
        // the other three. Refresh sets the checks again from subView_, which decides if a click
        // led to another page than the one asked for.
        tab->setAutoExclusive(true);
        tabs->addWidget(tab);
    }
    tabs->addStretch(1);
    tabs->addWidget(newsButton_);
    efStatusButton_ = MakeButton(this, "E-file Status", "EfileStatusButton",
                                 "View the currently-selected client's e-file status online");
    proReportsButton_ = MakeButton(this, "Refresh", "ProReportsButton", "Refresh Professional Reports");
    auto* buttons = new QHBoxLayout;
    for (QPushButton* button : {addButton_, openButton_, editButton_, deleteButton_, searchButton_, efStatusButton_,
                                proReportsButton_, printButton_, prefsButton_})
        buttons->addWidget(button);
    buttons->addStretch(1);
    buttons->addWidget(showClientsLabel_);
    buttons->addWidget(preparerFilter_);
    buttons->addWidget(efinFilter_);
    buttons->addWidget(typeFilter_);

    list_->setObjectName(QStringLiteral("ClientList"));
    // The model is set before the selection signal is connected further down. setModel gives the
    // table a new selection model, and a connection made to an earlier one would stay silent.
    list_->setModel(model_);
    list_->setSelectionBehavior(QAbstractItemView::SelectRows);
    list_->setSelectionMode(QAbstractItemView::ExtendedSelection);
    list_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    list_->setShowGrid(true);
    list_->setContextMenuPolicy(Qt::CustomContextMenu);
    list_->verticalHeader()->hide();
    list_->horizontalHeader()->setSectionsClickable(true);
    list_->horizontalHeader()->setSortIndicatorShown(true);
    list_->horizontalHeader()->setStretchLastSection(false);
    failure_->setObjectName(QStringLiteral("ClientListFailure"));
    failure_->setWordWrap(true);
    failure_->setTextFormat(Qt::PlainText);
    failure_->setStyleSheet(QStringLiteral("color: rgb(170, 0, 0); font-weight: bold;"));
    failure_->hide();
    auto* listLayout = new QVBoxLayout(listPage_);
    listLayout->setContentsMargins(0, 0, 0, 0);
    listLayout->addWidget(failure_);
    listLayout->addWidget(list_, 1);
    listLayout->addWidget(panel_);
    // A layout built with a widget as its parent installs itself there, which is why layout() on
    // the next line is not null.
    new QVBoxLayout(reportsPage_);
    reportsPage_->layout()->setContentsMargins(0, 0, 0, 0);
    pages_->addWidget(listPage_);
    pages_->addWidget(reportsPage_);

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(tabs);
    layout->addLayout(buttons);
    layout->addWidget(label_);
    layout->addWidget(pages_, 1);

    connect(tabClients_, &QPushButton::clicked, this, [this] { OnTab(kClients); });
    connect(tabReports_, &QPushButton::clicked, this, [this] { OnTab(kReports); });
    connect(tabDocuments_, &QPushButton::clicked, this, [this] { OnTab(kDocuments); });
    connect(tabAppointments_, &QPushButton::clicked, this, [this] { OnTab(kAppointments); });
    connect(addButton_, &QPushButton::clicked, this, [this] { OnCommandAdd(); });
    connect(openButton_, &QPushButton::clicked, this, [this] { OnCommandOpen(); });
    connect(editButton_, &QPushButton::clicked, this, [this] { OnCommandEdit(); });
    connect(deleteButton_, &QPushButton::clicked, this, [this] { OnCommandDelete(); });
    connect(searchButton_, &QPushButton::clicked, this, [this] { OnCommandSearch(); });
    connect(printButton_, &QPushButton::clicked, this, [this] { OnCommandPrint(); });
    connect(prefsButton_, &QPushButton::clicked, this, [this] { OnCommandPreferences(); });
    connect(efStatusButton_, &QPushButton::clicked, this, [this] { OnClientEfStatus(); });
    connect(newsButton_, &QPushButton::clicked, this, [this] { OnPrepNews(); });
    connect(proReportsButton_, &QPushButton::clicked, this, [this] { OnProReports(); });
    // activated comes from a choice by the user and not from setCurrentIndex, so refilling the
    // boxes or showing a state does not come back as a choice. The numbers 0, 1 and 2 tell
    // FilterChosen which box it was.
    connect(preparerFilter_, &QComboBox::activated, this, [this](int index) { FilterChosen(0, index); });
    connect(efinFilter_, &QComboBox::activated, this, [this](int index) { FilterChosen(1, index); });
    connect(typeFilter_, &QComboBox::activated, this, [this](int index) { FilterChosen(2, index); });
    connect(list_, &QTableView::doubleClicked, this, [this] { OnCommandOpen(); });
    connect(list_, &QTableView::customContextMenuRequested, this,
            [this](const QPoint& at) { ShowContextMenu(list_->viewport()->mapToGlobal(at)); });
    // Selections made by the code are skipped here; RestoreSelection calls SelectionChanged once
    // at its end instead of once for each row it selects.
    connect(list_->selectionModel(), &QItemSelectionModel::selectionChanged, this, [this] {
        if (updatingList_) return;
        // A read already under way puts back this choice, not the one it began with.
        SaveSelection();
        SelectionChanged();
    });
    connect(list_->verticalScrollBar(), &QScrollBar::valueChanged, this, [this] { TellVisibleRange(); });
    connect(list_->horizontalHeader(), &QHeaderView::sectionClicked, this,
            [this](int column) { OnHeaderClicked(column); });
    // Widths dragged by the user are stored at once. Widths set by SetColumns come from the store,
    // and the flag keeps them from being written back halfway through the setting.
    connect(list_->horizontalHeader(), &QHeaderView::sectionResized, this, [this] {
        if (!updatingList_) SavePrepPrefs();
    });

    SetTimer(kRefreshTimer, kRefreshMs);
    Refresh();
}

// Calls the worker has already queued name this view as their context, so Qt drops them when the
// view is destroyed.
CClientManager::~CClientManager()
{
    // The worker goes first: nothing may post to a view being taken apart.
    controller_.reset();
}

// --- pages ---

void CClientManager::SetSubView(int subView)
{
    // The test relies on kClients being the lowest page number and kDocuments the highest. A
    // number outside that range shows the client list.
    subView_ = subView < kClients || subView > kDocuments ? kClients : subView;
    // The appointment page exists only while the practice is kept here.
    if (subView_ == kAppointments && Tax::AppServices().IsPrepOnline()) subView_ = kClients;
    Refresh();
}

std::string CClientManager::GetText() const
{
    return label_->text().toStdString();
}

// Brings the whole view into line with subView_: makes the page at its first use, shows it, and
// sets tabs, buttons, tips and label. It can be called at any time after construction, since pages
// already made are used again.
void CClientManager::Refresh()
{
    const bool documents = subView_ == kDocuments;
    if (documents && docManager_ == nullptr) {
        documentsTab_ = new QWidget(pages_);
        auto* tabLayout = new QVBoxLayout(documentsTab_);
        tabLayout->setContentsMargins(0, 0, 0, 0);
        docManager_ = new CDocManagerWnd(documentsTab_);
        // The bar's Print is the open attachment's while the tab shows.
        connect(docManager_, &CDocManagerWnd::stateChanged, this, [this] { SetButtonStates(); });
        tabLayout->addWidget(Attachments::MakeDocManagerToolbar(*docManager_, documentsTab_));
        tabLayout->addWidget(docManager_, 1);
        pages_->addWidget(documentsTab_);
    }
    // The calendar is kept on this computer: an online practice has none.
    const bool calendar = subView_ == kAppointments && !Tax::AppServices().IsPrepOnline();
    // The calendar was built when its page was made; shown again, it reads
    // the preferences and filters as they are now.
    if (calendar && appointmentsPage_ == nullptr)
        MakeAppointmentsPage();
    else if (calendar && pages_->currentWidget() != appointmentsPage_)
        apptMgr_->RefreshView();
    // The host may have no pane to give. The page then counts as missing below, and the next
    // Refresh on this page asks the host again.
    if (subView_ == kReports && reportsPane_ == nullptr) {
        reportsPane_ = ClientMgr::ClientManagerHost().MakeReportsPane(reportsPage_);
        if (reportsPane_ != nullptr) reportsPage_->layout()->addWidget(reportsPane_);
    }
    // A null page means there is nothing to show: reports without a pane, or the calendar in an
    // online practice. The page stack is hidden then and the label takes its place.
    QWidget* page = subView_ == kClients                                ? listPage_
                    : calendar                                          ? appointmentsPage_
                    : documents                                         ? documentsTab_
                    : subView_ == kReports && reportsPane_ != nullptr ? reportsPage_
                                                                        : nullptr;
    pages_->setVisible(page != nullptr);
    if (page != nullptr) pages_->setCurrentWidget(page);

    // Pages still to come name themselves.
    std::string text;
    // Without a reports pane the label reads "Professional Reports" with the notice on a second
    // line. When a page is shown the text stays empty, and an empty text hides the label.
    if (page == nullptr) text = TabName(subView_);
    if (subView_ == kReports && reportsPane_ == nullptr) text += "\nThe Professional Reports window is not available yet.";
    label_->setText(QString::fromStdString(text));
    label_->setVisible(!text.empty());

    // Left to the event loop because FocusList does nothing until the list is visible, which it
    // may not be yet at this point.
    if (subView_ == kClients) QTimer::singleShot(0, this, [this] { FocusList(); });
    tabClients_->setChecked(subView_ == kClients);
    tabReports_->setChecked(subView_ == kReports);
    tabDocuments_->setChecked(documents);
    tabAppointments_->setChecked(subView_ == kAppointments);
    tabAppointments_->setVisible(!Tax::AppServices().IsPrepOnline());
    const bool clients = subView_ == kClients;
    for (QPushButton* button : {addButton_, openButton_, editButton_, deleteButton_, searchButton_, efStatusButton_})
        button->setVisible(clients);
    proReportsButton_->setVisible(subView_ == kReports);
    printButton_->setVisible(subView_ != kAppointments);
    prefsButton_->setVisible(subView_ != kAppointments);
    printButton_->setToolTip(subView_ == kReports     ? QStringLiteral("Print Professional Reports")
                             : clients                ? QStringLiteral("Open Client Manager Print Center")
                             : documents              ? QStringLiteral("Print Open Attachment")
                                                      : QString());
    showClientsLabel_->setVisible(subView_ != kAppointments);
    // The boxes stay usable on the documents and the calendar page, which FilterChosen refreshes
    // after a choice. The reports page is not refreshed there, so its boxes are disabled.
    for (QComboBox* box : {preparerFilter_, efinFilter_, typeFilter_}) box->setEnabled(subView_ != kReports);
    SetButtonStates();
}

// Builds the calendar page once, at its first showing. The buttons go into appointmentButtons_ in
// the order of the table below, and both the connections and AppointmentButton rely on that order.
void CClientManager::MakeAppointmentsPage()
{
    appointmentsPage_ = new QWidget(pages_);
    appointmentsPage_->setObjectName(QStringLiteral("AppointmentsPage"));
    auto* buttons = new QHBoxLayout;
    struct Entry {
        const char* text;
        const char* name;
        const char* tip;
    };
    for (const Entry& entry : {Entry{"Add Appointment", "AddAppointment", "Add Appointment"},
                               Entry{"Print", "PrintCalendar", "Print Appointment Calendar"},
                               Entry{"Day", "DayView", nullptr}, Entry{"Week", "WeekView", nullptr},
                               Entry{"Month", "MonthView", nullptr}}) {
        QPushButton* button = MakeButton(appointmentsPage_, entry.text, entry.name, entry.tip);
        appointmentButtons_.push_back(button);
        buttons->addWidget(button);
    }
    // The pane's Preferences: the preparer preferences on their appointment
    // tab, after Print as on the client list's bar.
    appointmentPrefs_ = MakeButton(appointmentsPage_, "Preferences", "AppointmentPreferences", "View preferences");
    // Position 2 lies after Add at 0 and Print at 1, so Day moves on to 3 in the row. The vector
    // is not touched: Day keeps index 2 there.
    buttons->insertWidget(2, appointmentPrefs_);
    buttons->addStretch(1);
    apptMgr_ = new ApptMgrWnd(appointmentsPage_);
    auto* layout = new QVBoxLayout(appointmentsPage_);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addLayout(buttons);
    layout->addWidget(apptMgr_, 1);
    pages_->addWidget(appointmentsPage_);
    // With the calendar as the context object, these connections end when it is destroyed, and a
    // late click cannot call into it.
    connect(appointmentButtons_[0], &QPushButton::clicked, apptMgr_, [this] { apptMgr_->OnAddAppt(); });
    connect(appointmentButtons_[1], &QPushButton::clicked, apptMgr_, [this] { apptMgr_->PrintCalendar(); });
    // The views count from 1 but their buttons start at index 2: view 1 is Day at index 2, view 3
    // is Month at index 4.
    for (int view = 1; view <= 3; ++view)
        connect(appointmentButtons_[static_cast<std::size_t>(view + 1)], &QPushButton::clicked, apptMgr_,
                [this, view] { apptMgr_->ShowView(view); });
    connect(appointmentPrefs_, &QPushButton::clicked, this,
            [this] { OnPreparerPreferences(kAppointmentPrefsTab, 0); });
}

// Returns null for an index out of range, and for every index before the calendar page is made, as
// the vector is empty until then. The Preferences button is not among them.
QPushButton* CClientManager::AppointmentButton(int index) const
{
    return index >= 0 && index < static_cast<int>(appointmentButtons_.size())
               ? appointmentButtons_[static_cast<std::size_t>(index)]
               : nullptr;
}

// A hidden calendar needs no refresh now, since Refresh has it read again when its page is next
// shown.
platform::ui::LRESULT CClientManager::OnRefreshAppointments(platform::ui::WPARAM, platform::ui::LPARAM)
{
    if (subView_ == kAppointments && apptMgr_ != nullptr) apptMgr_->RefreshView();
    return 0;
}

// The page the user chose is the one the next start shows.
void CClientManager::OnTab(int page)
{
    // Both messages are mapped to OnSelectTab, so subView_ has been settled by SetSubView before
    // the lines below use it.
    SendMessage(WindowMessage::ShowClientTab, static_cast<WPARAM>(page));
    SendMessage(WindowMessage::ClientManagerTab, static_cast<WPARAM>(page));
    // The page stored is the one shown, not the one asked for: the calendar asked for in an online
    // practice is stored as the client list.
    Tax::AppServices().WriteProfileInt("CLIENTMGR", "LASTPREPCMTAB", subView_);
    if (page != kReports) FillFilters();
    if (controller_) controller_->reload(false);
}

// --- the controller and the row protocol ---

void CClientManager::EnsureController()
{
    // Made once and then kept. The callbacks are set before this returns, so they are in place for
    // the caller's first reload.
    if (controller_) return;
    controller_ = std::make_unique<ClientMgr::ClientListController>(ClientMgr::ClientManagerHost().ListSources());
    // The callbacks run on the worker: they only post to the view.
    controller_->setBeforeReloadCallback([this] { SaveSelection(); });
    // The status is captured by value because the queued call may run after the callback has
    // returned. Status, count and rows take the same route to the same object, so they arrive in
    // the order they were posted.
    controller_->setStatusCallback([this](const ListStatus& status) {
        QMetaObject::invokeMethod(this, [this, status] { OnStatus(status); }, Qt::QueuedConnection);
    });
    controller_->setCountCallback([this](int count) {
        QMetaObject::invokeMethod(this, [this, count] { OnCount(count); }, Qt::QueuedConnection);
    });
    controller_->setRowsCallback([this](const std::vector<RowTexts>& rows) {
        QMetaObject::invokeMethod(this, [this, rows] { OnRows(rows); }, Qt::QueuedConnection);
    });
}

// The first call sets the columns and puts the reading off until after the first paint; later
// calls only refresh the page and reload. Until the put-off part has run there is no controller.
void CClientManager::OnInitialUpdate()
{
    Refresh();
    if (initialized_) {
        if (controller_) controller_->reload(true);
        return;
    }
    initialized_ = true;
    SetColumns();
    // The list's worker and the filters read the practice's files, which a
    // start may have to create: after the window's first picture.
    QPointer<CClientManager> self(this);
    ClientMgr::ClientManagerHost().AfterFirstPaint([self] {
        // The view may be gone by the time the host calls back; the guarded pointer is null then
        // and nothing is done.
        if (!self) return;
        // A local practice's files get the copies a damaged file is
        // restored from, once per start of the view.
        if (!Tax::AppServices().IsPrepOnline()) Tax::BackupPrepDataFiles();
        self->EnsureController();
        Tax::ClientMgrPrefsRec prefs;
        ReadPrefs(prefs, 1, "CClientManager::OnInitialUpdate");
        // Sorting options and filters reach the controller before the first reload, so the first
        // list read already has the user's order and choice. FillFilters passes the filters on
        // through ShowFilterState.
        self->controller_->applyPreferences(prefs);
        self->FillFilters();
        self->controller_->reload(true);
    });
}

// Follows a save or a change made elsewhere. Hints other than 4, 8 and 64 are ignored, and 64 also
// applies the stored preferences and columns anew. A hidden view does nothing here, because
// showEvent reloads the list when it is shown again.
void CClientManager::OnUpdate(View* sender, std::intptr_t hint)
{
    View::OnUpdate(sender, hint);
    if (!controller_ || !isVisible()) return;
    // A batch command's saves: the command reads the list once at its end.
    if (Tax::ClientManagerRuns::ViewIgnoresUpdates()) return;
    if (hint != kHintSaved && hint != kHintChanged && hint != kHintPreferences) return;
    SavePrepPrefs();
    FillFilters();
    if (hint == kHintPreferences) {
        Tax::ClientMgrPrefsRec prefs;
        if (ReadPrefs(prefs, 2, "CClientManager::OnUpdate")) controller_->applyPreferences(prefs);
        SetColumns();
    }
    controller_->reload(hint == kHintPreferences);
    SetButtonStates();
    if (subView_ == kDocuments && docManager_ != nullptr) docManager_->RefreshClients();
    if (subView_ == kAppointments && apptMgr_ != nullptr) apptMgr_->RefreshView();
}

void CClientManager::showEvent(QShowEvent* event)
{
    View::showEvent(event);
    // Shown again after another view: what changed meanwhile is read.
    if (controller_) controller_->reload(false);
    // The keyboard is on the list, once the switch to this view is done.
    QTimer::singleShot(0, this, [this] { FocusList(); });
}

void CClientManager::FocusList()
{
    // This runs from a queued timer, so the user may have changed the page or left the view since
    // it was asked for; both are tested again.
    if (subView_ == kClients && isVisible() && list_->isVisible()) list_->setFocus(Qt::OtherFocusReason);
}

void CClientManager::resizeEvent(QResizeEvent* event)
{
    View::resizeEvent(event);
    // A taller window uncovers rows the controller has not yet been told are visible.
    TellVisibleRange();
}

void CClientManager::OnTimer(unsigned int timerId)
{
    if (timerId != kRefreshTimer) {
        View::OnTimer(timerId);
        return;
    }
    // The preference is read at every tick, so switching the automatic refresh on or off takes
    // effect without restarting the timer.
    Tax::ClientMgrPrefsRec prefs;
    ReadPrefs(prefs, 1, "CClientManager::OnTimer");
    if (prefs.ClientMgrAutoRefresh != 0 && controller_) controller_->reload(false);
}

void CClientManager::OnStatus(const ListStatus& status)
{
    // In every state but Ok the rows on screen are still those of the last good read, and OnCount
    // uses this flag to leave them alone when the count has not changed.
    listKept_ = status.state != ListState::Ok;
    failure_->setVisible(status.state == ListState::Failed);
    failure_->setText(status.state == ListState::Failed ? QString::fromStdString(status.text) : QString());
    if (status.state == ListState::Held) {
        // Another workstation holds the list: the user decides whether to
        // wait for it, and the worker reads again.
        std::string question = Tax::DataFileSession::kLockedQuestion;
        const std::string path = Tax::ClientListDataLocal().listFilePath();
        // Only the first "%s" gives way to the path of the list file; a text without one is shown
        // unchanged.
        if (const auto at = question.find("%s"); at != std::string::npos) question.replace(at, 2, path);
        if (platform::MessageBox(question, Tax::DataFileSession::kCaption,
                                 platform::MB_YESNO | platform::MB_ICONEXCLAMATION) == platform::IDYES)
            controller_->reload(false);
    } else if (status.state == ListState::Ok && !status.text.empty()) {
        platform::MessageBox(status.text, Tax::DataFileSession::kCaption, platform::MB_OK);
    } else if (status.state == ListState::SignInNeeded) {
        if (ClientMgr::ClientManagerHost().SignIn()) {
            controller_->reload(false);
        } else {
            // The lines at the top hid and emptied the label because this state is not Failed, so
            // it has to be filled and shown again here.
            failure_->setText(QString::fromUtf8(kNotSignedInText));
            failure_->show();
        }
    }
}

void CClientManager::OnCount(int count)
{
    // The worker kept the order it had: the rows shown stay, texts and all
    // (a count blanks them until the worker sends them again).
    if (listKept_ && count == model_->rowCount()) return;
    updatingList_ = true;
    model_->setCount(count);
    updatingList_ = false;
    // Comes after setCount because it selects by row number in the new list. The rows may stand
    // for other clients than before, so the selection is found again by key.
    RestoreSelection();
    panel_->SetCount(count);
    // Forced, because the record behind an unchanged key may have been edited since the panel read
    // it.
    RefreshPanel(true);
}

void CClientManager::OnRows(const std::vector<RowTexts>& rows)
{
    updatingList_ = true;
    model_->setRows(rows);
    updatingList_ = false;
}

// Keeps client keys and not row numbers: a reload can sort, add or drop rows, and a number would
// then point to another client.
void CClientManager::SaveSelection()
{
    savedSelection_ = GetSelectedClientKeys();
}

void CClientManager::RestoreSelection()
{
    updatingList_ = true;
    list_->clearSelection();
    int first = -1;
    for (const std::string& key : savedSelection_) {
        // A client that has been deleted or filtered out has no row any more and is passed over;
        // the others are still selected.
        const int row = controller_ ? controller_->findRow(key) : -1;
        if (row < 0) continue;
        list_->selectionModel()->select(model_->index(row, 0),
                                        QItemSelectionModel::Select | QItemSelectionModel::Rows);
        // Keeps the topmost of the restored rows: for keys found at rows 7, 3 and 5 it ends as 3,
        // whatever order the keys were saved in.
        if (first < 0 || row < first) first = row;
    }
    updatingList_ = false;
    if (model_->rowCount() > 0) {
        const int shown = first < 0 ? 0 : first;
        // NoUpdate moves the keyboard's row without selecting it. When no saved client was found,
        // row 0 becomes current but the selection stays empty, so the commands that need one stay
        // disabled.
        list_->selectionModel()->setCurrentIndex(model_->index(shown, 0), QItemSelectionModel::NoUpdate);
        list_->scrollTo(model_->index(shown, 0));
    }
    TellVisibleRange();
    // Called by hand because the selection signal was ignored while updatingList_ was set; panel,
    // buttons and selected_ would otherwise stay as they were.
    SelectionChanged();
}

// Tells the controller which rows are on screen, so every path that scrolls, resizes or refills
// the list ends here.
void CClientManager::TellVisibleRange()
{
    if (!controller_) return;
    // rowAt gives -1 when there is no row at the top, as in an empty list, and the range then
    // starts at 0.
    const int top = std::max(0, list_->rowAt(0));
    // The lower limit of 1 keeps the division below from dividing by zero.
    const int rowHeight = std::max(1, list_->verticalHeader()->defaultSectionSize());
    const int page = list_->viewport()->height() / rowHeight;
    // With row 30 at the top, a height of 410 and rows of 20, page is 20 and the range is 30 to
    // 51. The extra row covers the one cut off at the bottom edge.
    controller_->setVisibleRange(top, top + page + 1);
}

std::vector<std::string> CClientManager::GetSelectedClientKeys() const
{
    std::vector<int> rows;
    for (const QModelIndex& index : list_->selectionModel()->selectedRows()) rows.push_back(index.row());
    // selectedRows promises no order from top to bottom. Callers take the first key as the topmost
    // selected client, so the rows are sorted before their keys are read.
    std::sort(rows.begin(), rows.end());
    std::vector<std::string> keys;
    // A key can be empty, which callers that use one on its own have to check. Before the
    // controller exists the keys come from the model.
    for (int row : rows) keys.push_back(controller_ ? controller_->getRowKey(row) : model_->keyAt(row));
    return keys;
}

// Rebuilds selected_, the list that check-out and check-in work on, from the keys alone, so a
// click needs no read of the store for it. Rows without a key are left out, and selected_ may
// therefore be shorter than the selection.
void CClientManager::SelectionChanged()
{
    std::vector<Tax::PracticeClient> clients;
    for (const std::string& key : GetSelectedClientKeys()) {
        if (key.empty()) continue;
        Tax::PracticeClient client;
        client.returnPath = key;
        client.fileTitle = Tax::FileTitleOf(key);
        client.clientId = Tax::ClientIdFromFileName(key);
        client.checkedOutToMe = controller_ && controller_->isCheckedOutToMe(key);
        clients.push_back(std::move(client));
    }
    selected_ = std::move(clients);
    RefreshPanel(false);
    SetButtonStates();
}

// --- columns and sorting ---

void CClientManager::SetColumns()
{
    Tax::ClientMgrPrefsRec prefs;
    ReadPrefs(prefs, 2, "CClientManager::SetColumns");
    firstNameFirst_ = prefs.ClientMgrFirstNameFirst != 0;
    updatingList_ = true;
    model_->setColumns(prefs.PrepPrefsClientMgrColumns);
    // Read back from the model and not from the record, so that each index matches the column the
    // table really shows.
    const auto& columns = model_->columns();
    for (std::size_t i = 0; i < columns.size(); ++i)
        if (columns[i].Width > 0) list_->setColumnWidth(static_cast<int>(i), columns[i].Width);
    // One entry more than there are columns: 8 columns give the entries 0 to 8. A stored sort
    // column of 8 is remembered in the last one but gets no mark in the header, since no such
    // column is shown. Directions remembered from earlier clicks are cleared.
    sortDirections_.assign(columns.size() + 1, 0);
    if (prefs.SortColumn >= 0 && prefs.SortColumn < static_cast<int>(sortDirections_.size()))
        sortDirections_[static_cast<std::size_t>(prefs.SortColumn)] = prefs.SortAscending != 0 ? 1 : 0;
    if (prefs.SortColumn >= 0 && prefs.SortColumn < static_cast<int>(columns.size()))
        list_->horizontalHeader()->setSortIndicator(prefs.SortColumn, prefs.SortAscending != 0 ? Qt::AscendingOrder
                                                                                               : Qt::DescendingOrder);
    updatingList_ = false;
    // The search dialog was given the column names when it was opened; after a change of columns
    // it needs the new ones together with the controller.
    if (searchDialog_ != nullptr) searchDialog_->SetList(controller_.get(), [&] {
            std::vector<std::string> names;
            for (const auto& column : columns) names.push_back(column.Name);
            return names;
        }());
}

// Stores the shown columns with their present widths and leaves the other preferences as they were
// read.
void CClientManager::SavePrepPrefs()
{
    Tax::ClientMgrPrefsRec prefs;
    // Without a readable record nothing is written, since saving an empty one would replace the
    // user's other preferences.
    if (!ReadPrefs(prefs, 2, "CClientManager::SavePrepPrefs")) return;
    prefs.PrepPrefsClientMgrColumns.clear();
    const auto& columns = model_->columns();
    for (std::size_t i = 0; i < columns.size(); ++i) {
        Tax::ClientMgrColumnRec column;
        // The list was emptied above and grows with each pass, so the order counts 1, 2, 3 from
        // left to right.
        column.ColumnOrder = static_cast<int>(prefs.PrepPrefsClientMgrColumns.size()) + 1;
        // A column's name keeps at most 29 characters in the preferences.
        column.Name = columns[i].Name.substr(0, 29);
        column.Width = list_->columnWidth(static_cast<int>(i));
        prefs.PrepPrefsClientMgrColumns.push_back(column);
    }
    WritePrefs(prefs, "CClientManager::SavePrepPrefs");
}

void CClientManager::OnHeaderClicked(int column)
{
    Tax::ClientMgrPrefsRec prefs;
    if (!controller_ || !ReadPrefs(prefs, 2, "CClientManager::OnColumnclickList2")) return;
    // The extra entry at the end lets through an index equal to the number of columns; the name
    // lookup below tests for that case again.
    if (column < 0 || column >= static_cast<int>(sortDirections_.size())) return;
    // Each column remembers its own direction. Sort by column 2, then by column 4, then click
    // column 2 again, and it turns to descending instead of starting over. SetColumns clears this
    // memory.
    int& direction = sortDirections_[static_cast<std::size_t>(column)];
    prefs.SortColumn = column;
    // Works from the old direction, which is flipped only further down: 0 becomes an ascending
    // sort and is then remembered as 1, and the next click turns 1 into a descending sort.
    prefs.SortAscending = direction == 1 ? 0 : 1;
    if (column < static_cast<int>(model_->columns().size()))
        controller_->setSortColumn(model_->columns()[static_cast<std::size_t>(column)].Name);
    controller_->setSortAscending(prefs.SortAscending != 0);
    controller_->reload(false);
    direction = direction == 1 ? 0 : 1;
    list_->horizontalHeader()->setSortIndicator(column, prefs.SortAscending != 0 ? Qt::AscendingOrder
                                                                                : Qt::DescendingOrder);
    WritePrefs(prefs, "CClientManager::OnColumnclickList2");
}

// --- filters ---

void CClientManager::FillFilters()
{
    std::vector<Tax::PreparerRec> preparers;
    // The master lists are opened only where they exist; otherwise the filters are made without
    // any preparers.
    std::unique_ptr<Tax::MasterDataMan> master = ClientMgr::PracticeMasterListsExist()
                                                     ? Tax::CreateMasterDataMan(1, "CClientManager::FillPrepList", false)
                                                     : nullptr;
    const bool read = master && master->GetPreparerList(preparers);
    int currentPrepKey = -1;
    if (master) master->GetCurrentPrepKey(currentPrepKey);
    // A null list tells MakeFilterEntries that the preparers could not be read, which differs from
    // a list that was read and is empty.
    filterEntries_ = ClientMgr::MakeFilterEntries(read ? &preparers : nullptr, {1, 2, 3, 4, 5, 6});

    updatingList_ = true;
    preparerFilter_->clear();
    for (const auto& [text, id] : filterEntries_.preparers) preparerFilter_->addItem(QString::fromStdString(text), id);
    efinFilter_->clear();
    for (const std::string& efin : filterEntries_.efins) efinFilter_->addItem(QString::fromStdString(efin));
    typeFilter_->clear();
    for (const std::string& type : filterEntries_.returnTypes) typeFilter_->addItem(QString::fromStdString(type));
    updatingList_ = false;

    // Boxes, preferences and controller brought into line; a fallback is
    // stored so the next start shows what this one does.
    Tax::ClientMgrPrefsRec prefs;
    ReadPrefs(prefs, 2, "CClientManager::SetPrepList");
    // Fits the stored choices to the entries that exist now. The current preparer's key is passed
    // along and stays -1 when it could not be learned.
    filterState_ = ClientMgr::SettleFilters(filterEntries_, prefs, currentPrepKey);
    Tax::ClientMgrPrefsRec settled = prefs;
    ClientMgr::StoreFilters(filterState_, settled);
    // Written only when settling changed something. This method runs at tab changes and updates
    // too, and most of those need no save.
    if (!(settled == prefs)) WritePrefs(settled, "CClientManager::SetPrepList");
    ShowFilterState();
}

// Shows filterState_ in the boxes and hands the same values to the controller. It asks for no
// reload: the caller does that once its own changes are complete. Without a controller only the
// boxes are set, and FillFilters calls this again when the controller has been made.
void CClientManager::ShowFilterState()
{
    updatingList_ = true;
    preparerFilter_->setCurrentIndex(filterState_.preparerIndex);
    efinFilter_->setCurrentIndex(filterState_.efinIndex);
    typeFilter_->setCurrentIndex(filterState_.typeIndex);
    updatingList_ = false;
    if (!controller_) return;
    controller_->setPreparerFilter(filterState_.preparerId);
    controller_->setEfinFilter(filterState_.efin);
    controller_->setReturnTypeFilter(Tax::ReturnTypeFromName(filterState_.returnType.c_str()));
}

void CClientManager::FilterChosen(int box, int index)
{
    Tax::ClientMgrPrefsRec prefs;
    ReadPrefs(prefs, 2, "CClientManager::OnChangeSelectedFilter");
    // The previous state goes in as well as the index, and the whole state is replaced, so one
    // choice can also move the other boxes.
    filterState_ = box == 0   ? ClientMgr::ChoosePreparer(filterEntries_, filterState_, index, prefs)
                   : box == 1 ? ClientMgr::ChooseEfin(filterEntries_, filterState_, index, prefs)
                              : ClientMgr::ChooseReturnType(filterEntries_, filterState_, index, prefs);
    // Saved before anything is refreshed, because the calendar reads the stored filters when it is
    // told to refresh.
    WritePrefs(prefs, "CClientManager::OnChangeSelectedFilter");
    ShowFilterState();
    if (controller_) controller_->reload(false);
    if (subView_ == kDocuments && docManager_ != nullptr) docManager_->RefreshClients();
    if (subView_ == kAppointments && apptMgr_ != nullptr) apptMgr_->RefreshView();
}

// --- buttons, panel ---

void CClientManager::SetButtonStates()
{
    // Depends on the selected rows alone. Search needs rows in the list but no selection, so it is
    // set from the row count.
    const bool selection = !GetSelectedClientKeys().empty();
    addButton_->setEnabled(true);
    openButton_->setEnabled(selection);
    editButton_->setEnabled(selection);
    efStatusButton_->setEnabled(selection);
    deleteButton_->setEnabled(selection);
    searchButton_->setEnabled(model_->rowCount() > 0);
    // On the documents page Print waits for an attachment that can be printed; the document
    // window's stateChanged signal brings the call here when that changes. On the other pages it
    // stays enabled.
    printButton_->setEnabled(subView_ != kDocuments || (docManager_ != nullptr && docManager_->CanAddOrPrint()));
}

// The panel follows the selection: a read of the service that a click makes
// never opens the sign-in, which would take the click's own second half (a
// double click's open) and drop the user's command. A refused session is
// signed in by the next command instead.
std::unique_ptr<Tax::ClientListData> CClientManager::PanelStore()
{
    static constexpr const char* kCaller = "CClientManager::SetClientPreviewInfo";
    // Without a session, and in a local practice, the usual store is used. The caller still has to
    // test the result for null.
    if (Tax::AppServices().IsPrepOnline())
        if (PrepApiClient* session = Tax::PracticeApiClient())
            return std::make_unique<Tax::ClientListDataRemote>(*session, "2016", kCaller, false);
    return Tax::CreateClientListData(kCaller);
}

// Shows the topmost selected client in the panel. The last record read is kept with its key, so
// selecting the same client again costs no read unless force is set. When the preference hides the
// panel, the method returns before it reads any client.
void CClientManager::RefreshPanel(bool force)
{
    Tax::ClientMgrPrefsRec prefs;
    ReadPrefs(prefs, 1, "CClientManager::ClientMgrPreviewEnabled");
    const bool wanted = prefs.ClientMgrPreview != 0;
    panel_->setVisible(wanted);
    if (!wanted) return;
    panel_->SetCount(model_->rowCount());
    const std::vector<std::string> keys = GetSelectedClientKeys();
    const std::string key = keys.empty() ? std::string() : keys.front();
    if (key.empty()) {
        panel_->ShowClient(nullptr, firstNameFirst_);
        return;
    }
    if (key != previewKey_ || force) {
        std::unique_ptr<Tax::ClientListData> store = PanelStore();
        Tax::ClientRec client;
        // A record that cannot be read leaves the panel as it was.
        if (store && store->accessSingleClient(key, client)) {
            // Record and key change together and only after a good read, so the key always names
            // the client whose record is kept.
            previewClient_ = client;
            previewKey_ = key;
        }
    }
    // After a failed read of another client the keys differ and the panel gets null, so it never
    // shows one client's data for another. After a failed forced read of the same client the
    // earlier record is shown again.
    panel_->ShowClient(previewKey_ == key ? &previewClient_ : nullptr, firstNameFirst_);
}

void CClientManager::Tell(const std::string& text) const
{
    Application* app = Application::Instance();
    platform::MessageBox(text, app != nullptr ? app->GetAppName() : std::string(),
                         platform::MB_OK | platform::MB_ICONINFORMATION);
}

// --- commands ---

const MessageMap& CClientManager::GetMessageMap() const
{
    // Built at the first call and shared by all views of this class, with the base view's map
    // behind it. Both tab messages lead to OnSelectTab, and both delete commands lead to
    // OnCommandDelete, though each has its own rule for being enabled.
    static const MessageMap map =
        MessageMapBuilder<CClientManager>(View::GetMessageMap())
            .ON_MESSAGE(WindowMessage::AddClient, &CClientManager::OnAddClient)
            .ON_MESSAGE(WindowMessage::OpenClient, &CClientManager::OnOpenClient)
            .ON_MESSAGE(WindowMessage::ImportClients, &CClientManager::OnImportClients)
            .ON_MESSAGE(WindowMessage::ImportPdfData, &CClientManager::OnImportPdfData)
            .ON_MESSAGE(WindowMessage::ClientManagerTab, &CClientManager::OnSelectTab)
            .ON_MESSAGE(WindowMessage::ShowClientTab, &CClientManager::OnSelectTab)
            .ON_MESSAGE(WindowMessage::MasterData, &CClientManager::OnMasterData)
            .ON_MESSAGE(WindowMessage::RefreshAppointments, &CClientManager::OnRefreshAppointments)
            .ON_MESSAGE(WindowMessage::PreparerPreferences, &CClientManager::OnPreparerPreferences)
            .ON_MESSAGE(WindowMessage::UpdateSummary, &CClientManager::OnUpdateSummary)
            .ON_MESSAGE(WindowMessage::ClientListReport, &CClientManager::OnClientListReport)
            .ON_COMMAND(Cmd::AddClient, &CClientManager::OnCommandAdd)
            .ON_COMMAND(Cmd::OpenClient, &CClientManager::OnCommandOpen)
            .ON_UPDATE_COMMAND_UI(Cmd::OpenClient, &CClientManager::OnUpdateNeedsSelection)
            .ON_COMMAND(Cmd::EditClient, &CClientManager::OnCommandEdit)
            .ON_UPDATE_COMMAND_UI(Cmd::EditClient, &CClientManager::OnUpdateNeedsSelection)
            .ON_COMMAND(Cmd::DeleteClient, &CClientManager::OnCommandDelete)
            .ON_UPDATE_COMMAND_UI(Cmd::DeleteClient, &CClientManager::OnUpdateNeedsSelection)
            .ON_COMMAND(kDeleteClientReturn, &CClientManager::OnCommandDelete)
            .ON_UPDATE_COMMAND_UI(kDeleteClientReturn, &CClientManager::OnUpdateDeleteReturn)
            .ON_COMMAND(Cmd::CheckOutReturns, &CClientManager::OnCheckOutReturns)
            .ON_UPDATE_COMMAND_UI(Cmd::CheckOutReturns, &CClientManager::OnUpdateNeedsSelection)
            .ON_COMMAND(Cmd::CheckInReturns, &CClientManager::OnCheckInReturns)
            .ON_UPDATE_COMMAND_UI(Cmd::CheckInReturns, &CClientManager::OnUpdateCheckIn)
            .ON_COMMAND(Cmd::Preferences, &CClientManager::OnCommandPreferences)
            .ON_COMMAND(Cmd::Print, &CClientManager::OnCommandPrint)
            .ON_COMMAND(Cmd::Rebuild, &CClientManager::OnCommandRebuild)
            .ON_COMMAND(kEfileStatusPage, &CClientManager::OnClientEfStatus)
            .ON_COMMAND(Cmd::PrepNews, &CClientManager::OnPrepNews)
            .ON_COMMAND(kProReports, &CClientManager::OnProReports)
            .ON_COMMAND(kToggleClientLogs, &CClientManager::OnToggleClientLogs)
            .ON_COMMAND(kPracticeMigration, &CClientManager::OnPracticeMigration)
            .ON_COMMAND_EX(ProgramCommand::HelpSearch, &CClientManager::OnHelpSearch)
            .ON_COMMAND(ProgramCommand::ClientManager, [](CClientManager& view) { view.OnTab(kClients); })
            .ON_COMMAND(ProgramCommand::ProfessionalReports, [](CClientManager& view) { view.OnTab(kReports); })
            .ON_COMMAND(ProgramCommand::DocumentManager, [](CClientManager& view) { view.OnTab(kDocuments); })
            .Build();
    return map;
}

// File > New and Open from the main frame: the Add Client dialog with its
// option preselected where the program asks what to add.
LRESULT CClientManager::OnAddClient(WPARAM, LPARAM)
{
    ClientMgr::IClientManagerHost& host = ClientMgr::ClientManagerHost();
    if (host.AsksWhatToAdd())
        AddNewClient(ClientEdit::kOptionNewClient);
    else
        host.AddClient();
    return 1;
}

LRESULT CClientManager::OnOpenClient(WPARAM, LPARAM)
{
    ClientMgr::IClientManagerHost& host = ClientMgr::ClientManagerHost();
    if (host.AsksWhatToAdd())
        AddNewClient(ClientEdit::kOptionOpenExisting);
    else
        host.OpenReturnFile();
    return 1;
}

// The page names the frame's title, so the frame is re-titled.
LRESULT CClientManager::OnSelectTab(WPARAM wParam, LPARAM)
{
    // The page is settled before the frame is asked for its title, which would otherwise still
    // name the page just left.
    SetSubView(static_cast<int>(wParam));
    if (searchDialog_ != nullptr) searchDialog_->Restart();
    if (FrameWindow* frame = GetParentFrame()) {
        frame->RecalcLayout(true);
        frame->OnUpdateFrameTitle(true);
    }
    update();
    return 1;
}

LRESULT CClientManager::OnMasterData(WPARAM wParam, LPARAM lParam)
{
    masterKind_ = wParam != 0 ? 1 : 0;
    masterPage_ = static_cast<int>(lParam);
    ClientMgr::IClientManagerHost& host = ClientMgr::ClientManagerHost();
    const bool shown = masterKind_ == 1 ? host.OpenMasterForms(masterPage_) : host.OpenMasterInformation(masterPage_);
    // The view's own update is run by hand with the hint of a change, so the filters, which are
    // built from the master preparer list, and the client list are read again. When the host
    // reports that nothing was shown, this is skipped.
    if (shown) OnUpdate(nullptr, kHintChanged);
    return 1;
}

LRESULT CClientManager::OnClientListReport(WPARAM, LPARAM)
{
    DoReport();
    return 0;
}

LRESULT CClientManager::OnUpdateSummary(WPARAM, LPARAM)
{
    if (!ClientMgr::ClientManagerHost().RunUpdateSummary()) Tell(ClientMgr::kUpdateSummaryMissingText);
    return 1;
}

// Also called directly by the Preferences buttons. wParam picks the tab to open: 0 from the client
// list's bar, 1 from the calendar.
LRESULT CClientManager::OnPreparerPreferences(WPARAM wParam, LPARAM)
{
    // The widths on screen are stored before the dialog opens, because SetColumns afterwards
    // replaces them with what the store holds.
    SavePrepPrefs();
    if (!ClientMgr::ClientManagerHost().OpenPreparerPreferences(static_cast<int>(wParam))) return 1;
    // The calendar's colours, start time and reminders are preferences too.
    if (subView_ == kAppointments && apptMgr_ != nullptr) apptMgr_->RefreshView();
    if (!controller_) return 1;
    // The stored columns, sort and options replace the view's.
    Tax::ClientMgrPrefsRec prefs;
    if (ReadPrefs(prefs, 2, "CClientManager::OnPreparerPreferences")) controller_->applyPreferences(prefs);
    SetColumns();
    FillFilters();
    // Comes last, so that the one reload already uses the new options, columns and filters.
    controller_->reload(true);
    SetButtonStates();
    return 1;
}

void CClientManager::OnCommandAdd()
{
    AddNewClient(ClientEdit::kOptionNewClient);
}

// Add Client asks what to add; a return type goes to the host, which runs
// the client information editor and makes the new return.
void CClientManager::AddNewClient(int mode)
{
    // Collects which of the return types 1 to 6 have their federal module installed, so that the
    // dialog knows what it can offer.
    std::vector<int> installed;
    for (int type = 1; type <= 6; ++type)
        if (ModuleDesktop::IsCalcModuleInstalled("FED", type)) installed.push_back(type);
    Tax::ClientMgrPrefsRec prefs;
    ReadPrefs(prefs, 1, "CAddClientDlg::OnInitDialog");
    ClientEdit::CAddClientDlg dialog(installed, prefs.SelectedType, Tax::AppServices().IsPrepOnline(), this);
    dialog.initialChoice = mode;
    const int code = dialog.DoModal();
    ClientMgr::IClientManagerHost& host = ClientMgr::ClientManagerHost();
    switch (code) {
    case ClientEdit::kAddImportClients: OnImportClients(0, 0); return;
    case ClientEdit::kAddImportPdf: OnImportPdfData(0, 0); return;
    case ClientEdit::kAddOpenExisting:
        if (Tax::PreparerData().CheckPrepUserRight(kRightOpenReturn, true)) host.OpenReturnFile();
        return;
    default: break;
    }
    // A code that stands for no return type gives 0, and then nothing is added.
    if (const int type = ClientEdit::ReturnTypeOfAddCode(code); type != 0) {
        host.ReviewMasterForms();
        host.AddClientOfType(type);
    }
}

void CClientManager::OnCommandOpen()
{
    const std::vector<std::string> keys = GetSelectedClientKeys();
    // With several rows selected the topmost one is opened. A row whose key is empty opens
    // nothing.
    if (keys.empty() || keys.front().empty()) return;
    if (!Tax::PreparerData().CheckPrepUserRight(kRightOpenReturn, true)) return;
    ClientMgr::ClientManagerHost().OpenClient(keys.front());
}

void CClientManager::OnCommandEdit()
{
    if (!Tax::PreparerData().CheckPrepUserRight(kRightOpenReturn, true)) return;
    const std::vector<std::string> keys = GetSelectedClientKeys();
    if (keys.empty()) return;
    // The list is read again only when the host reports that the edit went through.
    if (ClientMgr::ClientManagerHost().EditClients(keys) && controller_) controller_->reload(true);
}

// Nothing is removed unless every selected client may go; a return file goes
// only with one local client, when the user says so and the file is the
// client data folder's.
void CClientManager::OnCommandDelete()
{
    if (!Tax::PreparerData().CheckPrepUserRight(kRightDeleteReturn, true)) return;
    const std::vector<std::string> keys = GetSelectedClientKeys();
    if (keys.empty()) return;
    ClientEdit::PracticeClientStore store("CClientManager::OnDelete");
    // Checked for all selected clients before any question is asked, so a refusal leaves the whole
    // selection in place and the user has not confirmed in vain.
    if (const auto refusal = ClientEdit::CheckDeletable(store, keys)) {
        Application* app = Application::Instance();
        platform::MessageBox(refusal->text, app != nullptr ? app->GetAppName() : std::string(),
                             platform::MB_OK | (refusal->warning ? platform::MB_ICONWARNING : platform::MB_ICONINFORMATION));
        return;
    }
    // The command can also arrive from a menu while another page is shown; nothing is deleted
    // then.
    if (subView_ != kClients) return;
    Application* app = Application::Instance();
    const std::string title = app != nullptr ? app->GetAppName() : std::string();
    // The second button is the default, which is No in both questions below.
    const unsigned int style = platform::MB_ICONQUESTION | platform::MB_DEFBUTTON2;
    bool deleteFile = false;
    // deleteFile stays false on this path, so with several clients or an online practice the
    // return files are kept.
    if (keys.size() > 1 || Tax::AppServices().IsPrepOnline()) {
        const char* text = keys.size() > 1 ? ClientEdit::kSeveralText : ClientEdit::kOneOnlineText;
        if (platform::MessageBox(text, title, platform::MB_YESNO | style) != platform::IDYES) return;
    } else {
        // Yes removes the client and its return file, No removes the client and keeps the file,
        // and Cancel stops. Enter therefore takes the middle way, as No is the default button.
        const int answer = platform::MessageBox(ClientEdit::OneLocalPromptText(keys.front()), title,
                                                platform::MB_YESNOCANCEL | style);
        if (answer != platform::IDYES && answer != platform::IDNO) return;
        deleteFile = answer == platform::IDYES;
    }
    std::string folder;
    Misc::GetClientDataPath(folder);
    for (const std::string& key : keys) {
        // The folder goes along so that a file outside it can be refused. A refusal is told for
        // that client, and the loop goes on with the next.
        const ClientEdit::RemoveOutcome outcome = ClientEdit::RemoveClientByFileName(store, key, true, deleteFile, folder);
        if (outcome.fileRefused)
            platform::MessageBox(ClientEdit::FileKeptText(key), title, platform::MB_OK | platform::MB_ICONWARNING);
    }
    if (controller_) controller_->reload(false);
}

void CClientManager::OnUpdateDeleteReturn(CmdUI& ui)
{
    const std::vector<std::string> keys = GetSelectedClientKeys();
    const std::string open = ClientMgr::ClientManagerHost().OpenReturnPath();
    // Disabled on the other pages, without a selection, and while the topmost selected client is
    // the return that is open now. The paths are compared without regard to case.
    ui.Enable(!keys.empty() && subView_ == kClients && !StrEqualNoCase(keys.front(), open));
}

// Print by page: the print center for the client list, the page shown on
// Professional Reports, the attachment shown on Document Manager; nothing
// on the calendar's page (its own Print prints it).
void CClientManager::OnCommandPrint()
{
    ClientMgr::IClientManagerHost& host = ClientMgr::ClientManagerHost();
    switch (subView_) {
    case kClients:
        if (!host.ShowPrintCenter()) Tell(ClientMgr::kPrintCenterMissingText);
        return;
    case kReports:
        if (!host.PrintReportsPane(reportsPane_)) Tell(ClientMgr::kPrintReportsMissingText);
        return;
    case kDocuments:
        if (docManager_ != nullptr) docManager_->PrintAttachment();
        return;
    default: return;
    }
}

void CClientManager::DoReport()
{
    if (!controller_) {
        Tell(ClientMgr::kClientReportMissingText);
        return;
    }
    // The list as shown: every row's texts come from the worker, then the
    // page is written here on the user interface's thread.
    Tax::ClientMgrPrefsRec prefs;
    ReadPrefs(prefs, 1, "CClientManager::DoReport");
    // The report takes its columns from the stored preferences, in their stored order, and leaves
    // out those without a name.
    std::vector<std::string> columns;
    for (const auto& column : prefs.PrepPrefsClientMgrColumns)
        if (!column.Name.empty()) columns.push_back(column.Name);
    QPointer<CClientManager> self(this);
    // The answer comes later, so the method returns before the report exists. The callback moves
    // the rows into a queued call, and the view is tested once more there because it may have
    // closed while the call waited.
    controller_->requestAllTexts([self, columns](std::vector<ClientMgr::RowTexts> rows) {
        QMetaObject::invokeMethod(
            self.data(),
            [self, columns, rows = std::move(rows)] {
                if (self) self->ShowListReport(columns, rows);
            },
            Qt::QueuedConnection);
    });
}

void CClientManager::ShowListReport(const std::vector<std::string>& columns,
                                    const std::vector<ClientMgr::RowTexts>& rows)
{
    std::vector<std::map<std::string, std::string>> texts;
    texts.reserve(rows.size());
    for (const auto& row : rows) texts.push_back(row.texts);
    // Columns and texts are passed apart: the column list gives the order, which the maps, sorted
    // by their own keys, do not keep.
    const std::string page = ClientMgr::BuildClientListReport(columns, texts);
    if (!ClientMgr::ClientManagerHost().ShowClientReport(Reports::ReportId::ClientManager, page,
                                                         ClientMgr::kClientListReportTitle))
        Tell(ClientMgr::kClientReportMissingText);
}

void CClientManager::OnCommandPreferences()
{
    OnPreparerPreferences(0, 0);
}

// Help > Search finds a client where there is a list to search; elsewhere it
// is the program's help search.
bool CClientManager::OnHelpSearch(CommandId)
{
    // False lets the command travel on to the next handler, while true ends its way here.
    if (subView_ != kClients || !controller_ || model_->rowCount() == 0) return false;
    OnCommandSearch();
    return true;
}

void CClientManager::OnCommandSearch()
{
    if (subView_ != kClients || !controller_) return;
    // The dialog is made at the first search and kept, with this view as its owner. Opening it
    // again shows the same one.
    if (searchDialog_ == nullptr) {
        searchDialog_ = new ClientMgr::CSearchClientListDlg(this);
        searchDialog_->SetFoundCallback([this](int row) {
            list_->clearSelection();
            // updatingList_ is not set here, so a found row counts as the user's own choice: it is
            // saved, and panel and buttons follow it.
            list_->selectionModel()->setCurrentIndex(model_->index(row, 0),
                                                     QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
            list_->scrollTo(model_->index(row, 0));
            TellVisibleRange();
        });
    }
    std::vector<std::string> names;
    for (const auto& column : model_->columns()) names.push_back(column.Name);
    // Handed over at every opening, since the columns may have changed while the dialog was
    // hidden.
    searchDialog_->SetList(controller_.get(), std::move(names));
    searchDialog_->show();
    searchDialog_->raise();
    searchDialog_->activateWindow();
    searchDialog_->Edit()->setFocus();
}

void CClientManager::OnUpdateNeedsSelection(CmdUI& ui)
{
    ui.Enable(!GetSelectedClientKeys().empty());
}

// Enabled from the controller's own set of the returns held here: no
// request per update.
void CClientManager::OnUpdateCheckIn(CmdUI& ui)
{
    bool any = false;
    for (const std::string& key : GetSelectedClientKeys())
        if (controller_ && !key.empty() && controller_->isCheckedOutToMe(key)) any = true;
    ui.Enable(any);
}

void CClientManager::OnCheckOutReturns()
{
    if (!Tax::PreparerData().CheckPrepUserRight(kRightOpenReturn, true)) return;
    Controls::WaitCursor wait;
    // A copy, because a message box shown during the loop runs events, and a list update arriving
    // then would rebuild selected_ under the loop.
    std::vector<Tax::PracticeClient> clients = selected_;
    if (clients.empty()) return;
    int done = 0;
    // A failure is told by the store; the others still go out. Each call
    // counts as the user's work: many returns bring no sign-in for idleness.
    for (const Tax::PracticeClient& client : clients) {
        if (Tax::ClientList().CheckOutReturn(client, false)) ++done;
        Tax::OnlineSession().RenewActivity();
    }
    if (controller_) controller_->reload(false);
    SetButtonStates();
    // The summary is shown unless the setting has been stored as 0; with nothing stored the
    // default of 1 shows it.
    if (Tax::AppServices().GetProfileInt("SETTINGS", "SHOWMASTERCHECKOUTCONFIRMATION", 1) == 0) return;
    const int all = static_cast<int>(clients.size());
    CDoNotShowAgain summary(this);
    // With 3 of 5 returns out it reads "Returns checked out: 3 of 5."; with all 5 out it reads
    // "Returns checked out: 5."
    summary.SetMessage(done < all ? "Returns checked out: " + std::to_string(done) + " of " + std::to_string(all) + "."
                                  : "Returns checked out: " + std::to_string(done) + ".");
    summary.DoModal();
    if (summary.GetSuppress() != 0) Tax::AppServices().WriteProfileInt("SETTINGS", "SHOWMASTERCHECKOUTCONFIRMATION", 0);
}

void CClientManager::OnCheckInReturns()
{
    Controls::WaitCursor wait;
    // Copied for the same reason as in OnCheckOutReturns: question and messages run events that
    // can replace selected_.
    const std::vector<Tax::PracticeClient> clients = selected_;
    Application* app = Application::Instance();
    if (platform::MessageBox("Are you sure you want to check in the selected return(s)?",
                             app != nullptr ? app->GetAppName() : std::string(),
                             platform::MB_YESNO | platform::MB_ICONQUESTION | platform::MB_DEFBUTTON2) !=
            platform::IDYES ||
        clients.empty())
        return;
    // A failure is told by the store; the others still go in.
    for (const Tax::PracticeClient& client : clients) {
        Tax::ClientList().CheckInReturn(client);
        Tax::OnlineSession().RenewActivity();
    }
    // One reload after the loop serves all the clients, and it runs even when some of them failed,
    // so the list shows what really changed.
    if (controller_) controller_->reload(false);
    SetButtonStates();
}

void CClientManager::ShowContextMenu(const QPoint& globalPosition)
{
    QMenu menu(this);
    menu.setObjectName(QStringLiteral("ClientManagerContextMenu"));
    // Routed as the main window routes its menus, so the frame's own
    // commands answer too.
    FrameWindow* frame = GetParentFrame();
    // Without a parent frame the view answers for itself, and the frame's own commands are then
    // not reached.
    CmdTarget& target = frame != nullptr ? static_cast<CmdTarget&>(*frame) : static_cast<CmdTarget&>(*this);
    ClientMgr::FillClientContextMenu(
        menu,
        [&target](CommandId id) {
            // The state is asked of the same target that gets the command later, so item and
            // command follow one rule. Removed is tested first and wins over enabled.
            CmdUI state(id);
            state.DoUpdate(target, true);
            return state.IsRemoved()   ? ClientMgr::ItemState::Removed
                   : state.IsEnabled() ? ClientMgr::ItemState::Enabled
                                       : ClientMgr::ItemState::Disabled;
        },
        [&target](CommandId id) { target.OnCmdMsg(id, CmdCode::Command, nullptr); });
    // exec returns only after the menu has closed, so the local menu and the target reference held
    // by both lambdas stay valid while they are used.
    menu.exec(globalPosition);
}

// Ctrl keys whose frame accelerators mean nothing here are swallowed; Ctrl+F
// finds and Enter on the list opens.
bool CClientManager::PreTranslateMessage(QEvent* event)
{
    // The find dialog's keys are its own.
    if (event->type() != QEvent::KeyPress || (searchDialog_ != nullptr && searchDialog_->isActiveWindow()))
        return View::PreTranslateMessage(event);
    auto* key = static_cast<QKeyEvent*>(event);
    // The keypad flag and other modifiers are masked out, so the comparison below means Ctrl
    // without Alt or Shift: Ctrl+F is taken, Ctrl+Shift+F is not.
    const Qt::KeyboardModifiers modifiers = key->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::ShiftModifier);
    if (modifiers == Qt::ControlModifier) {
        switch (key->key()) {
        // Swallowed on every page, though OnCommandSearch does nothing away from the client list.
        case Qt::Key_F: OnCommandSearch(); return true;
        case Qt::Key_L: case Qt::Key_S: case Qt::Key_A: case Qt::Key_H: case Qt::Key_I:
        case Qt::Key_R: case Qt::Key_T: case Qt::Key_U: case Qt::Key_W: return true;
        default: break;
        }
    }
    // The modifiers are not looked at here, so Ctrl+Enter opens the client as well: the switch
    // above lets that key through. With the focus elsewhere Enter goes on to the base class.
    if ((key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) && list_->hasFocus()) {
        OnCommandOpen();
        return true;
    }
    return View::PreTranslateMessage(event);
}
