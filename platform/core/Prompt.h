// The one seam for everything that asks the user: message boxes, file and folder pickers, shell "open".
#pragma once

#include <string>
#include <vector>

namespace platform {

// Message box style flags, with the values of the Windows MB_* constants so
// that styles written in the program's own terms keep their meaning.
constexpr unsigned int MB_OK = 0x00000000;
constexpr unsigned int MB_OKCANCEL = 0x00000001;
constexpr unsigned int MB_ABORTRETRYIGNORE = 0x00000002;
constexpr unsigned int MB_YESNOCANCEL = 0x00000003;
constexpr unsigned int MB_YESNO = 0x00000004;
constexpr unsigned int MB_RETRYCANCEL = 0x00000005;
constexpr unsigned int MB_CANCELTRYCONTINUE = 0x00000006;
constexpr unsigned int MB_TYPEMASK = 0x0000000F;

constexpr unsigned int MB_ICONHAND = 0x00000010;
constexpr unsigned int MB_ICONERROR = MB_ICONHAND;
constexpr unsigned int MB_ICONSTOP = MB_ICONHAND;
constexpr unsigned int MB_ICONQUESTION = 0x00000020;
constexpr unsigned int MB_ICONEXCLAMATION = 0x00000030;
constexpr unsigned int MB_ICONWARNING = MB_ICONEXCLAMATION;
constexpr unsigned int MB_ICONASTERISK = 0x00000040;
constexpr unsigned int MB_ICONINFORMATION = MB_ICONASTERISK;
constexpr unsigned int MB_ICONMASK = 0x000000F0;

constexpr unsigned int MB_DEFBUTTON1 = 0x00000000;
constexpr unsigned int MB_DEFBUTTON2 = 0x00000100;
constexpr unsigned int MB_DEFBUTTON3 = 0x00000200;
constexpr unsigned int MB_DEFBUTTON4 = 0x00000300;
constexpr unsigned int MB_DEFMASK = 0x00000F00;

constexpr unsigned int MB_APPLMODAL = 0x00000000;
constexpr unsigned int MB_SYSTEMMODAL = 0x00001000;
constexpr unsigned int MB_TASKMODAL = 0x00002000;
constexpr unsigned int MB_SETFOREGROUND = 0x00010000;
constexpr unsigned int MB_TOPMOST = 0x00040000;

// Button ids a message box returns.
constexpr int IDOK = 1;
constexpr int IDCANCEL = 2;
constexpr int IDABORT = 3;
constexpr int IDRETRY = 4;
constexpr int IDIGNORE = 5;
constexpr int IDYES = 6;
constexpr int IDNO = 7;
constexpr int IDTRYAGAIN = 10;
constexpr int IDCONTINUE = 11;

// The buttons a style shows, left to right (an unknown type shows OK).
std::vector<int> MessageBoxButtons(unsigned int style);
// The button a style makes the default: MB_DEFBUTTONn picks the n-th button,
// the first when the style has fewer buttons.
int DefaultButton(unsigned int style);

// A file picker request. The filter uses the framework's form:
// "Text Files (*.txt)|*.txt|All Files (*.*)|*.*||".
struct FileDialogRequest {
    bool open = true;             // false: a save picker
    bool multiSelect = false;     // open pickers only
    bool overwritePrompt = true;  // save pickers ask before replacing a file
    std::string title;
    std::string initialFolder;
    std::string fileName;         // proposed name (or path)
    std::string defaultExtension; // without the point; added to a save name without one
    std::string filter;
};

// Replaceable handler behind the functions below. Calls may come from any
// thread; a handler that needs the user-interface thread moves there itself.
class IPromptHandler {
public:
    virtual ~IPromptHandler() = default;
    // Returns the id of the button pressed (IDOK ...).
    virtual int MessageBox(const std::string& text, const std::string& caption, unsigned int style) = 0;
    // Returns the chosen paths; empty when the user cancelled.
    virtual std::vector<std::string> ChooseFiles(const FileDialogRequest& request) = 0;
    // Returns the chosen folder; empty when the user cancelled.
    virtual std::string ChooseFolder(const std::string& initialFolder, const std::string& title) = 0;
    // Opens a document or URL with the desktop's default program, or starts
    // the program `target` with the command-line `parameters` when given.
    // True when it was started.
    virtual bool ShellOpen(const std::string& target, const std::string& parameters) = 0;
};

// Installs a handler (not owned; null removes it) and returns the previous one.
IPromptHandler* SetPromptHandler(IPromptHandler* handler);
IPromptHandler* GetPromptHandler();

// Without a handler (batch use) nothing is shown and nothing is logged:
// MessageBox answers the style's default button, the pickers answer
// "cancelled" and ShellOpen answers false.
int MessageBox(const std::string& text, const std::string& caption, unsigned int style);
std::vector<std::string> ChooseFiles(const FileDialogRequest& request);
std::string ChooseFolder(const std::string& initialFolder, const std::string& title);
bool ShellOpen(const std::string& target, const std::string& parameters = {});

}  // namespace platform
