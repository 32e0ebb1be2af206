// Helpers of the control tests: the Qt application, scripted answers for
// modal dialogs, a timer clock driven by the test, and bitmap files made to
// measure.
#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "platform/ui/Dialog.h"
#include "platform/ui/DialogResponder.h"
#include "tests/support/ManualTimerClock.h"

namespace ControlsTest {

// Every test of the binary runs with a QApplication on the offscreen
// platform, and with a responder that fails the test on any modal dialog
// no DialogScript expects.
void EnsureApplication();

// Answers the modal dialogs a test expects, in order, each recognised by its
// template id. The action sees the dialog after its OnInitDialog (as the
// user would) and returns the button to press, or nothing when it ended the
// dialog itself. A dialog out of order, or an expectation never met, fails
// the test.
class DialogScript : public platform::ui::DialogResponder {
public:
    using Action = std::function<std::optional<int>(platform::ui::Dialog&)>;

    DialogScript();
    ~DialogScript() override;
    DialogScript(const DialogScript&) = delete;
    DialogScript& operator=(const DialogScript&) = delete;

    DialogScript& Expect(int templateId, Action action);
    DialogScript& Expect(int templateId, int answer);

    std::optional<int> Answer(platform::ui::Dialog& dialog) override;

private:
    struct Expectation {
        int templateId;
        Action action;
    };
    std::vector<Expectation> expected_;
    std::size_t next_ = 0;
    platform::ui::DialogResponder* previous_ = nullptr;
};

// The tests' window-timer clock: ticks fire only as the test advances it.
using ManualClock = TestSupport::ManualTimerClock;

// A .bmp file image. Pixels are given top row first as 0xRRGGBB (for depths
// above 8) or as colour-table indices; the file stores them bottom-up unless
// topDown is set.
struct BmpSpec {
    int width = 1;
    int height = 1;
    int bitCount = 24;
    std::vector<std::uint32_t> pixels;
    std::vector<std::uint32_t> colorTable;  // 0xRRGGBB entries
    bool topDown = false;
    char magic[2] = {'B', 'M'};
};
std::vector<char> MakeBmp(const BmpSpec& spec);
std::filesystem::path WriteFile(const std::filesystem::path& folder, const std::string& name,
                                const std::vector<char>& bytes);

}  // namespace ControlsTest
