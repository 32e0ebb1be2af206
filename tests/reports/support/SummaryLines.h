// What the tax summary's page shows on a line, read from its mark-up.
#pragma once

#include <string>
#include <string_view>

namespace ReportsTest {

// The value the line of `formField` ("FORM.Field") shows: the page copies the
// field's current text; "<no line>" or "<no value>" when it is not there.
inline std::string ShownValue(const std::string& page, const std::string& formField)
{
    const std::size_t at = page.find("form-field=\"" + formField + "\"");
    if (at == std::string::npos) return "<no line>";
    static constexpr std::string_view kValue = "\"curval\":\"";
    const std::size_t value = page.find(kValue, at);
    if (value == std::string::npos) return "<no value>";
    const std::size_t begin = value + kValue.size();
    return page.substr(begin, page.find('"', begin) - begin);
}

}  // namespace ReportsTest
