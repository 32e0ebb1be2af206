// The main view's commands that act on the interview page: the field menu's
// commands for the page's focused field (estimate, override, clipboard,
// undo, the popup calendar) with the Edit menu's state of each, and the
// view's other page commands (line-item details, clearing every estimate,
// delete, printing the view as it shows) with their enabling.
#pragma once

#include <optional>

class CTaxView;
class ICalcField;
class QPoint;

namespace platform::ui {
class CmdUI;
}

class MainViewFieldCommands {
public:
    // Line-item details of the focused field (Ctrl+D and its key).
    static constexpr int kLineItemDetailsKey = 115;
    // The browser's undo command.
    static constexpr int kBrowserUndo = 15;

    // The commands of the field menu; the main menu's act on the page's
    // field too while the keyboard is not in the form under the page.
    static bool IsFieldCommand(int command);
    // The view's other commands, which the menus and keys reach.
    static bool IsViewCommand(int command);

    // The view must outlive the commands.
    explicit MainViewFieldCommands(CTaxView& view);
    MainViewFieldCommands(const MainViewFieldCommands&) = delete;
    MainViewFieldCommands& operator=(const MainViewFieldCommands&) = delete;

    // A field command on the page's focused field; nothing without a page.
    void OnFieldCommand(int command);
    // The Edit menu's state of a field command, as the page's field menu
    // would show it.
    void UpdateFieldCommand(int command, platform::ui::CmdUI& ui);
    // The field menu at a screen point; its commands reach the view.
    void ShowFieldMenu(const QPoint& screenPoint);

    // One of the view's other commands that acts on the page; false for the
    // rest, which reach the application.
    bool OnViewCommand(int command);
    // Whether a command the view decides is enabled now; nullopt for the
    // commands it leaves to the frame and the application.
    std::optional<bool> CommandEnabled(int command);
    // Prints the view as it shows on the default printer; false when
    // nothing was printed (the user was told why).
    bool PrintViewPage();
    // The page field the focus is in; null without one.
    ICalcField* FocusedField();

private:
    CTaxView& view_;
};
