// A posted details page: the body the page's script sends, split into fields
// and decoded by the browser layer, then read into the lines a field keeps.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "forms/details/FieldDetails.h"
#include "html/browser/PostedForm.h"
#include "modules/callback/LineItemDetails.h"
#include "modules/interface/ModuleConstants.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string_view body(reinterpret_cast<const char*>(data), size);
    const Forms::DetailsPost post = Forms::ReadDetailsPost(HtmlBrowser::ParsePostedForm(body));
    for (const int kind : {CalcModule::FieldKind::Amount, CalcModule::FieldKind::Integer}) {
        const Forms::PostedLines posted = Forms::LinesFromPost(post, kind);
        const std::int64_t limit = Forms::DetailsLimit(kind);
        // Never more than a record holds, whatever the page claims.
        if (posted.lines.size() > LineItemDetails::MaxRecords)
            __builtin_trap();
        LineItemDetails record;
        for (const LineItemDetails::Record& line : posted.lines) {
            if (line.description.size() > Forms::FieldDetails::kMaxDescription || line.amount < -limit ||
                line.amount > limit || !record.Add(line))
                __builtin_trap();
        }
        LineItemDetails again;
        if (again.Parse(record.Build()) != LineItemDetails::ParseResult::Ok ||
            again.Records().size() != posted.lines.size())
            __builtin_trap();
        // A total that is saved lies inside the limit, in the field's unit, and
        // its text reads back as itself.
        if (!posted.beyondLimit &&
            (posted.total < -limit || posted.total > limit ||
             Forms::ReadDetailsAmount(Forms::DetailsTotalText(posted.total, kind), kind) != posted.total))
            __builtin_trap();
        Forms::ReadDetailsAmount(post.initialTotal, kind);
    }
    return 0;
}
