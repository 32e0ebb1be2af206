// Opens a web address in the user's browser.
#pragma once

#include <string>

// Hands an http or https address to the desktop's browser through the
// prompt seam's shell "open" (QDesktopServices in the program, a script in
// tests). Any other address (a file, a program, a script scheme) is refused
// and logged: the addresses come from pages and server replies. A launch
// failure is not reported to the caller.
void OpenInExternalBrowser(const std::string& address);
