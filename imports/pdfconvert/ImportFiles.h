// The files of one conversion: the PDF read whole and the reply's name in
// the temporary folder.
#pragma once

#include <cstdint>
#include <string>

namespace ImportModel {

enum class ReadFileResult { Read, CannotOpen, TooLarge };

// Reads the whole file into out, refusing one larger than maxBytes before
// anything is read.
ReadFileResult ReadFileUpTo(const std::string& path, std::uint64_t maxBytes, std::string& out);

// The reply's file name: the PDF path's part after its last folder separator
// ('/' or a backslash), less its last four characters, then "_out.xml"
// ("/home/me/last year.pdf" -> "last year_out.xml"; a name of four
// characters or fewer leaves "_out.xml").
std::string ReplyFileName(const std::string& pdfPath);

}  // namespace ImportModel
