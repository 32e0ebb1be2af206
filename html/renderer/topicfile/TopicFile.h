// The program's topic data file: a keyed data file (the read-only module
// data format) holding the book title under "TITLE" and each page's mark-up
// under "FILE_" and the page name without its extension, upper-cased.
#pragma once

#include <string>
#include <utility>
#include <vector>

namespace Render::TopicFile {

// The key a page file is stored under: "FILE_" + the name without its
// folder and without everything from its last '.', upper-cased.
std::string PageKey(const std::string& fileName);

// The file's bytes; empty (error set) when two pages share a key or the
// file cannot be represented.
std::vector<unsigned char> Build(const std::string& title,
                                 const std::vector<std::pair<std::string, std::string>>& pages, std::string& error);
// Builds the file from page files on disk and writes it in one step.
bool Write(const std::string& path, const std::string& title, const std::vector<std::string>& pageFiles,
           std::string& error);

}  // namespace Render::TopicFile
