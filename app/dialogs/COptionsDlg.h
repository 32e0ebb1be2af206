// Tools > Options: the start-up update check, auto-save, the calendar on date
// fields, the forms tree, the forms' background colour, the interview pages'
// size and the browser the program uses.
#pragma once

#include <string>

#include "app/dialogs/OptionsValues.h"
#include "platform/ui/Dialog.h"

class QCheckBox;
class QComboBox;
class QPushButton;

class COptionsDlg : public platform::ui::Dialog {
    Q_OBJECT

public:
    static constexpr int kTemplateId = 832;
    static constexpr int kUpdateCheckId = 1263;
    static constexpr int kAutoSaveId = 1255;
    static constexpr int kCalendarId = 1257;
    static constexpr int kFormsTreeId = 1343;
    static constexpr int kSelectColorId = 1272;
    static constexpr int kResetColorId = 1273;
    static constexpr int kSpecifyBrowserId = 1278;
    static constexpr int kHelpId = 9;
    static constexpr const char* kCreateQuestion = "The directory %s does not exist.\r\nDo you want to create it?";
    static constexpr const char* kCreateFailed =
        "Unable to create directory specified. \nPlease verify you have room on your drive.";

    explicit COptionsDlg(const OptionsValues& values, QWidget* parent = nullptr);
    ~COptionsDlg() override;

    // The values as the dialog holds them (after OK: what the user chose).
    const OptionsValues& Values() const { return values_; }

    QCheckBox* CheckBox(int id) const;
    QComboBox* InterviewSizeBox() const { return size_; }
    QPushButton* Button(int id) const;
    unsigned int CurrentColor() const { return color_; }

    void OnOK() override;

protected:
    bool OnInitDialog() override;

private:
    void OnSelectColor();
    void OnResetColor();
    void OnSpecifyBrowser();
    void OnHelp();

    OptionsValues values_;
    unsigned int color_;
    QCheckBox* updateCheck_;
    QCheckBox* autoSave_;
    QCheckBox* calendar_;
    QCheckBox* formsTree_;
    QComboBox* size_;
    QWidget* preview_;
    QPushButton* selectColor_;
    QPushButton* resetColor_;
    QPushButton* browser_;
    QPushButton* help_;
};
