// The one-time question whether saving at regular intervals should be on.
#pragma once

#include <QPointer>
#include <string>

#include "platform/ui/Dialog.h"

class CAutoSaveDlg : public platform::ui::Dialog {
    Q_OBJECT

public:
    static constexpr int IDD = 155;

    explicit CAutoSaveDlg(QWidget* parent = nullptr);

    // Before an auto-save of a return without a file name: in local storage
    // the user learns that the name prompt that follows is AutoSave's.
    static void NoticeUntitledReturn(const std::string& path);

    // The question comes when the user has paused; keys of the first moment
    // after it appears were meant for the field, not for its buttons.
    static constexpr unsigned int kTypingGraceMs = 1500;

protected:
    bool PreTranslateMessage(QEvent* event) override;
    void OnTimer(unsigned int timerId) override;

private:
    static constexpr unsigned int kGraceTimer = 1;
    QPointer<QWidget> typingInto_;
};
