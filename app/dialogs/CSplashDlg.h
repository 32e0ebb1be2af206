// The program's picture with its edition line: at start-up a borderless
// splash that stays on top for four seconds, and the About box of the Help
// menu with License and Close.
#pragma once

#include <string>

#include "platform/ui/Dialog.h"
#include "view/controls/CDIBitmap.h"

class CDIBButton;
class CThreeDText;
class QLabel;

class CSplashDlg : public platform::ui::Dialog {
    Q_OBJECT

public:
    static constexpr int kTemplateId = 228;
    static constexpr int kLicenseCommand = 153;
    static constexpr int kEditionLineId = 1116;
    static constexpr unsigned int kSplashTimer = 1;
    static constexpr unsigned int kSplashMs = 4000;
    // The About box is this much taller than the picture; its buttons sit
    // 40 pixels above the bottom.
    static constexpr int kAboutExtraHeight = 50;
    static constexpr const char* kEditionText = "Preparer Edition";

    // What the About box's License button asks of the program.
    class IActions {
    public:
        virtual ~IActions() = default;
        virtual void ShowLicense() = 0;
    };

    explicit CSplashDlg(QWidget* parent = nullptr, IActions* actions = nullptr);
    ~CSplashDlg() override;

    // Set before the dialog runs: the About box instead of the splash.
    void SetAboutMode(bool about) { about_ = about; }
    bool IsAboutMode() const { return about_; }
    // "Version 2016.1": the program's version, shown in the About box.
    static std::string VersionText();

    CDIBButton* LicenseButton() const { return license_; }
    CDIBButton* CloseButton() const { return close_; }
    CThreeDText* EditionLine() const { return edition_; }
    // The About box's support number line.
    QLabel* SupportLine() const { return support_; }
    const CDIBitmap& Picture() const { return picture_; }

protected:
    bool OnInitDialog() override;
    bool OnCommand(platform::ui::WPARAM wParam, platform::ui::LPARAM lParam) override;
    void OnTimer(unsigned int timerId) override;
    void OnDestroy() override;
    void paintEvent(QPaintEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    IActions* actions_;
    CDIBButton* license_ = nullptr;
    CDIBButton* close_ = nullptr;
    CDIBitmap picture_;
    CDIBitmap stripTile_;
    CThreeDText* edition_ = nullptr;
    QLabel* support_ = nullptr;
    bool about_ = false;
};
