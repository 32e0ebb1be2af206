// The Yes (IDOK) / No (IDCANCEL) button row of the two backup prompts.
#pragma once

#include <QHBoxLayout>
#include <functional>
#include <QPushButton>

#include "platform/core/Prompt.h"
#include "platform/ui/Dialog.h"

namespace BackupPromptControls {

// Adds the row to the dialog's layout; Yes is the default button. The
// dialog's own OnOK and OnCancel are passed in, since they are protected.
inline void AddYesNoButtons(platform::ui::Dialog& dialog, QBoxLayout& layout, std::function<void()> onYes,
                            std::function<void()> onNo)
{
    auto* yes = new QPushButton(QStringLiteral("Yes"), &dialog);
    yes->setProperty("controlId", platform::IDOK);
    yes->setDefault(true);
    auto* no = new QPushButton(QStringLiteral("No"), &dialog);
    no->setProperty("controlId", platform::IDCANCEL);
    QObject::connect(yes, &QPushButton::clicked, &dialog, std::move(onYes));
    QObject::connect(no, &QPushButton::clicked, &dialog, std::move(onNo));

    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(yes);
    buttons->addWidget(no);
    layout.addLayout(buttons);
}

}  // namespace BackupPromptControls
