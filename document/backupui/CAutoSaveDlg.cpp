/*
 * Asks the auto-save question without letting keys typed for another field answer it. The
 * constructor remembers the widget that had the focus and starts a timer; while it runs,
 * PreTranslateMessage sends key events to that widget, and once OnTimer has stopped it they reach
 * the dialog as usual.
 */
#include "document/backupui/CAutoSaveDlg.h"

#include <QApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QVBoxLayout>

#include "document/backupui/BackupPromptTexts.h"
#include "document/backupui/YesNoButtons.h"
#include "foundation/misc/Misc.h"
#include "foundation/services/AppServices.h"
#include "platform/core/Prompt.h"

// The focus is read here, before the dialog is shown and takes it.
CAutoSaveDlg::CAutoSaveDlg(QWidget* parent)
    : platform::ui::Dialog(parent, IDD), typingInto_(QApplication::focusWidget())
{
    setWindowTitle(QString::fromUtf8(BackupPromptTexts::kAutoSaveCaption));
    auto* text = new QLabel(QString::fromUtf8(BackupPromptTexts::kAutoSaveMessage), this);
    text->setWordWrap(true);
    text->setTextFormat(Qt::PlainText);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(text);
    BackupPromptControls::AddYesNoButtons(*this, *layout, [this] { OnOK(); }, [this] { OnCancel(); });
    // When no field had the focus, there is nothing to protect and keys work at once.
    if (typingInto_ != nullptr) SetTimer(kGraceTimer, kTypingGraceMs);
}

bool CAutoSaveDlg::PreTranslateMessage(QEvent* event)
{
    // The QPointer turns null if the field is destroyed meanwhile; keys then go to the dialog.
    if (typingInto_ == nullptr || !HasTimer(kGraceTimer)) return platform::ui::Dialog::PreTranslateMessage(event);
    // Mouse events pass, so Yes and No can be clicked during the grace time.
    if (event->type() != QEvent::KeyPress && event->type() != QEvent::KeyRelease)
        return platform::ui::Dialog::PreTranslateMessage(event);
    // Sent on to the field that had the keyboard, so a key neither answers
    // the question nor is lost.
    const auto* key = static_cast<QKeyEvent*>(event);
    QKeyEvent copy(key->type(), key->key(), key->modifiers(), key->text(), key->isAutoRepeat(),
                   static_cast<quint16>(key->count()));
    QCoreApplication::sendEvent(typingInto_, &copy);
    // Stops the key here: Enter after 400 ms goes to the field and does not press the default Yes.
    return true;
}

void CAutoSaveDlg::OnTimer(unsigned int timerId)
{
    if (timerId == kGraceTimer) {
        // Makes the timer fire once; HasTimer then turns false, which ends the forwarding.
        KillTimer(kGraceTimer);
        return;
    }
    platform::ui::Dialog::OnTimer(timerId);
}

void CAutoSaveDlg::NoticeUntitledReturn(const std::string& path)
{
    if (Tax::AppServices().IsPrepOnline()) return;
    if (!path.empty() && !IsUntitledFileName(path)) return;
    platform::MessageBox(BackupPromptTexts::kAutoSaveUntitledNotice, BackupPromptTexts::kProductTitle,
                         platform::MB_OK | platform::MB_ICONINFORMATION);
}
