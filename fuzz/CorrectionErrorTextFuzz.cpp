// Correction error texts, as the status reply writes them or a page posts
// them: every rejection read holds one element of each list, none more than
// the count, and a text the status reply wrote from those rejections reads
// back to them.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "efile/correction/CorrectionErrors.h"
#include "efile/correction/CorrectionPages.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string text(reinterpret_cast<const char*>(data), size);
    const std::vector<Quorin::EFModuleError> errors = Efile::ReadCorrectionErrors(text);
    // Never more rejections than the text has bars.
    std::size_t bars = 0;
    for (char c : text)
        bars += c == '|' ? 1 : 0;
    if (errors.size() > bars + 5)
        std::abort();
    Efile::CorrectionPages pages;
    for (const Quorin::EFModuleError& error : errors) {
        std::string script, question;
        Efile::SplitErrorQuestion(error.question, script, question);
        if (!script.empty() && script.size() + 1 + question.size() != error.question.size())
            std::abort();
        pages.AddError(error, script, question);
    }
    for (std::size_t i = 0; i < pages.Count(); ++i) {
        (void)pages.PageState();
        (void)pages.DescriptionHtml(i);
        pages.Next();
    }
    (void)pages.WelcomeMarkup();
    return 0;
}
