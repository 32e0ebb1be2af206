// The Learn More pop-up: a short help text beside the link that asked for
// it, in the program's own renderer, with back and forward over the links
// it showed. It grows to fit its text and closes on Escape, its close
// button, a click elsewhere or a link that leads out of it.
#pragma once

#include <QRect>
#include <QWidget>
#include <string>

#include "help/learnmore/LearnMoreRules.h"
#include "modules/interface/FormRec.h"

namespace Render {
class CHTMLWnd;
}  // namespace Render
class QToolButton;

class CLearnMoreWnd : public QWidget {
    Q_OBJECT

public:
    static constexpr int kViewId = 312;
    static constexpr int kCloseCommand = 310;
    static constexpr int kBackCommand = 464;
    static constexpr int kForwardCommand = 465;

    // Owned by `owner`; `bounds` is the main window's screen rectangle the
    // pop-up stays inside.
    CLearnMoreWnd(QWidget* owner, const QRect& bounds);
    ~CLearnMoreWnd() override;

    // The screen rectangle of the element that opened the pop-up.
    void SetAnchorRect(const QRect& anchor) { anchor_ = anchor; }
    // direction -1 a step back, +1 a step forward, else a new link.
    void ShowTopic(const std::string& link, int direction);
    // The form copy whose values the help text shows; a record without a
    // form id unbinds the view.
    void SetFormContext(const FormRec& copy);
    void OnCommand(int command);

    Render::CHTMLWnd* View() const { return view_; }
    const LearnMore::LinkHistory& History() const { return history_; }
    QToolButton* BackButton() const { return back_; }
    QToolButton* ForwardButton() const { return forward_; }

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    void OnLink(const std::string& link);
    void FitToContent();
    void PlaceChildren();

    Render::CHTMLWnd* view_ = nullptr;
    QToolButton* close_ = nullptr;
    QToolButton* back_ = nullptr;
    QToolButton* forward_ = nullptr;
    LearnMore::LinkHistory history_;
    QRect anchor_;
    QRect bounds_;
};
