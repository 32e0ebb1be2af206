/*
 * Builds the widgets that password dialogs share and widens a dialog to fit its title. The widgets
 * get the dialog as parent, which then owns them, and the buttons carry control ids and forward
 * their clicks to the dialog's own handlers.
 */
#include "document/passwords/PasswordDialogCommon.h"

#include <algorithm>

#include <QFontMetrics>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>

#include "foundation/constants/CommandIds.h"
#include "platform/core/Prompt.h"
#include "platform/ui/Dialog.h"
#include "platform/ui/StandardIds.h"
#include "view/controls/DialogControls.h"

QLineEdit* PasswordDialogCommon::NewPasswordEdit(platform::ui::Dialog* dialog, int id, std::size_t maxLength)
{
    auto* edit = new QLineEdit(dialog);
    edit->setEchoMode(QLineEdit::Password);
    edit->setMaxLength(static_cast<int>(maxLength));
    Controls::SetControlId(edit, id);
    return edit;
}

QHBoxLayout* PasswordDialogCommon::NewButtonRow(platform::ui::Dialog* dialog, bool withHelp)
{
    auto* row = new QHBoxLayout;
    row->addStretch();
    auto* ok = new QPushButton(QStringLiteral("&OK"), dialog);
    Controls::SetControlId(ok, platform::IDOK);
    ok->setDefault(true);
    QObject::connect(ok, &QPushButton::clicked, dialog, [dialog] { dialog->OnOK(); });
    row->addWidget(ok);
    auto* cancel = new QPushButton(QStringLiteral("&Cancel"), dialog);
    Controls::SetControlId(cancel, platform::IDCANCEL);
    // In a Qt dialog an auto-default button becomes the default when it takes the focus; turning
    // that off leaves Enter with OK.
    cancel->setAutoDefault(false);
    QObject::connect(cancel, &QPushButton::clicked, dialog, [dialog] { dialog->OnCancel(); });
    row->addWidget(cancel);
    if (withHelp) {
        auto* help = new QPushButton(QStringLiteral("&Help"), dialog);
        Controls::SetControlId(help, 9);
        help->setAutoDefault(false);
        // Help goes out as a command message, unlike OK and Cancel, which call the dialog
        // directly.
        QObject::connect(help, &QPushButton::clicked, dialog,
                         [dialog] { dialog->SendMessage(platform::ui::WM_COMMAND, ProgramCommand::ProgramHelp, 0); });
        row->addWidget(help);
    }
    return row;
}

void PasswordDialogCommon::KeepTitleWhole(platform::ui::Dialog* dialog)
{
    QFont font = dialog->font();
    font.setBold(true);
    font.setPointSizeF(font.pointSizeF() * 1.2);
    const int title = QFontMetrics(font).horizontalAdvance(dialog->windowTitle());
    // Only ever raises the minimum: a title 300 pixels wide asks for 460, and a dialog already
    // held to 500 stays there.
    dialog->setMinimumWidth(std::max(dialog->minimumWidth(), title + kTitleBarRoom));
}
