// The topic list's type-ahead search: the edit and the list of terms that
// opens under it. The edit asks its owner to open and fill the list
// (showListRequested) as soon as something is typed, or when it takes the
// focus with text in it; the list follows the typed text (the first term
// that begins with it, in any case, is selected and scrolled to the top)
// and reports the chosen term's target (picked). Up and Down move into the
// list, Enter picks, Escape, a click outside both or the focus leaving both
// closes it and keeps the text; a pick empties the edit.
#pragma once

#include <QLineEdit>
#include <QListWidget>
#include <QPointer>

class CQASearchList;

class CQASearchEdit : public QLineEdit {
    Q_OBJECT

public:
    // The part of the text that is matched.
    static constexpr int kMaxText = 100;

    explicit CQASearchEdit(QWidget* parent = nullptr);

    CQASearchList* List() const { return list_; }
    void SetList(CQASearchList* list) { list_ = list; }
    // Selects the first term that begins with the text (the first term for
    // none) and scrolls it to the top.
    void SelectTyped();

signals:
    void showListRequested();

protected:
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    void OnTextChanged();

    QPointer<CQASearchList> list_;
};

class CQASearchList : public QListWidget {
    Q_OBJECT

public:
    static constexpr int kTargetRole = Qt::UserRole + 2;

    // A list over `owner` (which places and fills it), linked to the edit.
    CQASearchList(QWidget* owner, CQASearchEdit* edit);
    ~CQASearchList() override;

    // The one open list; null when none.
    static CQASearchList* Open();

    // Adds a term unless the list has it already (any case); its target kept.
    bool AddTerm(const QString& term, const QString& target);
    // Reports the selected term's target; false when none is selected.
    bool Pick();
    // Closes the list (a pick empties the edit); the list goes.
    void Close();
    CQASearchEdit* Edit() const { return edit_; }

signals:
    void picked(const QString& target);

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    // A click anywhere outside the list and the edit closes it.
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QPointer<CQASearchEdit> edit_;
    bool picked_ = false;
    bool closed_ = false;
};
