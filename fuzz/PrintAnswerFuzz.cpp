// The print center page's posted answer: "key=value" lines read by every
// settings class, their lists and form-copy references, and written back;
// the answer read as the page posts it for every page number, and the data
// frame written from it.
#include <cstddef>
#include <cstdint>
#include <map>
#include <string>

#include "fuzz/PostedLines.h"
#include "print/center/PrintCenterPages.h"
#include "print/center/PrintSettings.h"
#include "print/center/PrintSettingsSerializer.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string text(reinterpret_cast<const char*>(data), size);
    PrintCenter::ParseListText(text);
    PrintCenter::PrintFormRef::Parse(text);
    std::map<std::string, std::string> posted = FuzzInput::PostedLines(text);
    for (int kind = 1; kind <= 10; ++kind) {
        auto settings = PrintCenter::CreateSettings(nullptr, kind);
        PrintCenter::MapPrintSettingsSerializer in(posted);
        settings->load(in);
        settings->loadReturn(in);
        settings->loadSelection(in);
        std::map<std::string, std::string> written;
        PrintCenter::MapPrintSettingsSerializer out(written);
        settings->save(out);
        settings->saveReturn(out);
    }
    for (int page = 0; page <= 24; ++page) {
        std::map<std::string, std::string> answer = posted;
        answer["currentPage"] = std::to_string(page);
        if (auto settings = PrintCenter::ParseAnswer(answer, nullptr))
            PrintCenter::GetPrintDialogSetup(*settings, "/pdf/");
    }
    PrintCenter::FormatPageData(posted);
    return 0;
}
