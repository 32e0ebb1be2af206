#include "tests/support/MenuLetters.h"

#include <QAction>
#include <QMenu>
#include <QMenuBar>
#include <map>

#include "platform/ui/MenuResources.h"

namespace TestSupport {

namespace {

std::vector<std::string> Check(const QList<QAction*>& actions, const std::string& path)
{
    std::vector<std::string> faults;
    std::map<char, std::string> letters;
    for (QAction* action : actions) {
        if (action->isSeparator() || !action->isVisible()) continue;
        const std::string text = action->text().toStdString();
        const char letter = platform::ui::MenuResources::MnemonicOf(text);
        // A greyed placeholder ("Recent File") cannot be chosen.
        if (letter == 0 && (action->isEnabled() || action->menu() != nullptr))
            faults.push_back(path + ": \"" + text + "\" has no letter");
        if (letter != 0) {
            const auto [first, added] = letters.emplace(letter, text);
            if (!added) faults.push_back(path + ": \"" + text + "\" has the letter of \"" + first->second + "\"");
        }
        if (QMenu* sub = action->menu()) {
            const std::vector<std::string> below = MenuLetterFaults(*sub, path + "/" + text);
            faults.insert(faults.end(), below.begin(), below.end());
        }
    }
    return faults;
}

}  // namespace

std::vector<std::string> MenuLetterFaults(QMenu& menu, const std::string& path)
{
    emit menu.aboutToShow();
    return Check(menu.actions(), path.empty() ? menu.title().toStdString() : path);
}

std::vector<std::string> MenuLetterFaults(QMenuBar& bar, const std::string& path)
{
    return Check(bar.actions(), path);
}

}  // namespace TestSupport
