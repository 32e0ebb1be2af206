// The client manager view: the template's first view. A placeholder until
// the client list is built, but for its Documents tab, which holds the
// Document Manager window.
#pragma once

#include <vector>

#include "platform/ui/View.h"
#include "practice/services/PracticeRecords.h"

class CDocManagerWnd;
class QLabel;

class CClientManager : public platform::ui::View {
    Q_OBJECT

public:
    // Sub-views (tabs), as the title names them.
    static constexpr int kClients = 0;
    static constexpr int kAppointments = 1;
    static constexpr int kReports = 2;
    static constexpr int kDocuments = 3;

    explicit CClientManager(QWidget* parent = nullptr);
    ~CClientManager() override;

    int GetSubView() const { return subView_; }
    void SetSubView(int subView);

    // The clients selected in the list (none until the list exists).
    const std::vector<Tax::PracticeClient>& GetSelectedClients() const { return selected_; }
    void SetSelectedClients(std::vector<Tax::PracticeClient> clients) { selected_ = std::move(clients); }

    // The last master data request: wParam and lParam of 0x851; -1 for none.
    int GetMasterKind() const { return masterKind_; }
    int GetMasterPage() const { return masterPage_; }
    std::string GetText() const;
    // The Document Manager of the Documents tab: made the first time the tab
    // is shown (its pane loads the web engine), null before.
    CDocManagerWnd* GetDocManager() const { return docManager_; }

    const platform::ui::MessageMap& GetMessageMap() const override;

private:
    // Add and Open Client Return: until the client list exists they are the
    // application's New and Open.
    platform::ui::LRESULT OnAddClient(platform::ui::WPARAM, platform::ui::LPARAM);
    platform::ui::LRESULT OnOpenClient(platform::ui::WPARAM, platform::ui::LPARAM);
    // Import of prior-year client returns: until the client list exists, a
    // new return and the application's import question.
    platform::ui::LRESULT OnImportClients(platform::ui::WPARAM, platform::ui::LPARAM);
    platform::ui::LRESULT OnSelectTab(platform::ui::WPARAM wParam, platform::ui::LPARAM);
    // The master forms sheet and the preferences pages come with the
    // preparer data; the request is shown meanwhile.
    platform::ui::LRESULT OnMasterData(platform::ui::WPARAM wParam, platform::ui::LPARAM lParam);
    void Refresh();

    QLabel* label_;
    QWidget* documentsTab_ = nullptr;
    CDocManagerWnd* docManager_ = nullptr;
    int subView_ = kClients;
    std::vector<Tax::PracticeClient> selected_;
    int masterKind_ = -1;
    int masterPage_ = -1;
};
