// Small windows that show a short text next to the control it concerns:
// CTipWnd, a tooltip-coloured line its owner places and shows; CTipCtrl, a
// tip that pops up at once beside a window and goes by itself after two
// seconds (why a typed value was refused); CInfoWnd, a yellow panel with
// one text in the corner of its parent.
#pragma once

#include <QLabel>
#include <QWidget>
#include <map>
#include <string>

class CTipWnd : public QWidget {
    Q_OBJECT

public:
    explicit CTipWnd(QWidget* parent = nullptr);

    // A hidden, disabled child with a border at `rect` of the parent.
    bool Create(const QRect& rect, QWidget* parent, int id);
    // Resizes to the text (2 pixels of room each side) without moving; a
    // shown tip first has the parent repaint what it covered.
    void SetTipText(const std::string& text);
    std::string GetTipText() const { return windowTitle().toStdString(); }
    void ShowTip(bool show);

protected:
    void paintEvent(QPaintEvent* event) override;
};

namespace platform::ui {
class TimerClock;
}

class CTipCtrl : public QObject {
    Q_OBJECT

public:
    static constexpr int kAutoPopMs = 2000;

    explicit CTipCtrl(QObject* parent = nullptr);
    ~CTipCtrl() override;

    bool Create(QWidget* parent);
    // The window becomes a tool of the tip, with an empty text.
    bool AddWindowTool(QWidget* window);
    void SetTipText(QWidget* window, const std::string& text);
    // Shows the window's text centred under it at once; it goes after two
    // seconds of the window timers' clock (platform::ui::TimerClock).
    void PopUpAt(QWidget* window);
    void Pop();
    bool IsShowing() const;
    std::string ShownText() const;
    // The tip window itself (for placement checks).
    QLabel* TipWindow() const { return tip_; }

private:
    void StopAutoPop();

    QWidget* parent_ = nullptr;
    QLabel* tip_ = nullptr;
    // The pending auto-pop on its clock; 0 when none runs.
    platform::ui::TimerClock* autoPopClock_ = nullptr;
    int autoPop_ = 0;
    std::map<QWidget*, std::string> tools_;
};

class CInfoWnd : public QWidget {
    Q_OBJECT

public:
    static constexpr int kTextControlId = 1003;

    explicit CInfoWnd(QWidget* parent = nullptr);

    // Shows the text in the panel at the top-left corner of the parent.
    void SetInfoText(const std::string& text);
    QLabel* TextControl() const { return text_; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QLabel* text_ = nullptr;
};
