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

#include <sys/wait.h>

#include <chrono>
#include <ctime>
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
#include <regex>
#include <vector>

#include "tests/app/day/DayBusiness.h"
#include "tests/app/day/DayFigures.h"
#include "tests/app/day/DayOnline.h"
#include "tests/app/day/SavedReturn.h"
#include "tests/app/day/XDriver.h"
#include "prepdata/clients/ClientListDataLocal.h"
#include "practice/records/ClientRec.h"
#include "tests/support/FakeAppServices.h"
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

// None today.
const std::vector<KnownFailure> kKnownFailures = {};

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

// The day's hands are also the business returns' (DayBusiness.h).
class Day : public testing::Test, public DayTest::InterviewHands {
protected:
    [[noreturn]] void Fail(const std::string& what) override { throw StepFailed{what}; }
    void SetUp() override
    {
        for (const char* tool : {"Xvfb", "xdotool", "xwd", "xwininfo", "pdftotext"})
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
        // DAY_KEEP keeps the day's HOME (its returns, settings, logs and any
        // problem report) beside the screenshots.
        if (std::getenv("DAY_KEEP") != nullptr && !home.empty()) {
            std::error_code ignored;
            fs::copy(home, output / "home", fs::copy_options::recursive, ignored);
        }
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
    void StartProgram(const fs::path& installation = fs::path(QUORIN_PROGRAM).parent_path())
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
        const std::vector<std::string> argv = {(installation / fs::path(QUORIN_PROGRAM).filename()).string(),
                                               "--local-services-ca", (scratch / "local-ca.pem").string()};
        program = std::make_unique<DayTest::Process>(argv, environment,
                                                     output / ("program-" + std::to_string(++starts) + ".txt"));
        // The test's own X server, busy while the run starts many programs,
        // may refuse a first connection: the program ends at once saying so,
        // and is started again (once), as the day is about the program.
        const fs::path said = output / ("program-" + std::to_string(starts) + ".txt");
        // Until it shows a window of any name, or ends.
        DayTest::PollUntil([&] { return !program->Running() || !x.Windows(".").empty(); }, 30s);
        if (program->Running()) return;
        std::ifstream in(said);
        const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        if (text.find("could not connect to display") == std::string::npos) return;
        Report("start " + std::to_string(starts), "the display refused the program's connection; started again");
        program = std::make_unique<DayTest::Process>(argv, environment,
                                                     output / ("program-" + std::to_string(++starts) + ".txt"));
    }

    // The program's folder as a practice's firm-wide installation has it:
    // the same program and modules, the module information files naming
    // the firm-wide edition.
    fs::path FirmwideInstallation()
    {
        const fs::path from = fs::path(QUORIN_PROGRAM).parent_path();
        const fs::path to = scratch / "firmwide";
        fs::create_directories(to);
        const std::regex edition("(_EDITION=)PRO\\b");
        for (const auto& entry : fs::directory_iterator(from)) {
            const fs::path name = entry.path().filename();
            std::error_code error;
            if (name.string().ends_with("PrepModuleInfo16.ini")) {
                std::ifstream in(entry.path());
                const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
                std::ofstream(to / name) << std::regex_replace(text, edition, "$1PROF");
            } else if (name == fs::path(QUORIN_PROGRAM).filename()) {
                // The program itself, not a link: it finds its modules beside
                // where it runs from.
                fs::create_hard_link(entry.path(), to / name, error);
                if (error) fs::copy_file(entry.path(), to / name, error);
            } else {
                fs::create_symlink(entry.path(), to / name, error);
            }
            Check(!error, "the firm-wide installation: " + name.string() + ": " + error.message());
        }
        return to;
    }

    // Runs a step unless a step it needs did not pass; false when it did not
    // pass (a known failure included).
    bool Step(const std::string& id, const std::vector<std::string>& needs, const std::function<void()>& body)
    {
        // DAY_STEPS (step ids' beginnings, "," between them) runs only those,
        // for walking one road again.
        if (const char* only = std::getenv("DAY_STEPS")) {
            bool asked = false;
            std::stringstream list(only);
            for (std::string part; std::getline(list, part, ',');)
                asked = asked || (!part.empty() && id.rfind(part, 0) == 0);
            if (!asked) return false;
        }
        for (const std::string& need : needs)
            if (!passed.count(need)) {
                Report(id, "skipped: needs " + need);
                return false;
            }
        const auto start = std::chrono::steady_clock::now();
        currentStep = id;
        stepStart = start;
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
        if (program && !program->Running()) {
            const std::optional<int> status = program->WaitFor(0ms);
            failure += "; the program has ended (" +
                       (status && WIFSIGNALED(*status) ? "signal " + std::to_string(WTERMSIG(*status))
                                                       : "exit " + std::to_string(status ? WEXITSTATUS(*status) : -1)) +
                       ")";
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
            Click(*autosave, autosave->width - 52, autosave->height - 23);  // No
            x.WaitForNoWindow("^Save your data$", 10s);
        }
    }
    std::optional<Window> Shown(const std::string& title)
    {
        const std::vector<Window> windows = x.Windows(title);
        if (windows.empty()) return std::nullopt;
        return windows.back();
    }
    static std::string Listing(const fs::path& folder)
    {
        std::string names;
        std::error_code error;
        for (const auto& entry : fs::directory_iterator(folder, error)) names += entry.path().filename().string() + "; ";
        return names;
    }
    bool FileAppears(const fs::path& path, std::chrono::milliseconds timeout = 60s)
    {
        return DayTest::PollUntil([&] { return fs::exists(path) && fs::file_size(path) > 0; }, timeout);
    }

    // --- the interview ---

    // The main window, found by the kind of return it shows.
    Window Main(const std::string& what = "Quorin 2016 Preparer")
    {
        Settle();
        const std::optional<Window> main = x.WaitForWindow(what, 60s);
        Check(main.has_value(), "no main window showing \"" + what + "\"");
        Focus(*main);
        return *main;
    }
    // From a page's title (a click there starts the page's Tab order), each
    // control in turn: a text typed over what it holds, "" passed over,
    // "[x]" a check box ticked, "{Key}" a key pressed; then Continue. A
    // question page's one check box (under its title and question) is
    // "[tick]": clicked where it stands.
    void Page(const std::vector<std::string>& controls)
    {
        Window main = Main();
        if (!controls.empty() && controls.front() == "[tick]") {
            // The box alone is looked at: its tick changes too few pixels
            // to tell from a caret's blink on the whole screen.
            const DayTest::XDriver::Region box{kCheckBoxX - 9, kCheckBoxY - 9, 18, 18};
            const std::string before = x.Snapshot(box);
            Click(main, kCheckBoxX, kCheckBoxY);
            Check(x.WaitForRegionChangeFrom(box, before, 10s), "the question's check box did not take the tick");
            Continue();
            return;
        }
        Click(main, kTitleX, kTitleY);
        // A question that can be bookmarked has its Bookmark button in the
        // title, the first stop after it: passed over.
        if (!controls.empty() && x.FindColourRun(kBookmarkX, kTitleY - 20, kTitleY + 20, 239, 239, 239, 20))
            Keys({"Tab"});
        for (const std::string& control : controls) {
            Keys({"Tab"});
            if (control == "[x]")
                Keys({"space"});
            else if (control.size() > 2 && control.front() == '{' && control.back() == '}')
                Keys({control.substr(1, control.size() - 2)});
            else if (!control.empty())
                Type(control);
        }
        Trace("typed");
        Continue();
    }
    // The page's Continue, the green button right of the page's foot (or,
    // when the page is too long to show it, the last of the page's
    // controls, one Shift+Tab back from the first).
    void Continue()
    {
        Mark("continue");
        Window main = Main();
        const std::string before = x.Snapshot(kTitleRegion);
        Mark("main");
        PressContinue(main);
        Mark("pressed");
        // The program may ask whether to save automatically as a Continue
        // goes on: answered no; its page then moves on, or Continue again.
        bool asked = false;
        DayTest::PollUntil(
            [&] {
                asked = Shown("^Save your data$").has_value();
                return asked || x.Snapshot(kTitleRegion) != before;
            },
            30s);
        if (asked) {
            Settle();
            if (!x.WaitForRegionChangeFrom(kTitleRegion, before, 5s)) PressContinue(Main());
        }
        Mark("polled");
        Check(x.WaitForRegionChangeFrom(kTitleRegion, before), "Continue did not move on to another page");
        Trace("continued");
    }
    // The Continue button's green, as it is drawn and when it has the focus.
    std::optional<int> FindContinue()
    {
        if (std::optional<int> y = x.FindColourRun(kContinueX, 200, 1000, 92, 184, 92, 20)) return y;
        return x.FindColourRun(kContinueX, 200, 1000, 68, 157, 68, 20);
    }
    void PressContinue(const Window& main)
    {
        std::optional<int> y = FindContinue();
        Mark(y ? "found" : "not found");
        if (!y) {
            // A long page (its form pane below): scrolled to its foot by the
            // mouse wheel over the page.
            Click(main, kTitleX, kTitleY);
            Check(x.Xdotool({"click", "--repeat", "15", "--delay", "20", "5"}).has_value(), "the wheel not turned");
            Ready();
            y = FindContinue();
        }
        if (y) {
            Click(main, kContinueX, *y);
        } else {
            Click(main, kTitleX, kTitleY);
            Keys({"Tab", "shift+Tab", "Return"});
        }
    }
    // With DAY_TRACE set, a screenshot after each page, for walking a new
    // road by eye.
    void Trace(const std::string& what)
    {
        if (std::getenv("DAY_TRACE") == nullptr) return;
        char name[32];
        std::snprintf(name, sizeof name, "trace-%03d-", ++traced);
        x.Screenshot(output / (name + currentStep + "-" + what + ".png"));
    }
    // With DAY_TRACE set, the time since the step began, for finding where
    // a step's time goes.
    void Mark(const char* what)
    {
        if (std::getenv("DAY_TRACE") == nullptr) return;
        std::cout << "[ mark ] " << currentStep << " " << what << " "
                  << std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - stepStart)
                         .count()
                  << " ms" << std::endl;
    }
    std::chrono::steady_clock::time_point stepStart;
    std::string currentStep;
    int traced = 0;
    // A new client of the return type the Add Client dialog offers first
    // (1040): its client editor filled in order (the last of the fields
    // given is the ZIP code), no state; the return saved under the name the
    // program proposes; the interview shown. The return's file.
    fs::path NewClient(const std::vector<std::string>& editorFields, const std::string& fileNamePart)
    {
        Window main = Main("Quorin 2016");
        Keys({"ctrl+n"});
        Window add = Expect("^Add Client$");
        Focus(add);
        Keys({"Return"});
        // The practice's master forms not all reviewed yet: the reminder
        // first, told not to come again and closed.
        Check(DayTest::PollUntil([&] { return Shown("^Review Master Forms$") || Shown("^Quorin 2016$"); }, 60s),
              "neither the client editor nor Review Master Forms came");
        if (std::optional<Window> review = Shown("^Review Master Forms$")) {
            Ready();
            Click(*review, 16, 687);   // Do not show this warning again
            Click(*review, 617, 688);  // Close
            Gone("^Review Master Forms$");
        }
        Window editor = Expect("^Quorin 2016$");
        Focus(editor);
        Fill(editorFields);
        Click(editor, 800, 643);  // OK
        Gone("^Quorin 2016$");
        Window states = Expect("^Select State");
        Focus(states);
        Keys({"Escape"});
        Gone("^Select State");
        main = Main("Quorin 2016 Preparer 1040");
        Keys({"ctrl+s"});
        Window saveAs = Expect("^Save As$");
        Focus(saveAs);
        Keys({"Return"});
        Gone("^Save As$");
        fs::path file;
        Check(DayTest::PollUntil([&] { return !(file = DayTest::ReturnFileNamed(ClientData(), fileNamePart)).empty(); },
                                 30s),
              "no return file of " + fileNamePart + " in " + ClientData().string() + ": " + Listing(ClientData()));
        main = Main(fileNamePart);
        Keys({"ctrl+t"});
        Ready();
        return file;
    }
    // Saves the open return and reads it back.
    void SaveAndRead(const fs::path& file, DayTest::SavedReturn& saved, int returnType = 1)
    {
        const auto before = fs::last_write_time(file);
        Main();
        Keys({"ctrl+s"});
        Check(DayTest::PollUntil([&] { return fs::last_write_time(file) != before; }, 30s),
              "the return was not saved: " + file.string());
        std::string error;
        Check(saved.Open(file, returnType, QUORIN_MODULE_DIR, error), error);
    }
    // An amount of the return, compared as a number ("12000" and "12000.00"
    // are the same amount).
    void HoldsAmount(const DayTest::SavedReturn& saved, const std::string& form, const std::string& field,
                     double expected, int copy = 1)
    {
        const std::string found = saved.Text(form, field, copy);
        char* end = nullptr;
        const double value = std::strtod(found.c_str(), &end);
        Check(!found.empty() && end != nullptr && *end == '\0' && value == expected,
              form + "." + field + " (copy " + std::to_string(copy) + ") holds \"" + found + "\", not " +
                  std::to_string(expected));
    }
    void Holds(const DayTest::SavedReturn& saved, const std::string& form, const std::string& field,
               const std::string& expected, int copy = 1)
    {
        const std::string found = saved.Text(form, field, copy);
        Check(found == expected, form + "." + field + " (copy " + std::to_string(copy) + ") holds \"" + found +
                                     "\", not \"" + expected + "\"");
    }

    // A client's return opened through File > Open: the Add Client dialog's
    // open option, the file named in the file box (which opens in the
    // practice's Client Data folder: its name alone, typed in a third of the time).
    void OpenReturn(const fs::path& file)
    {
        Main("Quorin 2016");
        Keys({"ctrl+o"});
        Window add = Expect("^Add Client$");
        Focus(add);
        Keys({"Return"});  // Open Existing 2016 Client
        Window open = Expect("^Open$");
        Focus(open);
        Type(file.parent_path() == ClientData() ? file.filename().string() : file.string());
        Keys({"Return"});
        Gone("^Open$");
        Main(file.stem().string());
        Ready();
    }
    // File > Save Return As PDF with the print center's choices as they
    // stand; the text of the PDF it wrote.
    std::string SaveAsPdf()
    {
        const fs::path folder = ClientData() / "PDF";
        const auto newest = [&] {
            fs::file_time_type when = fs::file_time_type::min();
            std::error_code error;
            for (const auto& entry : fs::directory_iterator(folder, error))
                if (entry.path().extension() == ".pdf") when = std::max(when, entry.last_write_time());
            return when;
        };
        const fs::file_time_type before = newest();
        Main();
        Keys({"alt+f", "n"});
        Window center = Expect("^Print Center$");
        Trace("print-center");
        Click(center, 73, 720);  // Continue
        Window print = Expect("^Print Tax Return$");
        Focus(print);
        Trace("print-dialog");
        Click(print, 117, 439);  // OK: to PDF in the practice's PDF folder
        Gone("^Print Tax Return$");
        fs::path pdf;
        Check(DayTest::PollUntil(
                  [&] {
                      std::error_code error;
                      for (const auto& entry : fs::directory_iterator(folder, error))
                          if (entry.path().extension() == ".pdf" && entry.last_write_time() > before &&
                              !DayTest::PdfText(entry.path()).empty())
                              pdf = entry.path();
                      return !pdf.empty();
                  },
                  60s),
              "no PDF was written to " + folder.string() + ": " + Listing(folder) + "; " + Listing(ClientData()));
        fs::copy_file(pdf, output / pdf.filename(), fs::copy_options::overwrite_existing);
        return DayTest::PdfText(pdf);
    }
    // The PDF's text holds a match of the pattern (ECMAScript, on one line).
    void Shows(const std::string& text, const std::string& pattern, const std::string& what)
    {
        Check(std::regex_search(text, std::regex(pattern)), "the PDF does not show " + what + " (/" + pattern + "/)");
    }

    // Where a page's title is in the main window: a click there puts no
    // control in focus and starts the page's Tab order.
    static constexpr int kTitleX = 900;
    static constexpr int kTitleY = 184;
    // The sub-tabs of the interview's steps (Federal Q and A: Income,
    // Deductions ...).
    static constexpr int kSubTabY = 148;
    static constexpr int kDeductionsTabX = 240;
    // The step tabs (Basic Info … Next Year) and the Submit button the main
    // view shows under the submit page.
    static constexpr int kStepTabY = 113;
    static constexpr int kFilingTabX = 822;
    static constexpr int kSubmitX = 919;
    static constexpr int kSubmitY = 995;
    // A question page's second choice under its first (a radio button).
    static constexpr int kSecondChoiceY = 289;
    // A column through the page's Continue button, whatever the page's length.
    static constexpr int kContinueX = 1000;
    // The page's title line: another page has another title.
    static constexpr DayTest::XDriver::Region kTitleRegion{130, 165, 900, 40};
    // Where a question page's check box is: under the title and the question.
    static constexpr int kCheckBoxX = 146;
    // A column through the Bookmark button left of a page's title.
    static constexpr int kBookmarkX = 146;
    static constexpr int kCheckBoxY = 252;

    // --- the day's steps ---

    void FirstStart();
    void Couple();
    void CoupleSecondW2();
    void CoupleToTheAmountOwed();
    void CoupleFigures();
    void ToTheRefund(const fs::path& file, bool child = false);
    void HeadOfHousehold();
    void HeadOfHouseholdDividends();
    void SingleWithCredit();
    void HeadOfHouseholdFigures();
    void SingleFigures();
    void SinglePdf();
    void PreparerBlock();
    void EroSignature();
    void Invoice();
    void CoupleSpousesPdf();
    void EfileSubmit();
    void EfileCorrect();
    void EfileClientStatus();
    void NextStart();
    void Exit();
    void FirmwideStart();
    void AppointmentReminder();
    void Reopened(const fs::path& file, const std::function<void(const DayTest::SavedReturn&)>& holds);
    // The submissions the e-file services took; waits until there are `count`.
    std::vector<TestSupport::LocalEfileService::Submission> Filed(std::size_t count)
    {
        DayTest::PollUntil([&] { return services->Efile().Submissions().size() >= count; }, 60s);
        return services->Efile().Submissions();
    }
    // The open return's submit page: its Submit button under the page.
    void Submit()
    {
        Window main = Main();
        Click(main, kSubmitX, kSubmitY);
    }
    std::string singlePdf;

    fs::path coupleFile;
    fs::path hohFile;
    fs::path singleFile;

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

    // The wizard's practice page.
    Focus(wizard);
    Click(wizard, 436, 190);
    Fill({DayFigures::kFirm, "", DayFigures::kFirmEin, "", DayFigures::kFirmStreet, "", DayFigures::kFirmCity,
          "Illinois", DayFigures::kFirmZip, "", "", "", DayFigures::kFirmPhone, "", "", ""});
    Keys({"Return"});
    Ready();

    // The wizard's preparer page: a preparer, with her e-file identity.
    Click(wizard, 82, 196);
    Window preparer = Expect("^Edit Preparer Information$");
    Focus(preparer);
    Fill({DayFigures::kPreparerFirst, "", DayFigures::kPreparerLast, DayFigures::kPreparerSsn,
          DayFigures::kPreparerPtin});
    Click(preparer, 333, 440);  // Use My Practice Information
    Click(preparer, 886, 676);  // Continue to the e-file page
    Ready();
    Click(preparer, 419, 104);  // EFIN
    Type(DayFigures::kEfin);
    Keys({"Tab", "Down", "Tab"});  // PIN type: self-select
    Type(DayFigures::kEroPin);
    Click(preparer, 940, 272);  // Finish
    Gone("^Edit Preparer Information$");
    Ready();

    // The wizard's master-information page: the filing options.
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

    // The wizard's master-forms page: the 1040's Charge By Form fees.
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

// A married couple's 1040: names from the client editor, the address,
// filing jointly with the spouse's exemption, the first W-2.
void Day::Couple()
{
    using C = DayFigures::Couple;
    coupleFile = NewClient({C::kFirst, "", C::kLast, C::kSsn, C::kDob, "Teacher", C::kSpouseFirst, "", C::kLast,
                            C::kSpouseSsn, C::kSpouseDob, "Nurse", C::kStreet, "", DayFigures::kFirmCity, "", C::kZip},
                           std::string(C::kFirst) + " " + C::kLast);
    Page({});                                                            // you, from the client editor
    Page({"", "", "IL", C::kZip, "217-555-0188", ""});                   // where you live
    Page({});                                                            // no dependents
    Page({"Married", "[x]"});                                            // filing jointly, the spouse's exemption
    Page({});                                                            // the spouse, from the client editor
    Page({"[tick]"});                                                    // a W-2
    Page({C::kEin1, C::kEmployer1, C::kWages1, C::kWithheld1});          // the first W-2
    DayTest::SavedReturn saved;
    SaveAndRead(coupleFile, saved);
    Holds(saved, "USWTPINFO", "SpouseFName", C::kSpouseFirst);
    Holds(saved, "USDW2", "EmpName", C::kEmployer1);
    Holds(saved, "USDW2", "Wages", "48000.00");
    Holds(saved, "USDW2", "FedWH", "4200.00");
}

// The second W-2, through the W-2 review page's add row, then the rest of
// the interview to the refund or amount owed.
void Day::CoupleSecondW2()
{
    using C = DayFigures::Couple;
    // The review page: its copy's Delete, then the add row.
    Window main = Main();
    Click(main, kTitleX, kTitleY);
    Keys({"Tab", "Tab", "Return"});
    Ready();
    Page({C::kEin2, C::kEmployer2, C::kWages2, C::kWithheld2});
    Continue();  // the first W-2's review
    Continue();  // the second's
    DayTest::SavedReturn saved;
    SaveAndRead(coupleFile, saved);
    Check(saved.Copies("USDW2") == 2, "the return has " + std::to_string(saved.Copies("USDW2")) + " W-2s, not 2");
    Holds(saved, "USDW2", "EmpName", C::kEmployer2, 2);
    Holds(saved, "USDW2", "Wages", "36500.00", 2);
}

// From the deductions to the amount owed through the interview's own pages.
void Day::CoupleToTheAmountOwed()
{
    ToTheRefund(coupleFile);
}

// From the Deductions tab to the refund or amount owed: the standard
// deduction, the credits, no marketplace coverage, no estimated tax; the
// return saved.
void Day::ToTheRefund(const fs::path& file, bool child)
{
    Window main = Main();
    Click(main, kDeductionsTabX, kSubTabY);
    Ready();
    Continue();  // the deductions
    Continue();  // standard or itemized
    Continue();  // the standard deduction
    Continue();  // credits
    if (child) Continue();  // the child tax credit
    Page({});    // health coverage: none from the marketplace
    Page({});    // payments: no estimated tax
    Trace("refund");
    DayTest::SavedReturn saved;
    SaveAndRead(file, saved);
}

// The return's figures as the program saved them (DayFigures::Couple).
void Day::CoupleFigures()
{
    DayTest::SavedReturn saved;
    std::string error;
    Check(saved.Open(coupleFile, 1, QUORIN_MODULE_DIR, error), error);
    HoldsAmount(saved, "USF1040", "Wages", 84500);
    HoldsAmount(saved, "USF1040", "TaxableInc", 63800);
    HoldsAmount(saved, "USF1040", "Tax", 8646);
    HoldsAmount(saved, "USF1040", "FedWH", 7500);
    HoldsAmount(saved, "USF1040", "AmountOwed", 1146);
}

// A head of household's 1040: her son through the dependents' pages, the
// filing status, her W-2.
void Day::HeadOfHousehold()
{
    using H = DayFigures::HeadOfHousehold;
    hohFile = NewClient({H::kFirst, "", H::kLast, H::kSsn, H::kDob, "Electrician", "", "", "", "", "", "", H::kStreet, "",
                         DayFigures::kFirmCity, "", H::kZip},
                        std::string(H::kFirst) + " " + H::kLast);
    Page({});                                                        // you
    Page({"", "", "IL", H::kZip, "217-555-0199", ""});               // where you live
    Page({"[tick]"});                                                // a dependent
    Page({H::kChildFirst, H::kLast, H::kChildSsn, "Son", H::kChildDob, "12"});  // her son, all year at home
    Continue();                                                      // the dependents
    Page({"Head"});                                                  // head of household
    Page({"[tick]"});                                                // a W-2
    Page({H::kEin, H::kEmployer, H::kWages, H::kWithheld});          // the W-2
    Continue();                                                      // its review
    Page({});                                                        // no interest
    DayTest::SavedReturn saved;
    SaveAndRead(hohFile, saved);
    Check(saved.Copies("USWDEPENDENTS") == 1, "the return has " + std::to_string(saved.Copies("USWDEPENDENTS")) +
                                                  " dependents, not 1");
    Holds(saved, "USWDEPENDENTS", "DepFName", H::kChildFirst);
    Holds(saved, "USDW2", "Wages", "41000.00");
    Holds(saved, "USF1040", "Status4", "X");
}

// Her 1099-DIV, on the income pages after the interest: its question, then
// the payer, ordinary and qualified dividends.
void Day::HeadOfHouseholdDividends()
{
    using H = DayFigures::HeadOfHousehold;
    Page({});  // no 1099-OID
    Page({"[tick]"});
    Page({H::kPayer, H::kOrdinaryDividends, H::kQualifiedDividends});
    Continue();  // its review
    DayTest::SavedReturn saved;
    SaveAndRead(hohFile, saved);
    Check(saved.Copies("USD1099DIV") == 1, "the return has no 1099-DIV");
}

void Day::HeadOfHouseholdFigures()
{
    DayTest::SavedReturn saved;
    std::string error;
    Check(saved.Open(hohFile, 1, QUORIN_MODULE_DIR, error), error);
    HoldsAmount(saved, "USF1040", "AGI", 42200);
    HoldsAmount(saved, "USF1040", "TaxableInc", 24800);
    HoldsAmount(saved, "USF1040", "Tax", 2941);
    HoldsAmount(saved, "USF1040", "ChildTaxCredit", 1000);
    HoldsAmount(saved, "USF1040", "Refund", 1359);
}

// A single filer whose wages earn her the credit: no dependents, her W-2.
void Day::SingleWithCredit()
{
    using S = DayFigures::Single;
    singleFile = NewClient({S::kFirst, "", S::kLast, S::kSsn, S::kDob, "Barista", "", "", "", "", "", "", S::kStreet, "",
                            DayFigures::kFirmCity, "", S::kZip},
                           std::string(S::kFirst) + " " + S::kLast);
    Page({});                                                        // you
    Page({"", "", "IL", S::kZip, "217-555-0177", ""});               // where you live
    Page({});                                                        // no dependents
    Page({"Single"});                                                // single
    Page({"[tick]"});                                                // a W-2
    Page({S::kEin, S::kEmployer, S::kWages, S::kWithheld});          // the W-2
    Continue();                                                      // its review
    Page({});                                                        // no interest
    ToTheRefund(singleFile);
}

void Day::SingleFigures()
{
    DayTest::SavedReturn saved;
    std::string error;
    Check(saved.Open(singleFile, 1, QUORIN_MODULE_DIR, error), error);
    HoldsAmount(saved, "USF1040", "AGI", 12000);
    HoldsAmount(saved, "USF1040", "TaxableInc", 1650);
    HoldsAmount(saved, "USF1040", "Tax", 166);
    HoldsAmount(saved, "USF1040", "EIC", 218);
    HoldsAmount(saved, "USF1040", "Refund", 352);
}

// The single filer's PDF: her figures as worked by hand.
void Day::SinglePdf()
{
    using S = DayFigures::Single;
    OpenReturn(singleFile);
    singlePdf = SaveAsPdf();
    Shows(singlePdf, std::string(S::kFirst) + " " + S::kLast, "her name");
    Shows(singlePdf, S::kSsn, "her SSN");
    Shows(singlePdf, R"(Wages, salaries.*\b12,000\b)", "her wages (line 7)");
    Shows(singlePdf, R"(Taxable income.*43\s+1,650\b)", "her taxable income (line 43)");
    Shows(singlePdf, R"(Tax \(see instructions\).*44\s+166\b)", "her tax (line 44)");
    Shows(singlePdf, R"(Earned income credit.*\b218\b)", "her earned income credit (line 66a)");
    Shows(singlePdf, R"(If line 74 is more than line 63.*75\s+352\b)", "her refund (line 75)");
}

// The paid preparer's block of the 1040: the preparer, her PTIN, the firm
// and its EIN.
void Day::PreparerBlock()
{
    // The preparer as the practice lists her ("Last, First").
    Shows(singlePdf,
          std::string(R"(Paid Preparer\s+Use Only\s+)") + DayFigures::kPreparerLast + ", " + DayFigures::kPreparerFirst +
              R"(\b.*\b)" + DayFigures::kPreparerPtin,
          "the preparer's name and PTIN");
    Shows(singlePdf, std::string(R"(Firm's name\s+)") + DayFigures::kFirm + R"(.*Firm's EIN\s+)" + DayFigures::kFirmEin,
          "the firm and its EIN");
    Shows(singlePdf, std::string(R"(Firm's address\s+)") + DayFigures::kFirmStreet, "the firm's address");
}

// Form 8879's ERO line: the EFIN and the practitioner's PIN.
void Day::EroSignature()
{
    // The EFIN's six digits, then the PIN's five.
    Shows(singlePdf, std::string(R"(ERO's EFIN/PIN[ .]*)") + DayFigures::kEfin + R"(\s*)" + DayFigures::kEroPin + R"(\b)",
          "the ERO's EFIN and PIN");
}

// The client's invoice: its number (the practice numbers its clients'
// invoices from 1000 in the order the clients were added: the single filer
// is the third) and the Charge By Form fee of the federal return.
void Day::Invoice()
{
    Shows(singlePdf, R"(Invoice number[ .]*\b1002\b)", "the invoice's number");
    Shows(singlePdf, R"(Amount due[ .]*\b250\.00\b)", "the federal return's fee");
}

// The couple's PDF: both spouses on the 1040.
void Day::CoupleSpousesPdf()
{
    using C = DayFigures::Couple;
    OpenReturn(coupleFile);
    const std::string text = SaveAsPdf();
    Shows(text, std::string(C::kFirst) + " " + C::kLast, "the taxpayer");
    Shows(text, std::string(C::kSpouseFirst) + " " + C::kLast, "the spouse");
    Shows(text, C::kSpouseSsn, "the spouse's SSN");
    Shows(text, R"(X\s+2 Married filing jointly)", "filing jointly");
}

// The single filer's return e-filed from the Filing step: the federal return
// chosen, a paper check for the refund, Submit; the transfer service takes
// it and the status service rejects it for the W-2's wages.
void Day::EfileSubmit()
{
    OpenReturn(singleFile);
    Window main = Main();
    Click(main, kFilingTabX, kStepTabY);
    Ready();
    Continue();                // file your return
    Page({"[tick]"});          // the federal return electronically
    Continue();                // can you file electronically?
    Continue();                // ready to file
    Click(Main(), kCheckBoxX, kSecondChoiceY);  // the refund by paper check
    Continue();                // on to the submit page
    const std::string before = x.Snapshot(kTitleRegion);
    Submit();
    const auto filed = Filed(1);
    Check(filed.size() == 1, "the transfer service took " + std::to_string(filed.size()) + " returns, not 1");
    Check(x.WaitForRegionChangeFrom(kTitleRegion, before), "the status page did not follow the submission");
    Check(filed[0].outcome == TestSupport::LocalEfileService::Outcome::Rejected, "the first filing was not rejected");
}

// The status page's Fix My Return: the correction center walks the
// rejection, its assistant has the W-2's wages retyped, Resubmit now; the
// submit page again, and the return is accepted.
void Day::EfileCorrect()
{
    Window main = Main();
    Click(main, 196, 355);  // Fix My Return
    Window center = Expect("^Quorin 2016$");
    Click(center, 111, 231);  // Continue (from the assistant's welcome, which names the rejections)
    Ready();
    Click(center, 398, 163);  // box 1 of the rejected W-2
    Keys({"ctrl+a"});
    Type(DayFigures::Single::kWages);
    Keys({"Tab"});
    Click(center, 111, 271);  // Continue (from the wages page)
    Ready();
    Click(center, 151, 147);  // Resubmit now (on the assistant's last page)
    Gone("^Quorin 2016$");
    Ready();
    Trace("corrected");
    Submit();  // the corrections are complete: Submit under the page
    const auto filed = Filed(2);
    Check(filed.size() == 2, "the transfer service took " + std::to_string(filed.size()) + " returns, not 2");
    Check(filed[1].outcome == TestSupport::LocalEfileService::Outcome::Accepted, "the second filing was not accepted");
    // Saved, and back to the client manager.
    Main();
    Keys({"ctrl+s"});
    Click(Main(), 128, 43);
    Expect("Client Manager$");
}

// The practice's client list (its file, once the program has let go of it)
// knows the federal return was e-filed.
void Day::EfileClientStatus()
{
    // The list opens only where the practice's storage is set up, as the
    // program that wrote it has it.
    TestSupport::FakeAppServices app;
    app.SetPrepInitialized(true);
    bool efiled = false;
    std::string seen = "the client list cannot be read";
    DayTest::PollUntil(
        [&] {
            Tax::ClientListDataLocal list((ClientData() / "pr16client.dat").string());
            std::vector<Tax::ClientRec> clients;
            if (!list.accessAllClients(clients)) {
                seen = "the client list cannot be read (error " + std::to_string(static_cast<int>(list.lastError())) +
                       ")";
                return false;
            }
            seen = "the client list has no " + std::string(DayFigures::Single::kLast);
            for (const Tax::ClientRec& client : clients)
                if (client.getLastName() == DayFigures::Single::kLast) {
                    efiled = client.getFedEfiled();
                    seen = "the client list does not mark the single filer's federal return e-filed";
                }
            return efiled;
        },
        30s);
    Check(efiled, seen);
}

// File > Exit, and the program started again on the same HOME: the client
// manager, as a returning user finds it.
void Day::NextStart()
{
    StartProgram();
    Expect("Client Manager$", 120s);
}

void Day::Exit()
{
    Main("Quorin 2016");
    Keys({"alt+f", "x"});
    // After an e-file the program asks once, as it closes, for the user's
    // feedback: No.
    DayTest::PollUntil([&] { return !program->Running() || Shown("^Product Feedback$").has_value(); }, 30s);
    if (std::optional<Window> feedback = Shown("^Product Feedback$")) {
        Ready();
        Click(*feedback, 292, 201);  // No
    }
    const std::optional<int> status = program->WaitFor(60s);
    Check(status.has_value(), "the program did not end after File > Exit");
    Check(WIFEXITED(*status) && WEXITSTATUS(*status) == 0, "the program did not end well after File > Exit");
}

// The practice's firm-wide installation started on the same HOME.
void Day::FirmwideStart()
{
    Exit();
    StartProgram(FirmwideInstallation());
    Expect("Client Manager", 120s);
}

// A client's return opened again from the client manager, saved, and its
// figures read back.
void Day::Reopened(const fs::path& file, const std::function<void(const DayTest::SavedReturn&)>& holds)
{
    OpenReturn(file);
    DayTest::SavedReturn saved;
    SaveAndRead(file, saved);
    holds(saved);
}

// The appointment's start, as its place in the time list (half hours from
// 12:00am): the half hour just begun, or the next one when it begins within
// 14 minutes, so its 15-minute reminder is due at once (a walk-in client).
int AppointmentSlot()
{
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    int minutes = local.tm_hour * 60 + local.tm_min;
    int slot = minutes / 30;
    if ((slot + 1) * 30 - minutes <= 14 && slot < 47) ++slot;
    return slot;
}

// The Appointment Manager's Add Appointment: the single filer, a subject,
// the 15-minute reminder and today's start; the reminder comes while the
// program runs.
void Day::AppointmentReminder()
{
    Window main = Main("Client Manager");
    Click(main, 186, 38);  // Appointment Manager
    main = Main("Appointment Manager");
    Ready();
    Click(main, 65, 94);  // Add Appointment
    Window add = Expect("^Add Appointment$");
    Focus(add);
    Click(add, 100, 44);  // the client list; the single filer found by her name and ticked
    Type(DayFigures::Single::kFirst);
    Keys({"space"});
    Trace("client");
    // The practice's one preparer stands chosen. Subject (her name, as
    // ticking her put it), Reminder: 15 Minutes, its last; the phones and
    // e-mail passed over, the date left at today.
    Keys({"Tab", "Tab", "End", "Tab", "Tab", "Tab", "Tab", "Tab"});
    // Start time: from the list's first half hour down.
    Keys({"Home"});
    Check(x.Xdotool({"key", "--repeat", std::to_string(AppointmentSlot()), "--delay", "20", "Down"}).has_value(),
          "keys not sent");
    Ready();
    Trace("filled");
    Keys({"Return"});  // OK, the dialog's default
    Gone("^Add Appointment$");
    // The reminder timer looks every 20 seconds.
    Window reminder = Expect("^Quorin Appointment Reminder$", 90s);
    Focus(reminder);
    Keys({"Escape"});
}

TEST_F(Day, APreparersDayThroughTheRealWindows)
{
    Step("1.first-start", {}, [&] { FirstStart(); });
    Step("2a.couple", {"1.first-start"}, [&] { Couple(); });
    Step("2a.couple.second-w2", {"2a.couple"}, [&] { CoupleSecondW2(); });
    Step("2a.couple.finish", {"2a.couple"}, [&] { CoupleToTheAmountOwed(); });
    Step("2a.couple.figures", {"2a.couple.finish", "2a.couple.second-w2"}, [&] { CoupleFigures(); });
    Step("2b.hoh", {"1.first-start"}, [&] { HeadOfHousehold(); });
    Step("2b.hoh.dividends", {"2b.hoh"}, [&] { HeadOfHouseholdDividends(); });
    Step("2b.hoh.finish", {"2b.hoh"}, [&] { ToTheRefund(hohFile, true); });
    Step("2b.hoh.figures", {"2b.hoh.finish", "2b.hoh.dividends"}, [&] { HeadOfHouseholdFigures(); });
    Step("2c.single", {"1.first-start"}, [&] { SingleWithCredit(); });
    Step("2c.single.figures", {"2c.single"}, [&] { SingleFigures(); });
    DayTest::BusinessReturns business(*this);
    Step("2d.s-corporation", {"1.first-start"}, [&] { business.SCorporation(); });
    Step("2d.s-corporation.figures", {"2d.s-corporation"}, [&] { business.SCorporationFigures(); });
    // Each business return's PDF while it is open.
    Step("3d.s-corporation.pdf", {"2d.s-corporation"}, [&] { business.SCorporationPdf(); });
    Step("2e.partnership", {"1.first-start"}, [&] { business.Partnership(); });
    Step("3e.partnership.pdf", {"2e.partnership"}, [&] { business.PartnershipPdf(); });
    Step("2e.partner-1", {"2e.partnership"}, [&] { business.Partner(0); });
    Step("3e.partner-1.pdf", {"2e.partner-1"}, [&] { business.PartnerPdf(0); });
    Step("2e.partner-2", {"2e.partnership"}, [&] { business.Partner(1); });
    Step("3e.partner-2.pdf", {"2e.partner-2"}, [&] { business.PartnerPdf(1); });
    Step("3a.couple.spouses", {"2a.couple.finish"}, [&] { CoupleSpousesPdf(); });
    Step("3c.single.pdf", {"2c.single"}, [&] { SinglePdf(); });
    Step("3c.single.preparer", {"3c.single.pdf"}, [&] { PreparerBlock(); });
    Step("3c.single.ero", {"3c.single.pdf"}, [&] { EroSignature(); });
    Step("3c.single.invoice", {"3c.single.pdf"}, [&] { Invoice(); });
    Step("4.efile.submit", {"2c.single"}, [&] { EfileSubmit(); });
    Step("4.efile.correct", {"4.efile.submit"}, [&] { EfileCorrect(); });
    Step("7.exit", {"1.first-start"}, [&] { Exit(); });
    // The client list, read once the program has let go of it.
    Step("4.efile.client-status", {"4.efile.correct", "7.exit"}, [&] { EfileClientStatus(); });
    Step("7.next-start", {"7.exit"}, [&] { NextStart(); });
    Step("7.single", {"7.next-start", "2c.single"}, [&] {
        Reopened(singleFile, [&](const DayTest::SavedReturn& saved) {
            HoldsAmount(saved, "USF1040", "EIC", 218);
            HoldsAmount(saved, "USF1040", "Refund", 352);
        });
    });
    Step("7.head-of-household", {"7.next-start", "2b.hoh"}, [&] {
        Reopened(hohFile, [&](const DayTest::SavedReturn& saved) {
            Holds(saved, "USWDEPENDENTS", "DepFName", DayFigures::HeadOfHousehold::kChildFirst);
            HoldsAmount(saved, "USF1040", "Wages", 41000);
        });
    });
    Step("7.couple", {"7.next-start", "2a.couple"}, [&] {
        Reopened(coupleFile, [&](const DayTest::SavedReturn& saved) {
            Holds(saved, "USWTPINFO", "SpouseFName", DayFigures::Couple::kSpouseFirst);
            Holds(saved, "USF1040", "Status2", "X");
        });
    });
    Step("7.s-corporation", {"7.next-start", "2d.s-corporation"}, [&] { business.SCorporationReopened(); });
    Step("7.partnership", {"7.next-start", "2e.partnership"}, [&] { business.PartnershipReopened(); });
    Step("7.partner-1", {"7.next-start", "2e.partner-1"}, [&] { business.PartnerReopened(0); });
    Step("7.partner-2", {"7.next-start", "2e.partner-2"}, [&] { business.PartnerReopened(1); });
    Step("6.firmwide-start", {"7.next-start"}, [&] { FirmwideStart(); });
    Step("6.reminder", {"6.firmwide-start", "2c.single"}, [&] { AppointmentReminder(); });
    // The online practice: a practice of its own, on a fresh HOME.
    DayTest::OnlinePractice online(
        {x, *services, [](bool ok, const std::string& what) { Check(ok, what); },
         [&](const std::string& title, std::chrono::milliseconds timeout) { return Expect(title, timeout); },
         [&](const std::string& title) { Gone(title); }, [&](const std::string& what) { Trace(what); },
         [&] {
             program.reset();
             home = scratch / "online-home";
             fs::create_directories(home);
             fs::permissions(home, fs::perms::owner_all);
             std::string error;
             Check(services->PointSettings(SettingsFile(), error, scratch / "links.txt"), error);
             StartProgram();
         }},
        QUORIN_MODULE_DIR, scratch);
    Step("5.online.first-start", {}, [&] { online.FirstStart(); });
    Step("5.online.import", {"5.online.first-start"}, [&] { online.ImportPriorYear(); });
    Step("5.online.clients", {"5.online.import"}, [&] { online.ImportedClients(); });
}

}  // namespace
