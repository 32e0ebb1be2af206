// The help navigation pane beside the interview page (right of the page
// under the refund boxes): made by the help-pane role the view was given and
// rebuilt after every question the view switches to; without one the slot
// stays an empty pane in the view's colour.
#pragma once

class IHelpPaneSource;
class QWidget;
struct stQuestion;

class MainViewHelpPane {
public:
    static constexpr int kControlId = 33218;

    // The source must outlive the pane.
    explicit MainViewHelpPane(IHelpPaneSource& source);
    MainViewHelpPane(const MainViewHelpPane&) = delete;
    MainViewHelpPane& operator=(const MainViewHelpPane&) = delete;

    // Makes the pane as a child of the view (once).
    void Make(QWidget& view);
    // The pane (never null once made).
    QWidget* Widget() const { return pane_; }
    void Rebuild(const stQuestion& question);

private:
    IHelpPaneSource& source_;
    QWidget* pane_ = nullptr;
};
