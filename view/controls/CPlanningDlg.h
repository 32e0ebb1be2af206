// The branded notice shown when a requested feature is switched off or needs
// a program update: logo, subtitle, message and up to three bitmap buttons.
#pragma once

#include <QFont>
#include <optional>
#include <string>

#include "platform/ui/Dialog.h"
#include "view/controls/CDIBButton.h"
#include "view/controls/CDIBitmap.h"
#include "view/controls/ColorRef.h"
#include "view/controls/PlanningDlgLayout.h"

class CPlanningDlg : public platform::ui::Dialog {
    Q_OBJECT

public:
    static constexpr int IDD = 522;
    static constexpr Controls::COLORREF kTextColor = Controls::RGB(7, 90, 175);
    static constexpr Controls::COLORREF kButtonText = Controls::PALETTERGB(228, 230, 233);
    static constexpr Controls::COLORREF kButtonHoverText = Controls::PALETTERGB(255, 255, 255);

    // Starts with the default texts of the running edition.
    explicit CPlanningDlg(QWidget* parent = nullptr);
    ~CPlanningDlg() override;

    void SetTitle(const std::string& title) { title_ = title; }
    const std::string& GetTitle() const { return title_; }
    void SetMessage(const std::string& message) { message_ = message; }
    const std::string& GetMessage() const { return message_; }
    // The subtitle names this return type instead of the running product's.
    void SetReturnType(int returnType);
    void SetMessagePointSize(int points) { messagePoints_ = points; }
    void SetSubtitlePointSize(int points) { subtitlePoints_ = points; }
    // PlanningDlgLayout button flags.
    void SetFlags(unsigned flags) { flags_ = flags; }
    unsigned GetFlags() const { return flags_; }
    void SetHeightUnits(int units) { heightUnits_ = units; }
    int GetHeightUnits() const { return heightUnits_; }
    // Built by OnInitDialog.
    const std::string& GetSubtitle() const { return subtitle_; }

    // Fails (-1) without showing anything when the dialog's bitmaps are missing.
    int DoModal() override;

    // Ends with IDOK only while the accept button is showing.
    void OnOK() override;
    // Asks for the update check and ends with 6.
    void OnCheckUpdates();

    // The buttons by command (IDOK, IDCANCEL, 6); null when not made.
    CDIBButton* Button(int command);

    const platform::ui::MessageMap& GetMessageMap() const override;

protected:
    bool OnInitDialog() override;
    void paintEvent(QPaintEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    bool LoadBitmaps();
    void Paint(QPainter& painter);

    bool returnTypeFlag_ = false;
    CDIBitmap header_;
    CDIBitmap background_;
    int messagePoints_ = PlanningDlgLayout::kDefaultMessagePoints;
    std::optional<QFont> messageFont_;
    std::string message_;
    int subtitlePoints_ = PlanningDlgLayout::kDefaultSubtitlePoints;
    std::optional<QFont> subtitleFont_;
    std::string subtitle_;
    unsigned flags_ = PlanningDlgLayout::kOk;
    int heightUnits_ = 1;
    int returnType_ = 0;
    std::string title_;
    CDIBButton accept_;
    CDIBButton cancel_;
    CDIBButton update_;
};
