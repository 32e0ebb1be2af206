// The body of a classic interview page (module data: HTML with custom tags
// and inputs bound to fields), turned into the document a dialog shows.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "interview/pages/classic/ClassicPageBuilder.h"
#include "tests/forms/support/FakeCalcField.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size > 64 * 1024) return 0;
    const std::string_view body(reinterpret_cast<const char*>(data), size);
    FormsTest::FakeCalcForm copy;
    // One field of every kind; the reference's last character picks it.
    FormsTest::FakeCalcField fields[14];
    for (std::uint16_t kind = 0; kind < 14; ++kind) {
        fields[kind].kind = kind;
        fields[kind].id = kind;
        fields[kind].hasValue = (kind % 2) != 0;
        fields[kind].text = "<v>";
        fields[kind].listItems = {"</OPTION><b>", "x"};
        copy.Add(fields[kind]);
    }
    const Classic::FieldAccess access{
        [&](const std::string& reference) {
            if (reference.empty()) return ResolvedField{};
            return ResolvedField{&copy, &fields[static_cast<unsigned char>(reference.back()) % 14]};
        },
        [](ICalcForm*, ICalcField* field) { return static_cast<FormsTest::FakeCalcField*>(field)->text; }};
    // The question's display-group tags come from the input too (DTRIGGER look-ups).
    const Classic::PageQuestion question{"IV_X", "Q", std::string(body.substr(0, 16)),
                                         {std::string(body.substr(std::min<std::size_t>(16, body.size()), 64))}};
    Classic::PageSettings settings;
    settings.dialogPage = (size % 2) != 0;
    const Classic::BuiltPage page = Classic::BuildClassicPage(body, size % 3 == 0 ? nullptr : &question, settings, access);
    const std::string end = "</body></html>";
    if (page.html.size() < end.size() || page.html.compare(page.html.size() - end.size(), end.size(), end) != 0)
        __builtin_trap();
    // Module text never reaches the page unescaped.
    if (body.find("<b>") == std::string_view::npos && page.html.find("<b>") != std::string::npos) __builtin_trap();
    return 0;
}
