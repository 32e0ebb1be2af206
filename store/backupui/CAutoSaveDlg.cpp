#include "store/backupui/CAutoSaveDlg.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include "platform/core/Prompt.h"
#include "store/backupui/BackupPromptTexts.h"

CAutoSaveDlg::CAutoSaveDlg(QWidget* parent)
    : platform::ui::Dialog(parent, IDD)
{
    setWindowTitle(QString::fromUtf8(BackupPromptTexts::kAutoSaveCaption));
    auto* text = new QLabel(QString::fromUtf8(BackupPromptTexts::kAutoSaveMessage), this);
    text->setWordWrap(true);
    text->setTextFormat(Qt::PlainText);
    auto* yes = new QPushButton(QStringLiteral("Yes"), this);
    yes->setProperty("controlId", platform::IDOK);
    yes->setDefault(true);
    auto* no = new QPushButton(QStringLiteral("No"), this);
    no->setProperty("controlId", platform::IDCANCEL);
    connect(yes, &QPushButton::clicked, this, [this] { OnOK(); });
    connect(no, &QPushButton::clicked, this, [this] { OnCancel(); });

    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(yes);
    buttons->addWidget(no);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(text);
    layout->addLayout(buttons);
}
