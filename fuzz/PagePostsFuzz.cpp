// What an interview page hands the page model: a posted form (field ids and
// values, "hidaction") and the key presses of its inputs with their texts,
// masks and selections.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "forms/validation/FieldValidation.h"
#include "html/browser/PostedForm.h"
#include "interview/pages/qrml/QRMLInterview.h"
#include "modules/host/CTaxModuleManager.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    static CTaxModuleManager host;
    static NullInterviewPageHost page;
    QRMLInterview model(host, nullptr);
    model.SetHost(&page);
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    const auto fields = HtmlBrowser::ParsePostedForm(text);
    std::vector<std::pair<std::string, std::string>> posted(fields.begin(), fields.end());
    model.OnPostForm(posted);
    for (const auto& [name, value] : posted) {
        (void)model.ResolveElementId(name);
        (void)model.ResolveFieldRef(value);
        // The selection comes from the page as it likes: anything at all.
        const int start = value.empty() ? 0 : static_cast<signed char>(value[0]);
        const int end = value.size() < 2 ? start : static_cast<signed char>(value[1]);
        for (const char* mask : {"BAK", "DEL", "###-##-####", ""}) {
            const std::string answer =
                model.ValidateKeyPress(name, value.substr(0, 1), value, static_cast<int>(value.size()), mask, start, end);
            if (answer.size() > value.size() + 64) __builtin_trap();
        }
        (void)model.ValidateFieldValue(name, value);
        model.OnCheckboxClicked(name, !value.empty());
        model.ValidateCombo(name, start);
        model.OnButtonClicked(name, value);
        (void)model.OnDetailsClicked(name);
        (void)model.OnProcessBookmark(name, value, value.substr(0, 1));
    }
    return 0;
}
