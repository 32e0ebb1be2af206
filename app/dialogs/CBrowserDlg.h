// "Specify Browser": the system's default browser, one of two browsers found
// on the system, or another program with its arguments ("%URL" the link).
#pragma once

#include "platform/ui/Dialog.h"

class QLineEdit;
class QPushButton;
class QRadioButton;

class CBrowserDlg : public platform::ui::Dialog {
    Q_OBJECT

public:
    static constexpr int kTemplateId = 647;
    static constexpr int kDefaultId = 1124;
    static constexpr int kChromiumId = 1125;
    static constexpr int kFirefoxId = 1126;
    static constexpr int kOtherId = 1128;
    static constexpr int kCommandId = 1129;
    static constexpr int kBrowseId = 1130;

    explicit CBrowserDlg(QWidget* parent = nullptr);
    ~CBrowserDlg() override;

    QRadioButton* Radio(int id) const;
    QLineEdit* CommandEdit() const { return command_; }
    QPushButton* BrowseButton() const { return browse_; }

    // Writes `Settings`/`Browser` and `Settings`/`BrowserOther`.
    void OnOK() override;
    // Picks a program: its path (quoted when it holds a blank) and " %URL".
    void OnBrowse();

protected:
    bool OnInitDialog() override;

private:
    void EnableCommand(bool on);

    QRadioButton* default_;
    QRadioButton* chromium_;
    QRadioButton* firefox_;
    QRadioButton* other_;
    QLineEdit* command_;
    QPushButton* browse_;
};
