// The program's update program: it receives the update command line from
// the update check and tells the user what it would install. It downloads,
// replaces and runs nothing. With QUORIN_UPDATER_RECORD naming a file (the
// tests), it writes its arguments and its message there instead of showing a
// window.

#include <QApplication>
#include <QMessageBox>
#include <QString>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>

#include "foundation/misc/MiscTextStates.h"
#include "online/updates/UpdateCodes.h"

namespace {

std::string Describe(const std::string& arguments)
{
    Updates::UpdateCommand command;
    if (!Updates::ParseUpdateCommandLine(arguments, command))
        return "The update program was started without a list of updates. Nothing would be installed.";
    if (!command.doUpdate) return "No update was chosen. Nothing would be installed.";
    std::string text = command.fromState ? "These state modules would be installed:\n"
                                         : "These updates would be installed:\n";
    for (const std::string& item : command.items) {
        const std::string module = item.substr(0, item.find(' '));
        const std::string type = item.find(' ') == std::string::npos ? "" : item.substr(item.find(' ') + 1);
        std::string name;
        if (module == "Fed")
            name = "Federal";
        else
            Misc::StateAbbreviationToName(name, module.c_str());
        text += "  " + (name.empty() ? module : name) + " " + type + "\n";
    }
    text += command.site.empty() ? "No update site was named." : "Update site: " + command.site;
    return text;
}

}  // namespace

int main(int argc, char** argv)
{
    std::string arguments;
    for (int i = 1; i < argc; ++i) arguments += (i > 1 ? " " : "") + std::string(argv[i]);
    const std::string message = Describe(arguments);

    if (const char* record = std::getenv("QUORIN_UPDATER_RECORD"); record != nullptr && *record != '\0') {
        std::ofstream out(record, std::ios::binary | std::ios::trunc);
        out << "argc=" << argc - 1 << "\n";
        for (int i = 1; i < argc; ++i) out << "argv[" << i << "]=" << argv[i] << "\n";
        out << "message=" << message << "\n";
        return out ? 0 : 1;
    }
    std::printf("%s\n", message.c_str());
    QApplication application(argc, argv);
    QMessageBox::information(nullptr, QStringLiteral("Quorin Update"), QString::fromStdString(message));
    return 0;
}
