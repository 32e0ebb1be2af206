// A preparer's day, walked through the real program's windows with keys and
// clicks (xdotool on an X server of the test's own), against the local
// services: the first start and the practice's set-up, the returns typed in
// the interview, their PDFs read back for figures worked by hand from the
// 2016 instructions, an e-file rejected, corrected and accepted, the online
// practice's sign-in and import, an appointment's reminder, and the next
// start. No dialog is answered from code.
//
// A step that fails stops the steps that need it and leaves a screenshot in
// the day's folder beside the test program (build/tests/app/day/day/). A
// step that fails for a fault another issue of this round mends is a known
// failure (kKnownFailures): it is reported, not failed on, until its mend
// lands and its row comes off.

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iostream>
#include <iterator>
#include <map>
#include <memory>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "tests/app/day/DayFigures.h"
#include "tests/app/day/XDriver.h"
#include "tests/support/LocalPriorReturns.h"
#include "tests/support/LocalServices.h"
#include "tests/support/TestEnvironment.h"

namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using DayTest::Window;

// --- the known failures -----------------------------------------------------
//
// Each row names a step (or sub-step) that fails today for a fault another
// issue of this round mends. Take the row off when the mend lands: the test
// then holds the step. A row whose step passes is reported as such.
struct KnownFailure {
    const char* step;
    const char* fault;
};

constexpr KnownFailure kKnownFailures[] = {
    {"placeholder", "none yet"},
};

const KnownFailure* KnownFailureOf(const std::string& step)
{
    for (const KnownFailure& row : kKnownFailures)
        if (step == row.step) return &row;
    return nullptr;
}

// A step's check that did not hold: the step stops there.
struct StepFailed {
    std::string what;
};

void Check(bool ok, const std::string& what)
{
    if (!ok) throw StepFailed{what};
}

bool OnPath(const char* tool)
{
    return std::system(("command -v " + std::string(tool) + " >/dev/null 2>&1").c_str()) == 0;
}

class Day : public testing::Test {
protected:
    void SetUp() override
    {
        for (const char* tool : {"Xvfb", "xdotool", "xwd", "pdftotext"})
            if (!OnPath(tool)) GTEST_SKIP() << tool << " is not installed (scripts/install-deps installs it)";
        if (!fs::exists(fs::path(QUORIN_MODULE_DIR) / "1040_FEDRULE.so"))
            GTEST_SKIP() << "the stand-in modules are not built";
        output = fs::path(DAY_OUTPUT_DIR);
        std::error_code ignored;
        fs::remove_all(output, ignored);
        fs::create_directories(output);
        scratch = TestSupport::MakeTempDir("day");
        home = scratch / "home";
        fs::create_directories(home);
        fs::permissions(home, fs::perms::owner_all);
        priorFolder = scratch / "prior";
        fs::create_directories(priorFolder);

        std::string error;
        TestSupport::LocalServicesOptions options;
        options.moduleFolder = QUORIN_MODULE_DIR;
        options.priorReturns = TestSupport::MakeLocalPriorReturns(QUORIN_MODULE_DIR, priorFolder, error);
        ASSERT_EQ(error, "");
        services = std::make_unique<TestSupport::LocalServices>(options);
        ASSERT_TRUE(services->PointSettings(SettingsFile(), error, scratch / "links.txt")) << error;
        ASSERT_TRUE(services->WriteAuthority(scratch / "local-ca.pem", error)) << error;
        ASSERT_TRUE(x.Start(scratch)) << x.Error();
    }

    void TearDown() override
    {
        program.reset();
        if (services) {
            std::string calls;
            services->Command("calls", calls);
            std::ofstream(output / "calls.txt") << calls;
        }
        std::ofstream(output / "summary.txt") << summary.str();
    }

    fs::path SettingsFile() const { return home / ".config" / "Quorin" / "Quorin 2016" / "user.settings"; }
    fs::path ClientData() const { return home / "Documents" / "Quorin 2016" / "Client Data"; }

    // The program as a new user starts it: its own HOME, the X display, the
    // local services' authority; the web engine's sandbox as the run has it.
    void StartProgram()
    {
        std::vector<std::string> environment = {
            "PATH=/usr/bin:/bin",
            "HOME=" + home.string(),
            "DISPLAY=" + x.Display(),
            "QT_QPA_PLATFORM=xcb",
            "LANG=C.UTF-8",
            std::string("TZ=") + TestSupport::kTestTimeZone,
        };
        for (const char* name : {"QTWEBENGINE_DISABLE_SANDBOX", "ASAN_OPTIONS", "LSAN_OPTIONS", "UBSAN_OPTIONS"})
            if (const char* value = std::getenv(name)) environment.push_back(std::string(name) + "=" + value);
        program = std::make_unique<DayTest::Process>(
            std::vector<std::string>{QUORIN_PROGRAM, "--local-services-ca", (scratch / "local-ca.pem").string()},
            environment, output / ("program-" + std::to_string(++starts) + ".txt"));
    }

    // Runs a step unless a step it needs did not pass; false when it did not
    // pass (a known failure included).
    bool Step(const std::string& id, const std::vector<std::string>& needs, const std::function<void()>& body)
    {
        for (const std::string& need : needs)
            if (!passed.count(need)) {
                Report(id, "skipped: needs " + need);
                return false;
            }
        const auto start = std::chrono::steady_clock::now();
        std::string failure;
        try {
            body();
        } catch (const StepFailed& failed) {
            failure = failed.what;
        }
        const auto seconds =
            std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start).count() /
            1000.0;
        const fs::path shot = output / (id + ".png");
        x.Screenshot(shot);
        const KnownFailure* known = KnownFailureOf(id);
        std::ostringstream line;
        line.precision(1);
        line << std::fixed << seconds << " s";
        if (failure.empty()) {
            passed.insert(id);
            Report(id, known ? "passes now (" + line.str() + "): take its row off the known failures (" +
                                   known->fault + ")"
                             : "passed (" + line.str() + ")");
            return true;
        }
        if (known) {
            Report(id, "KNOWN FAILURE (" + std::string(known->fault) + "): " + failure + "; screenshot " +
                           shot.string());
            return false;
        }
        Report(id, "FAILED: " + failure + " (" + line.str() + ")");
        ADD_FAILURE() << "day step " << id << ": " << failure << "\nscreenshot: " << shot.string()
                      << "\nthe program's output: " << (output / ("program-" + std::to_string(starts) + ".txt"));
        return false;
    }

    void Report(const std::string& id, const std::string& text)
    {
        summary << id << ": " << text << "\n";
        std::cout << "[ day ] " << id << ": " << text << std::endl;
    }

    // --- hands ---

    // The window of that title once shown and drawn.
    Window Expect(const std::string& title, std::chrono::milliseconds timeout = 60s)
    {
        Settle();
        const std::optional<Window> window = x.WaitForWindow(title, timeout);
        Check(window.has_value(), "no window titled \"" + title + "\"");
        Ready();
        return *window;
    }
    // What was asked for has been drawn (a page loaded, a window painted).
    void Ready() { Check(x.WaitForStillScreen(), "the screen never settled"); }
    void Gone(const std::string& title, std::chrono::milliseconds timeout = 60s)
    {
        Check(x.WaitForNoWindow(title, timeout), "the window \"" + title + "\" stays");
    }
    void Focus(const Window& window) { Check(x.Focus(window), "cannot focus " + x.Title(window)); }
    void Keys(const std::vector<std::string>& keys) { Check(x.Keys(keys), "keys not sent"); }
    void Type(const std::string& text) { Check(x.Type(text), "text not typed"); }
    void Click(const Window& window, int dx, int dy)
    {
        Check(x.Click(window, dx, dy), "click at " + std::to_string(dx) + "," + std::to_string(dy) + " of window " +
                                           window.id + " (" + std::to_string(window.x) + "," +
                                           std::to_string(window.y) + ") not sent");
    }
    // Fields one after another: each typed, then Tab; an empty one is
    // passed over.
    void Fill(const std::vector<std::string>& values)
    {
        for (const std::string& value : values) {
            if (!value.empty()) Type(value);
            Keys({"Tab"});
        }
    }
    // The questions the program asks on its own while the day goes on,
    // answered as the preparer does.
    void Settle()
    {
        if (std::optional<Window> tip = Shown("Tip of the Day")) {
            Focus(*tip);
            Keys({"Escape"});
            x.WaitForNoWindow("Tip of the Day", 10s);
        }
        if (std::optional<Window> autosave = Shown("^Save your data$")) {
            Focus(*autosave);
            Keys({"n"});
            x.WaitForNoWindow("^Save your data$", 10s);
        }
    }
    std::optional<Window> Shown(const std::string& title)
    {
        const std::vector<Window> windows = x.Windows(title);
        if (windows.empty()) return std::nullopt;
        return windows.back();
    }
    bool FileAppears(const fs::path& path, std::chrono::milliseconds timeout = 60s)
    {
        return DayTest::PollUntil([&] { return fs::exists(path) && fs::file_size(path) > 0; }, timeout);
    }

    // --- the day's steps ---

    void FirstStart();

    DayTest::XDriver x;
    std::unique_ptr<TestSupport::LocalServices> services;
    std::unique_ptr<DayTest::Process> program;
    fs::path output;
    fs::path scratch;
    fs::path home;
    fs::path priorFolder;
    std::set<std::string> passed;
    std::ostringstream summary;
    int starts = 0;
};

// The first start: the practice kept on this computer, the set-up wizard's
// four steps (the practice, a preparer with PTIN, EFIN and PIN, the master
// information, a Charge By Form fee), then the client manager.
void Day::FirstStart()
{
    StartProgram();
    Window wizard = Expect("Setup Wizard$", 120s);
    // "Locally on my computer", then Continue.
    Click(wizard, 43, 291);
    Click(wizard, 78, 383);
    Window folder = Expect("^Select Client Data Directory$");
    Focus(folder);
    Keys({"Return"});
    Gone("^Select Client Data Directory$");
    Expect("Client Manager$");
    wizard = Expect("Setup Wizard$");
    Check(wizard.width == 800, "the set-up wizard's practice page is not shown");

    // Step 1 of 4: the practice.
    Focus(wizard);
    Click(wizard, 436, 190);
    Fill({DayFigures::kFirm, "", DayFigures::kFirmEin, "", DayFigures::kFirmStreet, "", DayFigures::kFirmCity,
          "Illinois", DayFigures::kFirmZip, "", "", "", DayFigures::kFirmPhone, "", "", ""});
    Keys({"Return"});
    Ready();

    // Step 2 of 4: a preparer, with her e-file identity.
    Click(wizard, 82, 196);
    Window preparer = Expect("^Edit Preparer Information$");
    Focus(preparer);
    Fill({DayFigures::kPreparerFirst, "", DayFigures::kPreparerLast, DayFigures::kPreparerSsn,
          DayFigures::kPreparerPtin});
    Click(preparer, 333, 440);  // Use My Practice Information
    Click(preparer, 886, 676);  // Continue to Step 2
    Ready();
    Click(preparer, 419, 104);  // EFIN
    Type(DayFigures::kEfin);
    Keys({"Tab", "Down", "Tab"});  // PIN type: self-select
    Type(DayFigures::kEroPin);
    Click(preparer, 940, 272);  // Finish
    Gone("^Edit Preparer Information$");
    Ready();

    // Step 3 of 4: the master information's filing options.
    Ready();
    Click(wizard, 101, 274);  // Continue to Master Info
    Ready();
    Click(wizard, 99, 178);   // Setup Master Info Now
    Window master = Expect("^Preparer Master Information$");
    Click(master, 662, 65);   // General
    Ready();
    Click(master, 26, 145);   // Print the preparer's name in the Preparer's Signature Field
    Click(master, 1158, 631);  // Close
    Gone("^Preparer Master Information$");

    // Step 4 of 4: the 1040's Charge By Form fees.
    Focus(wizard);
    Ready();
    Click(wizard, 108, 215);  // Continue to Master Forms
    Ready();
    Click(wizard, 210, 209);  // 1040
    Ready();
    Click(wizard, 91, 360);   // Charge By Form
    Window charges = Expect("^Preparer Master Information$");
    Focus(charges);
    Type(DayFigures::kFederalFee);
    Keys({"Tab"});
    Type(DayFigures::kStateFee);
    Keys({"Tab"});
    Click(charges, 761, 616);  // OK
    Gone("^Preparer Master Information$");
    Focus(wizard);
    Ready();
    Click(wizard, 48, 467);  // Close
    Gone("Setup Wizard$");
    Expect("Client Manager$");
    Check(FileAppears(ClientData() / "pr16master.dat"), "the practice's master file was not written");
}

TEST_F(Day, APreparersDayThroughTheRealWindows)
{
    Step("1.first-start", {}, [&] { FirstStart(); });
}

}  // namespace
