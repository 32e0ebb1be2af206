#pragma once

#include <initializer_list>

class IStateDialogHost;
class QLabel;
class QListWidget;
class QVBoxLayout;
class QWidget;
namespace platform::ui {
class Dialog;
}

// What the two state dialogs share: their texts, the list of states in its
// group box, and the OK, Cancel and Help buttons.
namespace StateDialogParts {

QLabel* WrappedText(const char* text, QWidget* parent);
// The texts, the group box with its check list, then the buttons (Help asks
// the program's help).
QListWidget* Build(platform::ui::Dialog& dialog, QVBoxLayout& layout, std::initializer_list<const char*> texts,
                   const char* groupTitle, IStateDialogHost& program);

}  // namespace StateDialogParts
