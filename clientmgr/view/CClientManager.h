// The client manager view: the practice's clients in the columns of the
// preferences, sorted by a header click, narrowed by the preparer, EFIN and
// return type filters, found with Ctrl+F, with the selected client's details
// under the list; the Professional Reports and Document Manager pages beside
// it. The list shows only what the controller's worker posted (queued calls);
// a held list, a needed sign-in or a failure comes back as a status the view
// acts on. The program caches the view and never destroys it on a switch;
// columns, widths, sort and filters go to the preferences as they change.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "clientmgr/view/ClientFilters.h"
#include "platform/ui/View.h"
#include "practice/records/ClientRec.h"
#include "practice/services/PracticeRecords.h"

class ApptMgrWnd;
class CDocManagerWnd;
class PrepApiClient;
class QComboBox;
class QLabel;
class QPushButton;
class QStackedWidget;
class QTableView;

namespace Tax {
class ClientListData;
}

namespace ClientMgr {
class BatchImportRun;
class ClientListController;
class ClientListModel;
class ClientPanel;
class CSearchClientListDlg;
struct ListStatus;
struct RowTexts;
}  // namespace ClientMgr

class CClientManager : public platform::ui::View {
    Q_OBJECT

public:
    // Pages, as the title names them.
    static constexpr int kClients = 0;
    static constexpr int kAppointments = 1;
    static constexpr int kReports = 2;
    static constexpr int kDocuments = 3;
    // The refresh timer: a reload every three minutes when the preferences
    // ask for it (read anew on every tick).
    static constexpr unsigned int kRefreshTimer = 1;
    static constexpr unsigned int kRefreshMs = 180000;
    // Above the list when the online practice refused the session and the
    // sign-in was given up: the session stays offline until the next start.
    static constexpr const char* kNotSignedInText =
        "You are not signed in to the online practice, so its clients cannot be read. "
        "The list shows them as last read; start Quorin again to sign in.";

    explicit CClientManager(QWidget* parent = nullptr);
    ~CClientManager() override;

    int GetSubView() const { return subView_; }
    void SetSubView(int subView);

    // The clients selected in the list (or last handed in by SetSelectedClients).
    const std::vector<Tax::PracticeClient>& GetSelectedClients() const { return selected_; }
    void SetSelectedClients(std::vector<Tax::PracticeClient> clients) { selected_ = std::move(clients); }
    // The keys of the selected rows, first to last.
    std::vector<std::string> GetSelectedClientKeys() const;

    // The last master data request: wParam and lParam of 0x851; -1 for none.
    int GetMasterKind() const { return masterKind_; }
    int GetMasterPage() const { return masterPage_; }
    // The page's heading line (the pages still to come name themselves).
    std::string GetText() const;
    // The Document Manager of the Documents page: made the first time the
    // page is shown (its pane loads the web engine), null before.
    CDocManagerWnd* GetDocManager() const { return docManager_; }

    // For the program's tests: the list, its model, the filters, the panel,
    // the failure line and the find dialog (null until first shown).
    QTableView* List() const { return list_; }
    ClientMgr::ClientListModel* Model() const { return model_; }
    ClientMgr::ClientListController* Controller() const { return controller_.get(); }
    QComboBox* PreparerFilter() const { return preparerFilter_; }
    QComboBox* EfinFilter() const { return efinFilter_; }
    QComboBox* TypeFilter() const { return typeFilter_; }
    ClientMgr::ClientPanel* Panel() const { return panel_; }
    QLabel* FailureLine() const { return failure_; }
    ClientMgr::CSearchClientListDlg* SearchDialog() const { return searchDialog_; }
    QWidget* ReportsPane() const { return reportsPane_; }
    // The Appointment Manager of a local practice: made the first time its
    // page is shown, null before (and always for an online practice).
    ApptMgrWnd* GetAppointmentManager() const { return apptMgr_; }
    QPushButton* AppointmentsTab() const { return tabAppointments_; }
    // The appointment page's buttons: add, print, day, week, month.
    QPushButton* AppointmentButton(int index) const;
    // The appointment pane's Preferences button (the preparer preferences
    // on their appointment tab).
    QPushButton* AppointmentPreferencesButton() const { return appointmentPrefs_; }

    // The client list report (29) of the rows as listed, in the columns
    // shown, in the report dialog.
    void DoReport();

    // The client manager's context menu, as a right click on the list shows it.
    void ShowContextMenu(const QPoint& globalPosition);

    void OnInitialUpdate() override;
    void OnUpdate(platform::ui::View* sender, std::intptr_t hint) override;
    void OnTimer(unsigned int timerId) override;
    bool PreTranslateMessage(QEvent* event) override;
    const platform::ui::MessageMap& GetMessageMap() const override;

protected:
    void showEvent(QShowEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    // The client list takes the keyboard while it shows.
    void FocusList();
    // Add and Open Client Return: until the client commands exist they are
    // the application's New and Open.
    platform::ui::LRESULT OnAddClient(platform::ui::WPARAM, platform::ui::LPARAM);
    platform::ui::LRESULT OnOpenClient(platform::ui::WPARAM, platform::ui::LPARAM);
    // Import of last year's returns as new clients (CClientManagerBatch.cpp).
    platform::ui::LRESULT OnImportClients(platform::ui::WPARAM, platform::ui::LPARAM);
    // Nonzero when the user chose to set the auto-attach preference first.
    int UpdateAutoAttachSetting();
    // The prior-year files the user picks; empty when cancelled.
    std::vector<std::string> SelectLocalReturnsForBatchImport();
    void ImportBatchReturns(const std::vector<std::string>& sources);
    // Last year's online clients the user picks through the session, each
    // fetched and imported as a new client.
    void ImportOnlineReturns(PrepApiClient& session);
    // The run's steps under the progress window, its summary, the list read again.
    void RunBatchImport(ClientMgr::BatchImportRun& run);
    template <class Run>
    bool RunImportSteps(Run& run);
    // Last year's returns kept as PDFs, each made a new client (CClientManagerBatch.cpp).
    platform::ui::LRESULT OnImportPdfData(platform::ui::WPARAM, platform::ui::LPARAM);
    // 1 when it ran to its end, 0 when it stopped before (a right, a
    // question, the picker cancelled, the program going).
    int ImportSelectedPDFFiles();
    platform::ui::LRESULT OnSelectTab(platform::ui::WPARAM wParam, platform::ui::LPARAM);
    // wParam 1 the master forms on page lParam, 0 the master information on
    // page lParam, both through the host; the list is read again after them.
    platform::ui::LRESULT OnMasterData(platform::ui::WPARAM wParam, platform::ui::LPARAM lParam);
    // Preparer > Preferences, through the host.
    platform::ui::LRESULT OnPreparerPreferences(platform::ui::WPARAM, platform::ui::LPARAM);
    // The update summary report, through the host.
    platform::ui::LRESULT OnUpdateSummary(platform::ui::WPARAM, platform::ui::LPARAM);
    platform::ui::LRESULT OnClientListReport(platform::ui::WPARAM, platform::ui::LPARAM);

    void OnCommandAdd();
    // Add Client with the dialog's option `mode` checked (1 new client, 2
    // open an existing one).
    void AddNewClient(int mode);
    void OnCommandOpen();
    void OnCommandEdit();
    void OnCommandDelete();
    void OnCommandSearch();
    bool OnHelpSearch(platform::ui::CommandId id);
    void OnCommandPrint();
    // The client list report of the rows' texts, shown by the host.
    void ShowListReport(const std::vector<std::string>& columns, const std::vector<ClientMgr::RowTexts>& rows);
    void OnCommandPreferences();
    // Ctrl+Alt+Shift+P: the local client list rebuilt from the folder's returns.
    void OnCommandRebuild();
    void OnCheckOutReturns();
    // The smaller commands (CClientManagerOther.cpp).
    void OnClientEfStatus();
    // The preparer news page in the user's browser.
    void OnPrepNews();
    void OnProReports();
    void OnToggleClientLogs();
    void OnPracticeMigration();
    void OnCheckInReturns();
    void OnUpdateNeedsSelection(platform::ui::CmdUI& ui);
    // File > Delete Client Return: a selection on the client list that is
    // not the open return.
    void OnUpdateDeleteReturn(platform::ui::CmdUI& ui);
    void OnUpdateCheckIn(platform::ui::CmdUI& ui);
    void OnTab(int page);

    // The controller, made with the view's first initial update.
    void EnsureController();
    void OnCount(int count);
    void OnRows(const std::vector<ClientMgr::RowTexts>& rows);
    void OnStatus(const ClientMgr::ListStatus& status);
    void SaveSelection();
    void RestoreSelection();
    void SelectionChanged();
    void TellVisibleRange();
    void OnHeaderClicked(int column);

    // Preferences: columns, widths, sort and filters.
    void SetColumns();
    void SavePrepPrefs();
    void FillFilters();
    void ShowFilterState();
    void FilterChosen(int box, int index);

    void SetButtonStates();
    void RefreshPanel(bool force);
    static std::unique_ptr<Tax::ClientListData> PanelStore();
    void Refresh();
    // The appointment page, its buttons and the manager, made once.
    void MakeAppointmentsPage();
    platform::ui::LRESULT OnRefreshAppointments(platform::ui::WPARAM, platform::ui::LPARAM);
    void Tell(const std::string& text) const;

    QLabel* label_;
    QPushButton* tabClients_;
    QPushButton* tabReports_;
    QPushButton* tabDocuments_;
    QPushButton* tabAppointments_;
    QPushButton* newsButton_;
    QPushButton* addButton_;
    QPushButton* openButton_;
    QPushButton* editButton_;
    QPushButton* deleteButton_;
    QPushButton* searchButton_;
    QPushButton* printButton_;
    QPushButton* prefsButton_;
    QPushButton* efStatusButton_ = nullptr;
    QPushButton* proReportsButton_ = nullptr;
    QLabel* showClientsLabel_;
    QComboBox* preparerFilter_;
    QComboBox* efinFilter_;
    QComboBox* typeFilter_;
    QStackedWidget* pages_;
    QWidget* listPage_;
    QTableView* list_;
    ClientMgr::ClientListModel* model_;
    QLabel* failure_;
    ClientMgr::ClientPanel* panel_;
    QWidget* reportsPage_;
    QWidget* reportsPane_ = nullptr;
    QWidget* documentsTab_ = nullptr;
    CDocManagerWnd* docManager_ = nullptr;
    QWidget* appointmentsPage_ = nullptr;
    ApptMgrWnd* apptMgr_ = nullptr;
    std::vector<QPushButton*> appointmentButtons_;
    QPushButton* appointmentPrefs_ = nullptr;
    ClientMgr::CSearchClientListDlg* searchDialog_ = nullptr;

    int subView_ = kClients;
    std::vector<Tax::PracticeClient> selected_;
    int masterKind_ = -1;
    int masterPage_ = -1;

    ClientMgr::FilterEntries filterEntries_;
    ClientMgr::FilterState filterState_;
    // One entry per column plus one: 1 when the last sort by it was ascending.
    std::vector<int> sortDirections_;
    std::vector<std::string> savedSelection_;
    std::string previewKey_;
    Tax::ClientRec previewClient_;
    bool firstNameFirst_ = true;
    // The view itself changes the list, its columns or the boxes.
    bool updatingList_ = false;
    // The worker's last pass could not read the list and kept its rows.
    bool listKept_ = false;
    bool initialized_ = false;

    // Last member: its worker posts to the view until it is joined.
    std::unique_ptr<ClientMgr::ClientListController> controller_;
};
