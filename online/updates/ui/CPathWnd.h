// The one-line window of the install dialog that shows the folder being
// searched: a long path keeps its start and its end, with its middle replaced
// by an ellipsis, so the dialog never grows with the path.
#pragma once

#include <QFrame>
#include <QString>

class CPathWnd : public QFrame {
public:
    explicit CPathWnd(QWidget* parent = nullptr);

    void setText(const QString& text);
    QString text() const { return text_; }
    void clear() { setText(QString()); }

    // The text as painted at the window's present width.
    QString ShownText() const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QString text_;
};
