/*
 * Sorts the arguments into switches and the return file in one pass; an unknown switch is dropped
 * silently.
 */
#include "app/core/ProgramArguments.h"

ProgramArguments ProgramArguments::Parse(const std::vector<std::string>& arguments)
{
    ProgramArguments parsed;
    for (const std::string& argument : arguments) {
        if (!argument.empty() && (argument[0] == '-' || argument[0] == '/')) {
            // A '/' that starts a path is a file name on this system.
            if (argument[0] == '/' && argument.find('/', 1) != std::string::npos) {
                parsed.file = argument;
                continue;
            }
            // Cutting the lead character lets both spellings match; "/NoUpdateCheck" gets here
            // because it has no second slash.
            if (argument.substr(1) == "NoUpdateCheck") parsed.noUpdateCheck = true;
            continue;
        }
        if (!argument.empty() && parsed.file.empty()) parsed.file = argument;
    }
    return parsed;
}
