// Helpers of the password dialog tests: typing into a dialog's controls.
#pragma once

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QLineEdit>
#include <QPushButton>
#include <string>

#include "platform/ui/Dialog.h"
#include "view/controls/DialogControls.h"

namespace PasswordsTest {

// Types `text` into the edit with control id `id`, as the user would.
inline void Type(platform::ui::Dialog& dialog, int id, const std::string& text)
{
    auto* edit = Controls::FindControlAs<QLineEdit>(&dialog, id);
    ASSERT_NE(nullptr, edit) << "no edit " << id;
    edit->setText(QString::fromStdString(text));
}

inline std::string Text(const platform::ui::Dialog& dialog, int id)
{
    auto* edit = Controls::FindControlAs<QLineEdit>(&dialog, id);
    return edit ? edit->text().toStdString() : std::string("<no edit>");
}

inline void Click(platform::ui::Dialog& dialog, int id)
{
    Controls::FindControlAs<QPushButton>(&dialog, id)->click();
}

inline void Tick(platform::ui::Dialog& dialog, int id)
{
    Controls::FindControlAs<QCheckBox>(&dialog, id)->setChecked(true);
}

}  // namespace PasswordsTest
