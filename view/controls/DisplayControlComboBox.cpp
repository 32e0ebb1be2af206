#include "view/controls/DisplayControlComboBox.h"

#include <QHeaderView>
#include <algorithm>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPointer>
#include <QTimer>
#include <QTreeWidget>
#include <QVBoxLayout>

#include "foundation/services/AppServices.h"
#include "foundation/strings/StrHelpers.h"

namespace {

const QColor kDarkBorder(100, 100, 100);
const QColor kLightBorder(200, 200, 200);
const QColor kBackground(255, 255, 255);

void Draw3dRect(QPainter& painter, const QRect& rect, const QColor& topLeft, const QColor& bottomRight)
{
    painter.setPen(topLeft);
    painter.drawLine(rect.topLeft(), rect.topRight());
    painter.drawLine(rect.topLeft(), rect.bottomLeft());
    painter.setPen(bottomRight);
    painter.drawLine(rect.bottomLeft(), rect.bottomRight());
    painter.drawLine(rect.topRight(), rect.bottomRight());
}

}  // namespace

CListOnlyDialog::CListOnlyDialog(QWidget* parent)
    : QWidget(parent, Qt::Popup | Qt::FramelessWindowHint)
{
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(1, 1, 1, 1);
    list_ = new QTreeWidget(this);
    list_->setHeaderHidden(true);
    list_->setColumnCount(1);
    list_->setRootIsDecorated(false);
    list_->setSelectionMode(QAbstractItemView::SingleSelection);
    list_->setSelectionBehavior(QAbstractItemView::SelectRows);
    list_->setMouseTracking(true);
    list_->setFrameShape(QFrame::NoFrame);
    // As high as its rows, however few.
    list_->setMinimumHeight(1);
    list_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    list_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    list_->viewport()->installEventFilter(this);
    list_->installEventFilter(this);
    setStyleSheet(QStringLiteral("QWidget { border: 1px solid black; } QTreeWidget { border: none; }"));
    layout->addWidget(list_);
}

int CListOnlyDialog::AddItem(const std::string& text)
{
    const int row = list_->topLevelItemCount();
    list_->addTopLevelItem(new QTreeWidgetItem(QStringList{QString::fromStdString(text)}));
    return row;
}

void CListOnlyDialog::DeleteAllItems()
{
    list_->clear();
}

int CListOnlyDialog::ItemCount() const
{
    return list_->topLevelItemCount();
}

std::string CListOnlyDialog::GetItemText(int row) const
{
    QTreeWidgetItem* item = list_->topLevelItem(row);
    return item == nullptr ? std::string() : StrTrimmedRight(item->text(0).toStdString());
}

void CListOnlyDialog::SetSelection(const std::string& text)
{
    for (int row = 0; row < ItemCount(); ++row) {
        if (GetItemText(row) == text) {
            chosen_ = text;
            list_->setCurrentItem(list_->topLevelItem(row));
            list_->topLevelItem(row)->setSelected(true);
            return;
        }
    }
}

std::string CListOnlyDialog::MoveSelection(int step)
{
    for (int row = 0; row < ItemCount(); ++row) {
        if (GetItemText(row) != chosen_)
            continue;
        const int last = ItemCount() - 1;
        if ((step < 0 && row == 0) || (step > 0 && row == last))
            break;
        const int target = std::clamp(row + step, 0, last);
        chosen_ = GetItemText(target);
        list_->setCurrentItem(list_->topLevelItem(target));
        break;
    }
    return chosen_;
}

std::string CListOnlyDialog::TextAtPoint(const QPoint& point) const
{
    QTreeWidgetItem* item = list_->itemAt(point);
    return item == nullptr ? std::string("ERROR") : StrTrimmedRight(item->text(0).toStdString());
}

int CListOnlyDialog::RowHeight() const
{
    QTreeWidgetItem* first = list_->topLevelItem(0);
    if (first == nullptr)
        return 0;
    const int height = list_->visualItemRect(first).height();
    return height > 0 ? height : list_->sizeHintForRow(0);
}

void CListOnlyDialog::Choose(const std::string& text)
{
    chosen_ = text;
    ClosePopup();
    if (combo_ != nullptr) {
        combo_->OnChoiceMade();
        combo_->setFocus(Qt::PopupFocusReason);
    }
}

void CListOnlyDialog::ClosePopup()
{
    hide();
}

bool CListOnlyDialog::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == list_->viewport()) {
        if (event->type() == QEvent::MouseButtonPress || event->type() == QEvent::MouseButtonDblClick) {
            auto* mouse = static_cast<QMouseEvent*>(event);
            if (mouse->button() == Qt::LeftButton) {
                const std::string text = TextAtPoint(mouse->position().toPoint());
                if (text != "ERROR" || list_->itemAt(mouse->position().toPoint()) != nullptr)
                    Choose(text);
            }
            return true;
        }
        if (event->type() == QEvent::MouseMove) {
            // The row under the mouse is the hot one.
            auto* mouse = static_cast<QMouseEvent*>(event);
            if (QTreeWidgetItem* item = list_->itemAt(mouse->position().toPoint())) {
                if (list_->currentItem() != item) {
                    list_->setCurrentItem(item);
                    list_->viewport()->repaint();
                }
            }
        }
    }
    if (watched == list_ && event->type() == QEvent::KeyPress) {
        keyPressEvent(static_cast<QKeyEvent*>(event));
        return event->isAccepted();
    }
    return QWidget::eventFilter(watched, event);
}

void CListOnlyDialog::keyPressEvent(QKeyEvent* event)
{
    switch (event->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter: {
        const QList<QTreeWidgetItem*> selected = list_->selectedItems();
        QTreeWidgetItem* item = !selected.isEmpty() ? selected.first() : list_->currentItem();
        if (item != nullptr)
            Choose(StrTrimmedRight(item->text(0).toStdString()));
        event->accept();
        return;
    }
    case Qt::Key_Escape:
        ClosePopup();
        if (combo_ != nullptr)
            combo_->setFocus(Qt::PopupFocusReason);
        event->accept();
        return;
    default:
        event->ignore();
    }
}

DisplayControlComboBox::DisplayControlComboBox(const std::string& name, bool remember, QWidget* parent)
    : QComboBox(parent)
    , name_(name)
    , remember_(remember)
{
    popup_ = new CListOnlyDialog(this);
    popup_->SetCombo(this);
}

DisplayControlComboBox::~DisplayControlComboBox() = default;

void DisplayControlComboBox::AddChoice(const std::string& text)
{
    // The first row shows until the owner restores the stored choice; it is
    // not stored itself, or the choice to restore would be lost.
    if (popup_->AddItem(text) == 0)
        ShowChoice(text);
}

void DisplayControlComboBox::Clear()
{
    popup_->DeleteAllItems();
    clear();
}

void DisplayControlComboBox::SetChoice(const std::string& text)
{
    ShowChoice(text);
    SaveChoice();
}

void DisplayControlComboBox::ShowChoice(const std::string& text)
{
    clear();
    insertItem(0, QString::fromStdString(text));
    setCurrentIndex(0);
    popup_->SetSelection(text);
}

void DisplayControlComboBox::SelectFirst()
{
    SetChoice(popup_->GetItemText(0));
}

void DisplayControlComboBox::RestoreLastChoice()
{
    if (!remember_)
        return;
    const std::string value = Tax::AppServices().GetProfileString(kSettingsSection, SettingKey(), "DEFAULT");
    if (value != "DEFAULT") {
        for (int row = 0; row < popup_->ItemCount(); ++row) {
            if (popup_->GetItemText(row) == value) {
                SetChoice(value);
                return;
            }
        }
    }
    SelectFirst();
}

void DisplayControlComboBox::SaveChoice()
{
    if (remember_)
        Tax::AppServices().WriteProfileString(kSettingsSection, SettingKey(), popup_->GetSelectedText());
}

void DisplayControlComboBox::SetName(const std::string& name)
{
    if (remember_)
        Tax::AppServices().DeleteProfileValue(kSettingsSection, SettingKey());
    name_ = name;
}

void DisplayControlComboBox::ShowPopup()
{
    const int rowHeight = popup_->RowHeight();
    const QPoint below = mapToGlobal(QPoint(0, height()));
    popup_->setFixedSize(width(), rowHeight * popup_->ItemCount() + 3);
    popup_->move(below);
    popup_->show();
    popup_->raise();
    popup_->List()->setFocus(Qt::PopupFocusReason);
}

void DisplayControlComboBox::OnChoiceMade()
{
    Chosen(popup_->GetSelectedText());
}

void DisplayControlComboBox::Chosen(const std::string& text)
{
    SetChoice(text);
    if (owner_ != nullptr)
        owner_->ApplyFilter(true);
}

void DisplayControlComboBox::Open(const QPoint& point)
{
    if (overlayCheck_ && owner_ != nullptr) {
        QWidget* overlay = owner_->OverlayWindow();
        if (overlay != nullptr && overlay->isVisible() &&
            QRect(overlay->mapToGlobal(QPoint(0, 0)), overlay->size()).contains(mapToGlobal(point))) {
            owner_->OnOverlayCancel();
            return;
        }
    }
    ShowPopup();
}

void DisplayControlComboBox::mousePressEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton) {
        Open(event->position().toPoint());
        event->accept();
        return;
    }
    QComboBox::mousePressEvent(event);
}

void DisplayControlComboBox::mouseDoubleClickEvent(QMouseEvent* event)
{
    mousePressEvent(event);
}

void DisplayControlComboBox::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_Up || event->key() == Qt::Key_Down) {
        Chosen(popup_->MoveSelection(event->key() == Qt::Key_Up ? -1 : 1));
        event->accept();
        return;
    }
    QComboBox::keyPressEvent(event);
}

void DisplayControlComboBox::paintEvent(QPaintEvent* event)
{
    if (!customPaint_) {
        QComboBox::paintEvent(event);
        return;
    }
    {
        QPainter painter(this);
        painter.fillRect(rect(), kBackground);
    }
    QComboBox::paintEvent(event);
    QPainter painter(this);
    const QRect outer = rect();
    Draw3dRect(painter, outer, kDarkBorder, kLightBorder);
    Draw3dRect(painter, outer.adjusted(1, 1, -1, -1), kDarkBorder, kLightBorder);
}
