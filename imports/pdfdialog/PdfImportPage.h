// What passes between the PDF Import dialog and its page, as text: the
// review's result form, the data frame it is written into, the start script
// of a batch file, and the post's kinds and the import's result codes.
#pragma once

#include <map>
#include <string>
#include <string_view>

namespace PdfImport {

// The result codes the review page shows a message for.
inline constexpr int kImportSuccessful = 0;
inline constexpr int kImportErrorGeneral = 2;
inline constexpr int kImportErrorWrongYear = 6;
inline constexpr int kImportErrorBadFile = 7;

// The bits of the dialog's notification: end the dialog, write the result
// form into the data frame, set the skip-review flag, and (the program's
// own) prepare the worker's import on the user-interface thread and write
// its result form.
inline constexpr unsigned kNotifyClose = 1;
inline constexpr unsigned kNotifyResultForm = 2;
inline constexpr unsigned kNotifySkipReview = 4;
inline constexpr unsigned kNotifyPrepareImport = 8;

// The page file the data frame shows.
inline constexpr const char* kDataFrameName = "vg_dataframe.htm";

// The posts' kinds ("vg_type").
inline constexpr const char* kPdfImportPost = "VGPDFIMPORT";
inline constexpr const char* kDataImportPost = "VGDATAIMPORT";
inline constexpr const char* kReviewPost = "VGPDFSUCCESS";

// The source software when the page names none.
inline constexpr const char* kUnknownSoftware = "NOT_SET";

// The form the review page reads: one hidden input a value, name and id
// equal, key and value escaped with Tax::HtmlEscape ('&' included), in the
// map's order.
std::string ResultForm(const std::map<std::string, std::string>& values);

// The whole data-frame document around `body`.
std::string DataFrameDocument(std::string_view body);

// The script that starts a batch file's import as soon as the page is
// ready: path and software as script string literals, so no quote or
// backslash of a file name can end them.
std::string BatchStartScript(std::string_view path, std::string_view software, bool skipReview);

// True when `path` may be read for an upload: the page posts a file's name,
// and only the one the program's picker (or the batch) gave is taken.
bool IsChosenFile(std::string_view posted, std::string_view chosen);

}  // namespace PdfImport
