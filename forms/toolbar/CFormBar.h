#pragma once

#include <QWidget>
#include <string>

#include "forms/toolbar/CopyNavigation.h"
#include "modules/interface/FormRec.h"

class QLabel;
class QToolButton;

// The dark strip over a form window: the form's title in the middle, the
// copy and form commands on the left, zoom and close on the right. The bar
// lays out, gives tool tips and shows which copy commands are available;
// the commands go to its owner through the command signal.
class CFormBar : public QWidget {
    Q_OBJECT

public:
    static constexpr int kNewCopy = 32822;
    static constexpr int kPreviousCopy = 32824;
    static constexpr int kNextCopy = 32825;
    static constexpr int kAttachFile = 319;
    static constexpr int kFormInstructions = 148;
    static constexpr int kCalculator = 33011;
    static constexpr int kPrintCopy = 32826;
    static constexpr int kClose = 133;
    static constexpr int kZoomIn = 314;
    static constexpr int kZoomOut = 315;
    // The attach button's pictures: no attachments, and some.
    static constexpr int kAttachPicture = 320;
    static constexpr int kAttachedPicture = 321;
    // The title's tool tip holds at most this many characters.
    static constexpr int kTitleTipLength = 79;

    explicit CFormBar(QWidget* parent = nullptr);

    void SetTitle(const std::string& title);
    std::string GetTitle() const;
    void ShowZoomButtons(bool show);
    void ShowCloseButton(bool show);
    // New, Next and Previous Copy as the shown copy allows.
    void SetCopyCommands(const FormBarLogic::CopyCommands& commands);
    void SetZoomLevel(int level);
    // The attach button shows whether the open return's attachments include
    // any linked to the copy; its enabled state stays.
    void UpdateAttachPicture(const FormRec& copy);
    int AttachPicture() const { return attachPicture_; }
    QToolButton* Button(int command) const;
    QLabel* TitleLabel() const { return title_; }

signals:
    void command(int id);

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    QToolButton* Make(int id, const QString& text, const QString& tip);
    void LayOut();

    QLabel* title_;
    QToolButton* buttons_[10] = {};
    bool showZoom_ = true;
    int attachPicture_ = 0;
};
