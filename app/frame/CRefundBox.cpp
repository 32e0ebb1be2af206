/*
 * Stacks the federal button over the state button and keeps both showing the latest refund texts.
 * Create makes them; after that each Apply passes the readings to box_, writes its two texts into
 * the buttons and evens out their widths. Clicks leave through the command signal. A button whose
 * face did not load stays null, so the later steps test both pointers.
 */
#include "app/frame/CRefundBox.h"

#include <QVBoxLayout>
#include <algorithm>

#include "foundation/constants/CommandIds.h"
#include "view/controls/CDIBButton.h"

namespace {

// Normal, hover and disabled faces.
constexpr unsigned kRefundFrames = 0x01 | 0x04 | 0x10;

void Write(CDIBButton& button, const Refund::ButtonText& text)
{
    if (button.GetCaption() != text.caption) button.SetCaption(text.caption);
    if (button.GetValueText() != text.value) {
        button.SetValueText(text.value);
        button.update();
    }
    // Provisional: Apply sets the final visibility after both texts are written.
    button.show();
    button.setEnabled(text.enabled);
}

}  // namespace

CRefundBox::CRefundBox(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("RefundBox"));
}

bool CRefundBox::Create()
{
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    const auto make = [&](int id, const char* bitmap, const char* name) -> CDIBButton* {
        auto* button = new CDIBButton(this);
        if (!button->Create(0, 0, this, id, bitmap, kRefundFrames)) {
            // Deleted here so that no faceless child stays on the box; the other button is still
            // made, though Create then answers false.
            delete button;
            return nullptr;
        }
        button->setObjectName(QString::fromLatin1(name));
        button->SetRefundDisplay(true);
        button->setFixedSize(button->size());
        connect(button, &CDIBButton::commanded, this, &CRefundBox::command);
        layout->addWidget(button, 0, Qt::AlignLeft);
        return button;
    };
    federal_ = make(ProgramCommand::FederalRefundBox, "IDB_FEDREFUND", "FederalRefundButton");
    state_ = make(ProgramCommand::StateRefundBox, "IDB_STATEREFUND", "StateRefundButton");
    layout->addStretch(1);
    return federal_ != nullptr && state_ != nullptr;
}

bool CRefundBox::Apply(const Refund::Readings& readings)
{
    // Update comes first because the texts written below are read back from box_.
    const bool changed = box_.Update(readings);
    if (federal_ != nullptr) Write(*federal_, box_.Federal());
    if (state_ != nullptr) Write(*state_, box_.State());
    FitText();
    // Without the preparer's wish for the indicator the box is not shown.
    for (CDIBButton* button : {federal_, state_})
        if (button != nullptr) button->setVisible(readings.preferenceOn);
    return changed;
}

int CRefundBox::ColumnWidth() const
{
    return std::max(federal_ != nullptr ? federal_->width() : 0, state_ != nullptr ? state_->width() : 0);
}

void CRefundBox::FitText()
{
    // Both needs are measured before either button is resized, and the wider one wins: 120 and 150
    // make both buttons 150 wide.
    int width = 0;
    for (const CDIBButton* button : {federal_, state_})
        if (button != nullptr) width = std::max(width, button->RefundDisplayWidth());
    for (CDIBButton* button : {federal_, state_}) {
        if (button == nullptr || button->width() == width) continue;
        button->SetBitmapSize(width, button->height());
        button->setFixedSize(width, button->height());
    }
}
