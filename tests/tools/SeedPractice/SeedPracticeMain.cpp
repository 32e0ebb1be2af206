// quorin-seed-practice [--program FOLDER] DESCRIPTION.json
//
// Writes the practice DESCRIPTION.json describes into the current user's
// practice data (see PracticeSeed.h). Master forms are filled on the 1040
// modules of FOLDER (the program's folder; by default this tool's). Answers
// 0 on success, 1 with the reason on standard error otherwise.
#include <cstdio>
#include <fstream>
#include <iterator>
#include <string>

#include "modules/host/CTaxModule.h"
#include "modules/host/CTaxModuleManager.h"
#include "platform/core/Folders.h"
#include "tests/tools/SeedPractice/PracticeSeed.h"

namespace {

int Fail(const std::string& text)
{
    std::fprintf(stderr, "quorin-seed-practice: %s\n", text.c_str());
    return 1;
}

}  // namespace

int main(int argc, char* argv[])
{
    std::string description;
    for (int i = 1; i < argc; ++i) {
        const std::string argument = argv[i];
        if (argument == "--program" && i + 1 < argc)
            platform::SetProgramDirectory(argv[++i]);
        else if (description.empty() && !argument.starts_with("--"))
            description = argument;
        else
            return Fail("usage: quorin-seed-practice [--program FOLDER] DESCRIPTION.json");
    }
    if (description.empty()) return Fail("usage: quorin-seed-practice [--program FOLDER] DESCRIPTION.json");

    std::ifstream file(description, std::ios::binary);
    if (!file) return Fail("cannot read " + description);
    std::string text;
    text.resize(SeedPractice::kMaxDescriptionBytes + 1);
    file.read(text.data(), static_cast<std::streamsize>(text.size()));
    text.resize(static_cast<std::size_t>(file.gcount()));

    CTaxModuleManager host;
    const bool loaded = host.LoadFederal(1, "") != 0;
    if (loaded) host.GetFederalModule()->ResetForReturn();
    const std::string error = SeedPractice::Seed(text, loaded ? &host : nullptr);
    host.UnloadAll();
    if (!error.empty()) return Fail(error);
    return 0;
}
