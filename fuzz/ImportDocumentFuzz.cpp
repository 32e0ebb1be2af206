// The conversion service's reply parsed as an import document, then its
// pages read into the forms of an import data set.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "imports/pdfconvert/ImportDocumentReader.h"
#include "imports/pdfconvert/PdfReplyReader.h"
#include "imports/pdfmodel/PdfImportDataSet.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    ImportModel::ImportDocumentReader document;
    if (!document.Parse(text))
        return 0;
    // A page is closed by a line of its own: never more pages than lines.
    if (document.GetPageCount() > size / 7 + 1)
        __builtin_trap();
    // What is held is bounded by what a conversion holds, never by copies
    // of a page.
    std::size_t held = 0;
    for (std::size_t i = 0; i < document.GetPageCount(); ++i)
        held += document.GetPage(i)->size();
    if (document.GetPageCount() > ImportModel::ImportDocumentReader::kMaxPages ||
        held > ImportModel::ImportDocumentReader::kMaxValues)
        __builtin_trap();
    ImportModel::PdfImportDataSet dataSet;
    ImportModel::PdfReplyReader reader(&dataSet);
    const bool read = reader.ReadPages(document.Pages());
    // Another year's return is never read, and no form type holds more than its places.
    if (read && reader.IsWrongYear())
        __builtin_trap();
    if (dataSet.GetFormCount(ImportModel::FormType::ScheduleE) > ImportModel::PdfImportDataSet::kScheduleEPlaces ||
        dataSet.GetFormCount(ImportModel::FormType::Form2441) > ImportModel::PdfImportDataSet::kForm2441Places)
        __builtin_trap();
    return 0;
}
