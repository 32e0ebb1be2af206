// The client manager view: the template's first view. A placeholder until the client list is built.
#pragma once

#include "platform/ui/View.h"

class CClientManager : public platform::ui::View {
    Q_OBJECT

public:
    // Sub-views, as the title names them.
    static constexpr int kClients = 0;
    static constexpr int kAppointments = 1;
    static constexpr int kReports = 2;
    static constexpr int kDocuments = 3;

    explicit CClientManager(QWidget* parent = nullptr);
    ~CClientManager() override;

    int GetSubView() const { return subView_; }
    void SetSubView(int subView) { subView_ = subView; }

    const platform::ui::MessageMap& GetMessageMap() const override;

private:
    // Add and Open Client Return: until the client list exists they are the
    // application's New and Open.
    platform::ui::LRESULT OnAddClient(platform::ui::WPARAM, platform::ui::LPARAM);
    platform::ui::LRESULT OnOpenClient(platform::ui::WPARAM, platform::ui::LPARAM);

    int subView_ = kClients;
};
