#include "app/frame/CRefundBox.h"

#include <QHBoxLayout>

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
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(6);
    const auto make = [&](int id, const char* bitmap, const char* name) -> CDIBButton* {
        auto* button = new CDIBButton(this);
        if (!button->Create(0, 0, this, id, bitmap, kRefundFrames)) {
            delete button;
            return nullptr;
        }
        button->setObjectName(QString::fromLatin1(name));
        button->SetRefundDisplay(true);
        connect(button, &CDIBButton::commanded, this, &CRefundBox::command);
        layout->addWidget(button);
        return button;
    };
    federal_ = make(kFederalCommand, "IDB_FEDREFUND", "FederalRefundButton");
    state_ = make(kStateCommand, "IDB_STATEREFUND", "StateRefundButton");
    layout->addStretch(1);
    return federal_ != nullptr && state_ != nullptr;
}

bool CRefundBox::Apply(const Refund::Readings& readings)
{
    const bool changed = box_.Update(readings);
    if (federal_ != nullptr) Write(*federal_, box_.Federal());
    if (state_ != nullptr) Write(*state_, box_.State());
    return changed;
}
