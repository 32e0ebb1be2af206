// A posted details page: the body the page's script sends, split into fields
// and decoded by the browser layer, then read into the lines a field keeps.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "forms/details/FieldDetails.h"
#include "foundation/misc/AmountMath.h"
#include "html/browser/PostedForm.h"
#include "modules/callback/LineItemDetails.h"
#include "modules/interface/ModuleConstants.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string_view body(reinterpret_cast<const char*>(data), size);
    const Forms::DetailsPost post = Forms::ReadDetailsPost(HtmlBrowser::ParsePostedForm(body));
    for (const int kind : {CalcModule::FieldKind::Amount, CalcModule::FieldKind::Integer}) {
        std::int64_t total = 0;
        const auto lines = Forms::LinesFromPost(post, kind, total);
        // Never more than a record holds, whatever the page claims.
        if (lines.size() > LineItemDetails::MaxRecords)
            __builtin_trap();
        LineItemDetails record;
        for (const LineItemDetails::Record& line : lines) {
            if (line.description.size() > Forms::FieldDetails::kMaxDescription ||
                !Tax::AmountMath::InLimit(line.amount) || !record.Add(line))
                __builtin_trap();
        }
        LineItemDetails again;
        if (again.Parse(record.Build()) != LineItemDetails::ParseResult::Ok || again.Records().size() != lines.size())
            __builtin_trap();
        if (Tax::AmountMath::InLimit(total) &&
            Forms::ReadDetailsAmount(Forms::DetailsTotalText(total, kind), kind) != total)
            __builtin_trap();
        Forms::ReadDetailsAmount(post.initialTotal, kind);
    }
    return 0;
}
