// The prior-year PDF import's reviewed post: a form body split into its
// entries, each key decoded and split into name and copy as the importer
// writes it, each value through the conversions the import applies. No text
// grows past what the conversion may add, and without a return the commit
// writes nothing.
#include <cstddef>
#include <cstdint>
#include <string>

#include "html/browser/PostedForm.h"
#include "imports/pdfimporter/ImportConversions.h"
#include "imports/pdfimporter/PdfReturnImporter.h"
#include "imports/pdfmodel/ImportFieldMaps.h"

namespace {

bool AllDigits(const std::string& text)
{
    for (char c : text) {
        if (c < '0' || c > '9')
            return false;
    }
    return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string body(reinterpret_cast<const char*>(data), size);
    const HtmlBrowser::PostedFields fields = HtmlBrowser::ParsePostedForm(body);
    PdfImport::PdfReturnImporter::Entries entries;
    for (const auto& [name, value] : fields) {
        const std::string key = PdfImport::PdfReturnImporter::DecodePostedKey(name);
        if (key.size() > name.size())
            __builtin_trap();
        const ImportModel::ImportKey split = ImportModel::SplitImportKey(key);
        if (split.name.size() > key.size() || ImportModel::MakeImportKey(split.name, split.copy).empty())
            __builtin_trap();
        (void)ImportModel::FormForFieldName(split.name);

        const std::string check = PdfImport::NormalizeCheckText(value);
        if (check != "0" && check != "1")
            __builtin_trap();
        if (PdfImport::FormatSsnText(value).size() > value.size() + 2 ||
            PdfImport::FormatPhoneText(value).size() > value.size() + 3)
            __builtin_trap();
        const std::string date = PdfImport::MakeDateText(value, key, value);
        if (!date.empty() && date.size() != 10)
            __builtin_trap();
        for (const char* target : {"CapLoss", "NetSTCapGain", "NetLTCapLoss"}) {
            if (!AllDigits(PdfImport::SplitCapitalAmount(value, target)))
                __builtin_trap();
        }
        entries.emplace(name, value);
    }
    PdfImport::PdfReturnImporter importer(nullptr, nullptr);
    importer.Commit(entries);
    if (importer.GetEntries().size() != entries.size())
        __builtin_trap();
    return 0;
}
