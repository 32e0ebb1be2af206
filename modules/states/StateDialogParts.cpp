/*
 * Builds the shared content of a state dialog from top to bottom in the layout it is given, and
 * returns the empty list for the dialog to fill. The widgets are owned by the dialog through their
 * Qt parents, so a caller frees nothing.
 */
#include "modules/states/StateDialogParts.h"

#include <QDialogButtonBox>
#include <QGroupBox>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

#include "modules/states/StateDialogHost.h"
#include "platform/ui/Dialog.h"

namespace StateDialogParts {

QLabel* WrappedText(const char* text, QWidget* parent)
{
    auto* label = new QLabel(QString::fromUtf8(text), parent);
    label->setWordWrap(true);
    // Plain text keeps Qt from reading angle brackets in a text as markup.
    label->setTextFormat(Qt::PlainText);
    return label;
}

QListWidget* Build(platform::ui::Dialog& dialog, QVBoxLayout& layout, std::initializer_list<const char*> texts,
                   const char* groupTitle, IStateDialogHost& program)
{
    for (const char* text : texts) layout.addWidget(WrappedText(text, &dialog));
    auto* group = new QGroupBox(groupTitle, &dialog);
    auto* groupLayout = new QVBoxLayout(group);
    auto* list = new QListWidget(group);
    list->setObjectName("stateList");
    groupLayout->addWidget(list);
    layout.addWidget(group);

    auto* buttons = new QDialogButtonBox(&dialog);
    buttons->addButton("&OK", QDialogButtonBox::AcceptRole)->setDefault(true);
    buttons->addButton("&Cancel", QDialogButtonBox::RejectRole);
    QPushButton* help = buttons->addButton("&Help", QDialogButtonBox::HelpRole);
    // The call happens on a click, after construction, so it reaches the derived OnOK although
    // Build runs inside a constructor.
    QObject::connect(buttons, &QDialogButtonBox::accepted, &dialog, [&dialog] { dialog.OnOK(); });
    QObject::connect(buttons, &QDialogButtonBox::rejected, &dialog, [&dialog] { dialog.OnCancel(); });
    // The program is held by reference and must outlive the dialog.
    QObject::connect(help, &QPushButton::clicked, &dialog, [&program] { program.ShowProgramHelp(); });
    layout.addWidget(buttons);
    return list;
}

}  // namespace StateDialogParts
