#include "tests/view/controls/ControlsTestSupport.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <cstdlib>
#include <fstream>

namespace ControlsTest {

namespace {

// Fails the test on a modal dialog that no DialogScript expects.
class StrictResponder : public platform::ui::DialogResponder {
public:
    std::optional<int> Answer(platform::ui::Dialog& dialog) override
    {
        ADD_FAILURE() << "unexpected modal dialog " << dialog.DialogName() << " (template "
                      << dialog.TemplateId() << ")";
        return std::nullopt;
    }
};

class ApplicationEnvironment : public ::testing::Environment {
public:
    void SetUp() override { EnsureApplication(); }
};

StrictResponder strictResponder;

const bool registered = [] {
    ::testing::AddGlobalTestEnvironment(new ApplicationEnvironment);
    return true;
}();

}  // namespace

void EnsureApplication()
{
    static QApplication* app = nullptr;
    if (app)
        return;
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    static int argc = 1;
    static char name[] = "view_controls_test";
    static char* argv[] = {name, nullptr};
    app = new QApplication(argc, argv);
    platform::ui::SetDialogResponder(&strictResponder);
    (void)registered;
}

DialogScript::DialogScript()
    : previous_(platform::ui::SetDialogResponder(this))
{
}

DialogScript::~DialogScript()
{
    platform::ui::SetDialogResponder(previous_);
    for (std::size_t i = next_; i < expected_.size(); ++i)
        ADD_FAILURE() << "expected dialog with template " << expected_[i].templateId << " never came";
}

DialogScript& DialogScript::Expect(int templateId, Action action)
{
    expected_.push_back({templateId, std::move(action)});
    return *this;
}

DialogScript& DialogScript::Expect(int templateId, int answer)
{
    return Expect(templateId, [answer](platform::ui::Dialog&) { return std::optional<int>(answer); });
}

std::optional<int> DialogScript::Answer(platform::ui::Dialog& dialog)
{
    if (next_ >= expected_.size() || expected_[next_].templateId != dialog.TemplateId()) {
        ADD_FAILURE() << "unexpected modal dialog " << dialog.DialogName() << " (template " << dialog.TemplateId()
                      << ")";
        return std::nullopt;
    }
    const Action action = expected_[next_++].action;
    const std::optional<int> answer = action(dialog);
    // An action that pressed a button itself ended the dialog already.
    if (!answer && dialog.Result() != -1)
        return dialog.Result();
    return answer;
}

namespace {

void Put16(std::vector<char>& out, std::uint32_t value)
{
    out.push_back(static_cast<char>(value & 0xFF));
    out.push_back(static_cast<char>((value >> 8) & 0xFF));
}

void Put32(std::vector<char>& out, std::uint32_t value)
{
    Put16(out, value & 0xFFFF);
    Put16(out, value >> 16);
}

}  // namespace

std::vector<char> MakeBmp(const BmpSpec& spec)
{
    const int stride = ((spec.width * spec.bitCount + 31) / 32) * 4;
    std::vector<char> bits;
    for (int row = 0; row < spec.height; ++row) {
        const int y = spec.topDown ? row : spec.height - 1 - row;
        std::vector<unsigned char> line(static_cast<std::size_t>(stride), 0);
        for (int x = 0; x < spec.width; ++x) {
            const std::uint32_t value = spec.pixels.empty() ? 0 : spec.pixels[static_cast<std::size_t>(y * spec.width + x)];
            switch (spec.bitCount) {
            case 24:
                line[static_cast<std::size_t>(x * 3)] = static_cast<unsigned char>(value & 0xFF);
                line[static_cast<std::size_t>(x * 3 + 1)] = static_cast<unsigned char>((value >> 8) & 0xFF);
                line[static_cast<std::size_t>(x * 3 + 2)] = static_cast<unsigned char>((value >> 16) & 0xFF);
                break;
            case 8:
                line[static_cast<std::size_t>(x)] = static_cast<unsigned char>(value);
                break;
            case 4:
                line[static_cast<std::size_t>(x / 2)] |= static_cast<unsigned char>((value & 0xF) << (x % 2 ? 0 : 4));
                break;
            case 1:
                line[static_cast<std::size_t>(x / 8)] |= static_cast<unsigned char>((value & 1) << (7 - x % 8));
                break;
            default:
                break;
            }
        }
        bits.insert(bits.end(), line.begin(), line.end());
    }
    std::vector<char> info;
    Put32(info, 40);
    Put32(info, static_cast<std::uint32_t>(spec.width));
    Put32(info, static_cast<std::uint32_t>(spec.topDown ? -spec.height : spec.height));
    Put16(info, 1);
    Put16(info, static_cast<std::uint32_t>(spec.bitCount));
    Put32(info, 0);
    Put32(info, static_cast<std::uint32_t>(bits.size()));
    Put32(info, 2835);
    Put32(info, 2835);
    Put32(info, static_cast<std::uint32_t>(spec.colorTable.size()));
    Put32(info, 0);
    for (std::uint32_t entry : spec.colorTable) {
        info.push_back(static_cast<char>(entry & 0xFF));
        info.push_back(static_cast<char>((entry >> 8) & 0xFF));
        info.push_back(static_cast<char>((entry >> 16) & 0xFF));
        info.push_back(0);
    }
    std::vector<char> file;
    file.push_back(spec.magic[0]);
    file.push_back(spec.magic[1]);
    Put32(file, static_cast<std::uint32_t>(14 + info.size() + bits.size()));
    Put32(file, 0);
    Put32(file, static_cast<std::uint32_t>(14 + info.size()));
    file.insert(file.end(), info.begin(), info.end());
    file.insert(file.end(), bits.begin(), bits.end());
    return file;
}

std::filesystem::path WriteFile(const std::filesystem::path& folder, const std::string& name,
                                const std::vector<char>& bytes)
{
    const auto path = folder / name;
    std::ofstream out(path, std::ios::binary);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    return path;
}

}  // namespace ControlsTest
