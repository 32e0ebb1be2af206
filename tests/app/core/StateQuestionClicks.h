// The state question of a new client (Select State(s)) answered as the user
// answers it: its Cancel clicked through the window system.
#pragma once

#include <QAbstractButton>
#include <QTest>

#include "modules/states/CAddStates.h"
#include "tests/support/ModalAnswer.h"

namespace StateQuestionTest {

// True when the click closed the question; otherwise (another window took
// the click) it is closed from code so the run can end, and false.
inline bool CancelByClick(CAddStates& dialog)
{
    QAbstractButton* cancel = nullptr;
    for (QAbstractButton* button : dialog.findChildren<QAbstractButton*>())
        if (button->text() == "&Cancel") cancel = button;
    if (cancel != nullptr) TestSupport::ClickThroughWindow(*cancel);
    for (int i = 0; i < 1000 && dialog.isVisible(); ++i) QTest::qWait(10);
    if (!dialog.isVisible()) return true;
    dialog.OnCancel();
    return false;
}

}  // namespace StateQuestionTest
