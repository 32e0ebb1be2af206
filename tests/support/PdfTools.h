// Reading a PDF back with poppler's tools (poppler-utils): whether they are
// there, a command's output, the pages' sizes and the text.
#pragma once

#include <string>
#include <vector>

namespace TestSupport {

// Whether pdfinfo and pdftotext can be run.
bool HavePopplerTools();
// The standard output of a shell command.
std::string RunCommand(const std::string& command);
// The page sizes pdfinfo reports, as "612x792", in page order.
std::vector<std::string> PdfPageSizes(const std::string& pdf);
// The text of every page (pdftotext -layout).
std::string PdfText(const std::string& pdf);

}  // namespace TestSupport
