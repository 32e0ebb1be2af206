// The navigation bar across the top of the main frame: twelve bitmap
// buttons that send their commands to the frame like menu items, and at its
// right end the refund meter, a small table of the federal and state refund
// or balance due shown while the forms explorer is the current view.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include <QWidget>

#include "app/frame/RefundDisplay.h"
#include "view/controls/CDIBitmap.h"

class CDIBButton;
class CTaxModuleManager;
class QLabel;

namespace platform::ui {
class CmdTarget;
}

class CTaxBar : public QWidget {
    Q_OBJECT

public:
    struct ButtonSpec {
        int command;
        const char* bitmap;
        const char* tip;
    };
    // The buttons in creation order.
    static const std::vector<ButtonSpec>& Buttons();
    static constexpr int kMeterId = 1000;

    explicit CTaxBar(QWidget* parent = nullptr);
    ~CTaxBar() override;

    // Loads the background and makes the buttons and the meter; false when
    // any of them fails.
    bool Create();

    // What the idle pass needs of the frame.
    struct FrameState {
        bool formsExplorerCurrent = false;
        bool interviewCurrent = false;
        bool preferenceOn = true;  // the preparer's refund indicator
        int returnType = 0;
        int currentModuleIndex = 0;  // module of the form the explorer shows (0: none)
        CTaxModuleManager* host = nullptr;  // the modules the meter reads
    };
    // The idle pass (message 0x80A): every button enabled as `commands`
    // (the frame's command routing) enables its command, as a tool bar's
    // buttons are, a button without a handler disabled; Questions and
    // Answers besides off while the interview shows. Then the refund meter,
    // which reads the modules only when the host's figures generation or the
    // state moved since its last reading.
    void OnIdleUpdate(const FrameState& state, platform::ui::CmdTarget& commands);

    CDIBButton* Button(int command) const;
    QLabel* Meter() const { return meter_; }
    // The meter's page as last rendered ("" before the first).
    const std::string& MeterPage() const { return meterPage_; }
    int RenderCount() const { return renders_; }
    // The meter's readings of the modules so far.
    int MeterReadingCount() const { return meterReads_.Count(); }

    // A link of the meter: "federal" runs the tax summary, "state" the
    // state interview or the state's summary.
    void OnMeterLink(const std::string& target);

signals:
    // A button or meter link asks the frame for a command.
    void command(int id);
    // The tax summary of the named state.
    void stateSummary(const std::string& state);

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void Layout();
    void RefreshMeter(const FrameState& state);

    CDIBitmap background_;
    std::vector<CDIBButton*> buttons_;
    QLabel* meter_ = nullptr;
    Refund::RefundMeter meterState_;
    Refund::ReadingGate meterReads_;
    std::string meterPage_;
    int renders_ = 0;
    bool addStateDisabled_ = false;
};
