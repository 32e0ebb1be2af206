// The help links of the correction center and its assistant: a Learn More
// link opens the dialog's pop-up at its browser's top right, a glossary link
// the glossary; the return counts each in its interface statistics.
#pragma once

#include <string>

class CTaxModuleManager;
class QWidget;

namespace CorrectionLinks {

// `address` with its "%20"s as blanks. True when it was one of those links.
bool FollowHelpLink(QWidget& dialog, QWidget& browser, CTaxModuleManager& host, const std::string& address);

}  // namespace CorrectionLinks
