// The help navigation pane beside the interview page (right of the page
// under the refund boxes): made by the help-pane role the view was given and
// rebuilt for every question the view switches to; without one the slot
// stays an empty pane in the view's colour. Where the question shows as a
// page the pane waits for that page: both pages load in the same engine
// process, and the question is what the user waits for.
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
    // The view switched to the question: the pane is rebuilt now, or, when
    // the question's page is still to load, once it has (RebuildIfDue).
    void Follow(const stQuestion& question, bool afterPage);
    // The question's page loaded: the pane is rebuilt if it still shows an
    // earlier question.
    void RebuildIfDue(const stQuestion& question);
    bool Due() const { return due_; }

private:
    IHelpPaneSource& source_;
    QWidget* pane_ = nullptr;
    bool due_ = false;
};
