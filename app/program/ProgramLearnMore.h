// The Learn More pop-ups of the program: one per window that asks for one
// (the interview view, each HTML dialog), reused while it exists, beside
// the link that was clicked and inside the main window.
#pragma once

#include <string>

class CLearnMoreWnd;
class CTaxView;
class QRect;
class QWidget;

namespace ProgramLearnMore {

// Shows `link` ("learn more/<topic>") in `owner`'s pop-up beside `anchor`
// (screen coordinates).
void Show(QWidget& owner, const QRect& anchor, const std::string& link);
// A Learn More link of the interview page, beside the page's focused element,
// its text over the form copy the interview works on.
void ShowForPage(CTaxView& view, const std::string& link);
// `owner`'s pop-up; null before its first Learn More.
CLearnMoreWnd* PopupOf(const QWidget& owner);

}  // namespace ProgramLearnMore
