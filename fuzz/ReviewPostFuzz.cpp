// The broker download's posted review: a form body split into its fields
// and read as the reviewed sales; and the same values, as a broker would
// send them, written into the review form. Without a return nothing is
// written, whatever the count; no value can add an element to the form.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "html/browser/PostedForm.h"
#include "imports/brokerage/ReviewPage.h"
#include "imports/ofx/Ofx.h"

namespace {

std::size_t Count(std::string_view text, std::string_view part)
{
    std::size_t found = 0;
    for (std::size_t at = text.find(part); at != std::string_view::npos; at = text.find(part, at + part.size()))
        ++found;
    return found;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string body(reinterpret_cast<const char*>(data), size);
    const HtmlBrowser::PostedFields fields = HtmlBrowser::ParsePostedForm(body);
    const Tax::ReviewedImportResult result = Tax::ImportReviewed(fields, nullptr);
    if (result.copiesAdded != 0) __builtin_trap();

    Tax::OfxProceedsDetail sale;
    for (const auto& [name, value] : fields) {
        sale.description += name;
        sale.form8949Code += value;
        sale.saleCode += value;
        sale.variousDate += name + value;
        sale.costBasis += static_cast<std::int64_t>(value.size()) * 99991;
    }
    const std::string page = Tax::ReviewPageText({sale, sale});
    // The header's two inputs and 23 a sale; one form.
    if (Count(page, "<input") != 2 + 2 * 23 || Count(page, "<form") != 1 || Count(page, "</form>") != 1)
        __builtin_trap();
    return 0;
}
