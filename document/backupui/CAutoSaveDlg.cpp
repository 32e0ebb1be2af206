#include "document/backupui/CAutoSaveDlg.h"

#include <QLabel>
#include <QVBoxLayout>

#include "document/backupui/BackupPromptTexts.h"
#include "document/backupui/YesNoButtons.h"
#include "foundation/misc/Misc.h"
#include "foundation/services/AppServices.h"
#include "platform/core/Prompt.h"

CAutoSaveDlg::CAutoSaveDlg(QWidget* parent)
    : platform::ui::Dialog(parent, IDD)
{
    setWindowTitle(QString::fromUtf8(BackupPromptTexts::kAutoSaveCaption));
    auto* text = new QLabel(QString::fromUtf8(BackupPromptTexts::kAutoSaveMessage), this);
    text->setWordWrap(true);
    text->setTextFormat(Qt::PlainText);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(text);
    BackupPromptControls::AddYesNoButtons(*this, *layout, [this] { OnOK(); }, [this] { OnCancel(); });
}

void CAutoSaveDlg::NoticeUntitledReturn(const std::string& path)
{
    if (Tax::AppServices().IsPrepOnline()) return;
    if (!path.empty() && !IsUntitledFileName(path)) return;
    platform::MessageBox(BackupPromptTexts::kAutoSaveUntitledNotice, BackupPromptTexts::kProductTitle,
                         platform::MB_OK | platform::MB_ICONINFORMATION);
}
