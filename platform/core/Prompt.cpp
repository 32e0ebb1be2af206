// Dispatch of prompts to the installed handler, with the batch answers when none is installed.
#include "platform/core/Prompt.h"

#include <atomic>

namespace platform {

namespace {
std::atomic<IPromptHandler*> g_handler{nullptr};
}  // namespace

std::vector<int> MessageBoxButtons(unsigned int style)
{
    switch (style & MB_TYPEMASK) {
    case MB_OKCANCEL: return {IDOK, IDCANCEL};
    case MB_ABORTRETRYIGNORE: return {IDABORT, IDRETRY, IDIGNORE};
    case MB_YESNOCANCEL: return {IDYES, IDNO, IDCANCEL};
    case MB_YESNO: return {IDYES, IDNO};
    case MB_RETRYCANCEL: return {IDRETRY, IDCANCEL};
    case MB_CANCELTRYCONTINUE: return {IDCANCEL, IDTRYAGAIN, IDCONTINUE};
    default: return {IDOK};
    }
}

int DefaultButton(unsigned int style)
{
    const std::vector<int> buttons = MessageBoxButtons(style);
    const std::size_t index = (style & MB_DEFMASK) >> 8;
    return index < buttons.size() ? buttons[index] : buttons.front();
}

IPromptHandler* SetPromptHandler(IPromptHandler* handler)
{
    return g_handler.exchange(handler);
}

IPromptHandler* GetPromptHandler()
{
    return g_handler.load();
}

int MessageBox(const std::string& text, const std::string& caption, unsigned int style)
{
    if (IPromptHandler* handler = g_handler.load()) return handler->MessageBox(text, caption, style);
    return DefaultButton(style);
}

std::vector<std::string> ChooseFiles(const FileDialogRequest& request)
{
    if (IPromptHandler* handler = g_handler.load()) return handler->ChooseFiles(request);
    return {};
}

std::string ChooseFolder(const std::string& initialFolder, const std::string& title)
{
    if (IPromptHandler* handler = g_handler.load()) return handler->ChooseFolder(initialFolder, title);
    return {};
}

bool ShellOpen(const std::string& target, const std::string& parameters)
{
    if (IPromptHandler* handler = g_handler.load()) return handler->ShellOpen(target, parameters);
    return false;
}

}  // namespace platform
