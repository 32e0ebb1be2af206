#include "taxmodules/gen/OutputFile.h"

#include <fstream>
#include <iterator>

#include "platform/core/ReplaceFile.h"

namespace TaxModulesGen {

bool OutputFile::Write(const std::string& path, std::string_view bytes, std::string& error)
{
    // Generated files are installed with the program: readable by everyone.
    platform::ReplaceOptions options;
    options.mode = 0644;
    const platform::ReplaceResult result = platform::ReplaceFile(path, bytes, options);
    if (!result.ok) {
        error = result.message;
        return false;
    }
    return true;
}

bool OutputFile::Read(const std::string& path, std::string& bytes, std::string& error)
{
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        error = "cannot open " + path;
        return false;
    }
    bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    if (in.bad()) {
        error = "cannot read " + path;
        return false;
    }
    return true;
}

}  // namespace TaxModulesGen
