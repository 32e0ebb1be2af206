#pragma once

#include <QWidget>
#include <string>
#include <string_view>

#include "forms/explorer/ExplorerTree.h"
#include "platform/ui/Window.h"
#include "view/controls/DisplayControlComboBox.h"

class CTaxModuleManager;
class QLabel;
class QToolButton;

// The strip above the forms explorer (and, without filters, above a report):
// Open, Open Q&A, Delete and Print, the folder and module filter combos, a
// caption and a close button. Button clicks become commands to the owner
// (the command signal); a filter the user picks in a combo's popup list is
// remembered in the settings and announced with filtersChanged.
class CExpBar : public QWidget, public platform::ui::Window, public IDisplayComboOwner {
    Q_OBJECT

public:
    // The close button's command.
    static constexpr int kCloseCommand = 2;
    // Settings of the combos' last choices (section "Settings", name +
    // "_ComboLastChoice").
    static constexpr const char* kFolderComboName = "ModuleFilter";
    static constexpr const char* kModuleComboName = "FederalStateFilter";

    explicit CExpBar(bool withFilters, QWidget* parent = nullptr);

    // Refills both combos from the host's active state modules and return
    // type, then restores the remembered choices.
    void FillFilters(CTaxModuleManager& host);
    // Reads the combos into the filters; with refresh, filtersChanged follows.
    void ApplyFilter(bool refresh) override;
    const Explorer::Filters& GetFilters() const { return filters_; }
    // The words of the view-command message; unknown words do nothing.
    void OnViewCommand(std::string_view word);
    void SetCaption(const std::string& text);

    QToolButton* OpenButton() const { return open_; }
    QToolButton* OpenQnaButton() const { return openQna_; }
    QToolButton* DeleteButton() const { return delete_; }
    QToolButton* PrintButton() const { return print_; }
    DisplayControlComboBox* FolderCombo() const { return folderCombo_; }
    DisplayControlComboBox* ModuleCombo() const { return moduleCombo_; }

    platform::ui::LRESULT WindowProc(unsigned int message, platform::ui::WPARAM wParam,
                                     platform::ui::LPARAM lParam) override;

signals:
    void command(int id);
    void filtersChanged();

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    QToolButton* MakeButton(const char* name, const QString& text, const QString& tip, int commandId);
    void LayOut();

    QToolButton* open_;
    QToolButton* openQna_;
    QToolButton* delete_;
    QToolButton* print_;
    QToolButton* close_;
    DisplayControlComboBox* folderCombo_ = nullptr;
    DisplayControlComboBox* moduleCombo_ = nullptr;
    QLabel* caption_;
    Explorer::Filters filters_;
};
