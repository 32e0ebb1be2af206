// The program's arguments as start-up reads them (without the program name).
#pragma once

#include <string>
#include <vector>

struct ProgramArguments {
    // The switch NoUpdateCheck ("/" or "-", exact case) skips the start-up
    // update check.
    bool noUpdateCheck = false;
    // The first argument that is no switch: a return file to open once
    // start-up is done. A "/" that starts a path is a file name here.
    std::string file;

    static ProgramArguments Parse(const std::vector<std::string>& arguments);
};
