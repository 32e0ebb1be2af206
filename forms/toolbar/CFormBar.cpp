/*
 * Builds a row of ten tool buttons around a centred title and turns a click into the command
 * signal with that button's id. The buttons sit in an array that runs parallel to a table of
 * command ids, and the setters find a button through that table. Setters that can change a width
 * or the set of shown buttons run the layout again, as a resize does. What is enabled, and what a
 * command does, is left to the owner.
 */
#include "forms/toolbar/CFormBar.h"

#include <QLabel>
#include <QToolButton>
#include <algorithm>

#include "attachments/ui/CAttachments.h"
#include "view/controls/StripColors.h"

namespace {

// Left group, left to right, then the right group (close, zoom in, zoom out).
constexpr int kCommands[10] = {CFormBar::kNewCopy,   CFormBar::kPreviousCopy,     CFormBar::kNextCopy,
                               CFormBar::kAttachFile, CFormBar::kFormInstructions, CFormBar::kCalculator,
                               CFormBar::kPrintCopy, CFormBar::kClose,            CFormBar::kZoomIn,
                               CFormBar::kZoomOut};

}  // namespace

CFormBar::CFormBar(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("FormBar"));
    Controls::PaintAsDarkStrip(*this);
    title_ = new QLabel(this);
    title_->setObjectName(QStringLiteral("FormBarTitle"));
    title_->setAlignment(Qt::AlignCenter);
    // The order must match kCommands entry by entry, since Button returns the element at the
    // position where it finds the id. The first seven also form the left group that LayOut places
    // by index.
    buttons_[0] = Make(kNewCopy, tr("New Copy"), tr("Add a new copy of this form"));
    buttons_[1] = Make(kPreviousCopy, tr("\u25C0"), tr("View the previous copy of this form"));
    buttons_[2] = Make(kNextCopy, tr("\u25B6"), tr("View the next copy of this form"));
    buttons_[3] = Make(kAttachFile, tr("Attach"), tr("Attach a file"));
    buttons_[4] = Make(kFormInstructions, tr("Instructions"), tr("Display Form Instructions"));
    buttons_[5] = Make(kCalculator, tr("Calculator"), tr("Open the calculator"));
    buttons_[6] = Make(kPrintCopy, tr("Print"), tr("Print currently-open form"));
    buttons_[7] = Make(kClose, QStringLiteral("\u00D7"), tr("Close forms view"));
    buttons_[8] = Make(kZoomIn, QStringLiteral("+"), tr("View larger forms"));
    buttons_[9] = Make(kZoomOut, QStringLiteral("\u2212"), tr("View smaller forms"));
    // The empty record sets the first picture. It has to come after the buttons and the title
    // exist, because it changes the attach button and then lays out the whole bar.
    UpdateAttachPicture({});
    setFixedHeight(buttons_[0]->sizeHint().height() + 8);
}

QToolButton* CFormBar::Make(int id, const QString& text, const QString& tip)
{
    auto* button = new QToolButton(this);
    button->setObjectName(QStringLiteral("FormBar%1").arg(id));
    button->setText(text);
    button->setToolTip(tip);
    button->setAutoRaise(true);
    Controls::SetStripButtonText(*button);
    // Tab stays with the form window's fields.
    button->setFocusPolicy(Qt::NoFocus);
    connect(button, &QToolButton::clicked, this, [this, id] { emit command(id); });
    return button;
}

// Answers null for an id that is not in the table. The setters use the result unchecked, which
// holds as long as the ids they pass stay listed in kCommands.
QToolButton* CFormBar::Button(int command) const
{
    for (int i = 0; i < 10; ++i)
        if (kCommands[i] == command)
            return buttons_[i];
    return nullptr;
}

void CFormBar::SetTitle(const std::string& title)
{
    const QString text = QString::fromStdString(title);
    title_->setText(text);
    // The tip is cut to kTitleTipLength characters while the label keeps the full text, which
    // GetTitle reads back.
    title_->setToolTip(text.left(kTitleTipLength));
    LayOut();
}

std::string CFormBar::GetTitle() const
{
    return title_->text().toStdString();
}

void CFormBar::ShowZoomButtons(bool show)
{
    showZoom_ = show;
    Button(kZoomIn)->setVisible(show);
    Button(kZoomOut)->setVisible(show);
    LayOut();
}

void CFormBar::ShowCloseButton(bool show)
{
    Button(kClose)->setVisible(show);
    LayOut();
}

void CFormBar::SetCopyCommands(const FormBarLogic::CopyCommands& commands)
{
    Button(kNewCopy)->setEnabled(commands.newCopy);
    Button(kNextCopy)->setEnabled(commands.next);
    Button(kPreviousCopy)->setEnabled(commands.previous);
}

// Levels run from 0 to 7: at 7 zooming in is disabled, at 0 zooming out, and in between both are
// enabled.
void CFormBar::SetZoomLevel(int level)
{
    Button(kZoomIn)->setEnabled(level < 7);
    Button(kZoomOut)->setEnabled(level > 0);
}

void CFormBar::UpdateAttachPicture(const FormRec& copy)
{
    const int picture = Attachments::CopyHasAttachments(copy) ? kAttachedPicture : kAttachPicture;
    // attachPicture_ starts at 0, which is neither picture, so the first call gets past this test
    // and sets text and property.
    if (picture == attachPicture_)
        return;
    attachPicture_ = picture;
    QToolButton* button = Button(kAttachFile);
    button->setText(picture == kAttachedPicture ? tr("Attach \u2713") : tr("Attach"));
    button->setProperty("picture", picture);
    // The check mark changes the button's width, so the buttons to its right and the title have to
    // move.
    LayOut();
}

void CFormBar::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    LayOut();
}

void CFormBar::LayOut()
{
    const int cx = width();
    const int cy = height();
    // Right side, right to left: close, then zoom in 5 pixels left of it and
    // zoom out directly left of zoom in.
    int right = cx;
    for (int command : {kClose, kZoomIn, kZoomOut}) {
        QToolButton* button = Button(command);
        // isVisibleTo asks whether the button would show if the bar did, so the layout is also
        // right before the bar is first shown. A hidden button takes no room.
        if (!button->isVisibleTo(this))
            continue;
        const QSize size = button->sizeHint();
        const int gap = command == kClose ? 2 : command == kZoomIn ? 5 : 0;
        right -= size.width() + gap;
        button->setGeometry(right, (cy - size.height()) / 2, size.width(), size.height());
    }
    const int rightLimit = right - 10;
    int x = 0;
    for (int i = 0; i < 7; ++i) {
        const QSize size = buttons_[i]->sizeHint();
        buttons_[i]->setGeometry(x, 0, size.width(), size.height());
        x += size.width();
    }
    const int leftLimit = x + 10;
    // The title is centred, kept between the button groups and cut there.
    const int textWidth = title_->fontMetrics().horizontalAdvance(title_->text());
    // With cx 800, leftLimit 410 and rightLimit 720, a title 200 wide would be centred at 300 but
    // starts at 410 and fits. One 350 wide also starts at 410 and is cut to 310. On a very narrow
    // bar the width stops at 0 instead of going negative.
    const int left = std::max(leftLimit, (cx - textWidth) / 2);
    title_->setGeometry(left, 0, std::max(0, std::min(textWidth, rightLimit - left)), cy);
}
