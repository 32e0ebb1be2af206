/*
 * Reads a file whole under a size limit and derives a reply's file name from the PDF's path.
 */
#include "imports/pdfconvert/ImportFiles.h"

#include <fstream>

namespace ImportModel {

ReadFileResult ReadFileUpTo(const std::string& path, std::uint64_t maxBytes, std::string& out)
{
    out.clear();
    std::ifstream file(path, std::ios::binary);
    if (!file)
        return ReadFileResult::CannotOpen;
    file.seekg(0, std::ios::end);
    const std::streamoff size = file.tellg();
    // A failed tellg gives -1, which the unsigned comparison below would take for a huge size.
    if (size < 0)
        return ReadFileResult::CannotOpen;
    if (static_cast<std::uint64_t>(size) > maxBytes)
        return ReadFileResult::TooLarge;
    file.seekg(0, std::ios::beg);
    out.resize(static_cast<std::size_t>(size));
    file.read(out.data(), size);
    // A file that grows meanwhile is read no further than the size taken.
    out.resize(static_cast<std::size_t>(file.gcount()));
    return ReadFileResult::Read;
}

std::string ReplyFileName(const std::string& pdfPath)
{
    const std::size_t separator = pdfPath.find_last_of("/\\");
    std::string name = separator == std::string::npos ? pdfPath : pdfPath.substr(separator + 1);
    // The last four characters go whatever they are: "scan.pdf" leaves "scan", "scan.jpeg" leaves
    // "scan.".
    name.resize(name.size() > 4 ? name.size() - 4 : 0);
    return name + "_out.xml";
}

}  // namespace ImportModel
