/*
 * Runs an X server and drives it by starting a short-lived xdotool or xwd for an action or a
 * picture. RunCapturing runs such helpers to their end, while Process holds a long-running program
 * such as the server. Start must succeed before windows, input or captures are asked for, since
 * they use the display number it read from Xvfb. Captures are compared as raw XWD bytes, whole or
 * cut to a rectangle by RegionOf, and the waits repeat such comparisons until a deadline.
 * Screenshot passes a capture through XwdToPng to get a file.
 */
#include "tests/app/day/XDriver.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>
#include <zlib.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <memory>
#include <sstream>
#include <thread>

extern char** environ;

namespace DayTest {

namespace {

using Clock = std::chrono::steady_clock;

// Builds the null-terminated array that posix_spawnp expects. The pointers borrow the strings'
// storage, so texts must outlive the result and stay unchanged.
std::vector<char*> Pointers(const std::vector<std::string>& texts)
{
    std::vector<char*> pointers;
    for (const std::string& text : texts) pointers.push_back(const_cast<char*>(text.c_str()));
    pointers.push_back(nullptr);
    return pointers;
}

// A status of -1 stands for no normal exit: not started, ended by a signal, or killed at the
// timeout.
struct Ran {
    int status = -1;
    std::string output;
};

// A short program run to its end (at most `timeout`), its output read.
Ran RunCapturing(const std::vector<std::string>& argv, const std::vector<std::string>& environment,
                 std::chrono::milliseconds timeout = std::chrono::seconds(30))
{
    Ran ran;
    int pipes[2];
    // Close-on-exec keeps the pipe's own descriptors out of the child; the copy that adddup2 makes
    // as descriptor 1 stays open there.
    if (::pipe2(pipes, O_CLOEXEC) != 0) return ran;
    posix_spawn_file_actions_t files;
    posix_spawn_file_actions_init(&files);
    posix_spawn_file_actions_adddup2(&files, pipes[1], 1);
    posix_spawn_file_actions_addopen(&files, 2, "/dev/null", O_WRONLY, 0);
    pid_t pid = -1;
    std::vector<char*> args = Pointers(argv);
    std::vector<char*> env = Pointers(environment);
    const int spawned = posix_spawnp(&pid, args[0], &files, nullptr, args.data(), env.data());
    // The parent's write end has to be closed as well, or the read below would never see the end
    // of the output.
    posix_spawn_file_actions_destroy(&files);
    ::close(pipes[1]);
    if (spawned != 0) {
        ::close(pipes[0]);
        return ran;
    }
    // One deadline covers both reading the output and waiting for the exit, so the two together
    // keep to the timeout.
    const auto deadline = Clock::now() + timeout;
    char buffer[4096];
    for (;;) {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
        if (left <= 0) break;
        pollfd wait{pipes[0], POLLIN, 0};
        if (::poll(&wait, 1, static_cast<int>(left)) <= 0) break;
        const ssize_t n = ::read(pipes[0], buffer, sizeof buffer);
        // Zero is the end of the output and a negative count is an error; both stop the reading.
        if (n <= 0) break;
        ran.output.append(buffer, static_cast<std::size_t>(n));
    }
    ::close(pipes[0]);
    // Its output ended; its end follows at once, unless it hangs.
    int status = 0;
    pid_t ended = 0;
    while ((ended = ::waitpid(pid, &status, WNOHANG)) == 0 && Clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    // The second waitpid blocks, but only until the SIGKILL takes effect, and it leaves no zombie.
    // The status stays -1 while the output read so far is kept.
    if (ended != pid) {
        ::kill(pid, SIGKILL);
        ::waitpid(pid, &status, 0);
        return ran;
    }
    ran.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return ran;
}

// Reads four bytes, highest first, whatever the byte order of this machine: 00 00 05 00 gives
// 1280.
std::uint32_t Big32(const unsigned char* p)
{
    return (std::uint32_t(p[0]) << 24) | (std::uint32_t(p[1]) << 16) | (std::uint32_t(p[2]) << 8) | p[3];
}

// The writing counterpart of Big32: 1280 goes out as 00 00 05 00, the order PNG uses for its
// numbers.
void PutBig32(std::string& out, std::uint32_t value)
{
    for (int shift = 24; shift >= 0; shift -= 8) out.push_back(static_cast<char>((value >> shift) & 0xFF));
}

// The length counts the data alone, while the checksum covers the four type letters and the data.
// An empty chunk such as IEND thus has length 0 but still a checksum over its type.
void PngChunk(std::string& png, const char* type, const std::string& data)
{
    PutBig32(png, static_cast<std::uint32_t>(data.size()));
    const std::string body = std::string(type, 4) + data;
    png += body;
    PutBig32(png, static_cast<std::uint32_t>(crc32(0, reinterpret_cast<const Bytef*>(body.data()), body.size())));
}

// Whether two screen images differ by more than a text caret's blink: a
// few hundred bytes at most (a caret is one or two pixels wide and a line
// high), so a blinking caret leaves a screen still.
bool Differs(const std::string& a, const std::string& b)
{
    // Captures of unequal size cannot be compared byte by byte and count as different.
    if (a.size() != b.size()) return true;
    // At 4 bytes a pixel this allows 150 changed pixels. A caret 2 wide and 20 high changes at
    // most 160 bytes and goes unnoticed.
    constexpr std::size_t kCaretBytes = 600;
    std::size_t differing = 0;
    for (std::size_t i = 0; i < a.size(); ++i)
        if (a[i] != b[i] && ++differing > kCaretBytes) return true;
    return false;
}

}  // namespace

// A failed start is not reported here: pid_ stays -1, Running is false at once, and WaitFor
// returns nothing.
Process::Process(const std::vector<std::string>& argv, const std::vector<std::string>& environment,
                 const std::filesystem::path& output)
{
    posix_spawn_file_actions_t files;
    posix_spawn_file_actions_init(&files);
    posix_spawn_file_actions_addopen(&files, 0, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&files, 1, output.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    // Descriptor 1 is the output file by now, because the actions run in the order they were
    // added; this sends error output to the same file.
    posix_spawn_file_actions_adddup2(&files, 1, 2);
    posix_spawnattr_t attributes;
    posix_spawnattr_init(&attributes);
    posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETPGROUP);
    // Group 0 means a new group numbered like the child's own pid, which is what lets Kill address
    // the whole group as -pid_.
    posix_spawnattr_setpgroup(&attributes, 0);
    std::vector<char*> args = Pointers(argv);
    std::vector<char*> env = Pointers(environment);
    if (posix_spawnp(&pid_, args[0], &files, &attributes, args.data(), env.data()) != 0) pid_ = -1;
    posix_spawnattr_destroy(&attributes);
    posix_spawn_file_actions_destroy(&files);
}

Process::~Process()
{
    Kill();
}

bool Process::Running()
{
    if (pid_ <= 0 || status_) return false;
    int status = 0;
    // A successful waitpid reaps the child, and this can happen only once, so the status is stored
    // for WaitFor and later calls.
    if (::waitpid(pid_, &status, WNOHANG) == pid_) {
        status_ = status;
        return false;
    }
    return true;
}

std::optional<int> Process::WaitFor(std::chrono::milliseconds timeout)
{
    PollUntil([&] { return !Running(); }, timeout);
    return status_;
}

void Process::Kill()
{
    // After the child is reaped its pid may belong to another process, so nothing is signalled
    // once a status is stored.
    if (pid_ <= 0 || status_) return;
    ::kill(-pid_, SIGKILL);
    int status = 0;
    ::waitpid(pid_, &status, 0);
    status_ = status;
}

// The condition is tested before the clock, so it is tested at least once, even with a zero
// timeout. With 250 ms and a quick condition the tests fall at about 0, 100, 200 and 300 ms. The
// condition's own running time is not cut short.
bool PollUntil(const std::function<bool()>& done, std::chrono::milliseconds timeout)
{
    const auto deadline = Clock::now() + timeout;
    for (;;) {
        if (done()) return true;
        if (Clock::now() >= deadline) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
}

// Destroying server_ runs the Process destructor, which kills Xvfb if it is still running.
XDriver::~XDriver() = default;

bool XDriver::Start(const std::filesystem::path& folder)
{
    // A server that ends at once (another took its display number between
    // its pick and its listening) is started again, a few times.
    for (int attempt = 0; attempt < 3; ++attempt) {
        // The poll stops either when the server answers a query or when it has ended, so Running
        // is asked once more to tell these apart. A server that does neither within 10 seconds
        // fails the attempt.
        if (StartOnce(folder) &&
            PollUntil([&] { return !server_->Running() || Xdotool({"getdisplaygeometry"}).has_value(); },
                      std::chrono::seconds(10)) &&
            server_->Running())
            return true;
        // The old server is killed before the next attempt, and the number is cleared because
        // StartOnce appends digits to display_.
        server_.reset();
        display_.clear();
    }
    if (error_.empty()) error_ = "Xvfb ended as it started (" + (folder / "xvfb.log").string() + ")";
    return false;
}

bool XDriver::StartOnce(const std::filesystem::path& folder)
{
    folder_ = folder;
    int ready[2];
    // A plain pipe without close-on-exec, since Xvfb must inherit the write end whose number it is
    // given after -displayfd.
    if (::pipe(ready) != 0) {
        error_ = "no pipe";
        return false;
    }
    server_ = std::make_unique<Process>(std::vector<std::string>{"Xvfb", "-displayfd", std::to_string(ready[1]),
                                                                 "-screen", "0", "1280x1024x24", "-nolisten", "tcp"},
                                        std::vector<std::string>{"PATH=/usr/bin:/bin"}, folder / "xvfb.log");
    ::close(ready[1]);
    // Xvfb writes its display number and a newline once it is ready, so 99 and a newline make
    // Display() return ":99". If it dies first, the read returns 0 and the loop ends, which works
    // only because the parent closed its write end above.
    char c = 0;
    pollfd wait{ready[0], POLLIN, 0};
    while (::poll(&wait, 1, 30000) > 0 && ::read(ready[0], &c, 1) == 1 && c != '\n') display_ += c;
    ::close(ready[0]);
    if (display_.empty()) error_ = "Xvfb did not start (" + (folder / "xvfb.log").string() + ")";
    return !display_.empty();
}

std::optional<std::string> XDriver::Xdotool(const std::vector<std::string>& arguments) const
{
    std::vector<std::string> argv = {"xdotool"};
    argv.insert(argv.end(), arguments.begin(), arguments.end());
    const Ran ran = RunCapturing(argv, {"PATH=/usr/bin:/bin", "DISPLAY=" + Display()});
    // A nonzero exit gives nothing, which stays distinct from a successful command that prints an
    // empty string.
    if (ran.status != 0) return std::nullopt;
    return ran.output;
}

// Parses lines of the form NAME=number. Names other than the four below are ignored, and a value
// that is not printed stays 0.
std::optional<Window> XDriver::Geometry(const std::string& id) const
{
    const std::optional<std::string> shell = Xdotool({"getwindowgeometry", "--shell", id});
    if (!shell) return std::nullopt;
    Window window;
    window.id = id;
    std::istringstream lines(*shell);
    std::string line;
    while (std::getline(lines, line)) {
        const std::size_t equals = line.find('=');
        if (equals == std::string::npos) continue;
        const std::string name = line.substr(0, equals);
        const int value = std::atoi(line.c_str() + equals + 1);
        if (name == "X") window.x = value;
        if (name == "Y") window.y = value;
        if (name == "WIDTH") window.width = value;
        if (name == "HEIGHT") window.height = value;
    }
    return window;
}

std::vector<Window> XDriver::Windows(const std::string& titlePattern) const
{
    std::vector<Window> found;
    const std::optional<std::string> ids = Xdotool({"search", "--onlyvisible", "--name", titlePattern});
    // xdotool also exits with a failure when no window matches, so that is an ordinary empty list
    // here.
    if (!ids) return found;
    std::istringstream lines(*ids);
    std::string id;
    while (std::getline(lines, id))
        if (!id.empty())
            if (std::optional<Window> window = Geometry(id)) found.push_back(*window);
    return found;
}

std::optional<Window> XDriver::WaitForWindow(const std::string& titlePattern, std::chrono::milliseconds timeout) const
{
    std::optional<Window> found;
    PollUntil(
        [&] {
            const std::vector<Window> windows = Windows(titlePattern);
            // Takes the last entry, as Windows keeps the order in which xdotool lists the ids.
            if (!windows.empty()) found = windows.back();
            return found.has_value();
        },
        timeout);
    return found;
}

bool XDriver::WaitForNoWindow(const std::string& titlePattern, std::chrono::milliseconds timeout) const
{
    return PollUntil([&] { return Windows(titlePattern).empty(); }, timeout);
}

std::string XDriver::Title(const Window& window) const
{
    std::string title = Xdotool({"getwindowname", window.id}).value_or("");
    while (!title.empty() && title.back() == '\n') title.pop_back();
    return title;
}

bool XDriver::Focus(const Window& window) const
{
    return Xdotool({"windowfocus", "--sync", window.id}).has_value();
}

// All keys go to a single xdotool run, which keeps their order and spaces them 40 ms apart.
bool XDriver::Keys(const std::vector<std::string>& keys) const
{
    std::vector<std::string> arguments = {"key", "--delay", "40"};
    arguments.insert(arguments.end(), keys.begin(), keys.end());
    return Xdotool(arguments).has_value();
}

bool XDriver::Type(const std::string& text) const
{
    return Xdotool({"type", "--delay", "30", text}).has_value();
}

// The offset is added to the position stored in window, which is a snapshot: a window at (100, 50)
// clicked at (10, 20) gets the click at (110, 70). If it has moved since it was found, look it up
// again first.
bool XDriver::Click(const Window& window, int x, int y) const
{
    // No --sync: to where the pointer already is it waits for a motion that
    // never comes (some 15 s). The server takes the move before the press.
    return Xdotool({"mousemove", std::to_string(window.x + x), std::to_string(window.y + y), "sleep", "0.05", "click",
                    "1"})
        .has_value();
}

std::string XDriver::ScreenBytes() const
{
    const Ran ran = RunCapturing({"xwd", "-root", "-silent", "-display", Display()}, {"PATH=/usr/bin:/bin"});
    return ran.status == 0 ? ran.output : std::string();
}

bool XDriver::Screenshot(const std::filesystem::path& png) const
{
    // A failed capture arrives as an empty string, which XwdToPng also turns into an empty one, so
    // one check covers both.
    const std::string image = XwdToPng(ScreenBytes());
    if (image.empty()) return false;
    std::ofstream(png, std::ios::binary) << image;
    return true;
}

// Take `before` ahead of the action that should change the screen, or the change may already be in
// it. The timeout bounds only the first wait; the wait for stillness has its own default limit, so
// the call can last longer than `timeout`.
bool XDriver::WaitForChangeFrom(const std::string& before, std::chrono::milliseconds timeout) const
{
    if (!PollUntil([&] { return Differs(ScreenBytes(), before); }, timeout)) return false;
    return WaitForStillScreen();
}

namespace {

// The rows of a rectangle of an XWD screen image; empty when the bytes are
// no image or the rectangle lies outside it.
std::string RegionOf(const std::string& xwd, const XDriver::Region& region)
{
    // The fields read below reach up to byte 79, so this keeps the reads inside the data.
    if (xwd.size() < 100) return {};
    const auto* bytes = reinterpret_cast<const unsigned char*>(xwd.data());
    const std::uint32_t headerSize = Big32(bytes), width = Big32(bytes + 16), height = Big32(bytes + 20),
                        bitsPerPixel = Big32(bytes + 44), bytesPerLine = Big32(bytes + 48), colors = Big32(bytes + 76);
    // The pixels follow the header and a colour table of 12 bytes an entry. A header of 104 bytes
    // with 256 colours puts the first pixel at 104 + 3072 = 3176. The sum is kept in 64 bits so
    // that large field values cannot wrap round.
    const std::uint64_t start = std::uint64_t(headerSize) + std::uint64_t(colors) * 12;
    const std::uint32_t pixelBytes = bitsPerPixel / 8;
    if (region.x < 0 || region.y < 0 || std::uint32_t(region.x + region.width) > width ||
        std::uint32_t(region.y + region.height) > height || start + std::uint64_t(bytesPerLine) * height > xwd.size())
        return {};
    std::string rows;
    for (int y = region.y; y < region.y + region.height; ++y)
        rows.append(xwd, start + std::uint64_t(y) * bytesPerLine + std::uint64_t(region.x) * pixelBytes,
                    std::size_t(region.width) * pixelBytes);
    return rows;
}

}  // namespace

std::string XDriver::Snapshot(const Region& region) const
{
    return RegionOf(ScreenBytes(), region);
}

std::optional<int> XDriver::FindColourRun(int x, int from, int to, int red, int green, int blue, int length) const
{
    // A strip one pixel wide, with `to` itself left out. An empty strip, as when from equals to,
    // ends the search before the division below.
    const std::string column = RegionOf(ScreenBytes(), {x, from, 1, to - from});
    if (column.empty()) return std::nullopt;
    // The strip holds one pixel a row, so its size divided by the rows gives the bytes of a pixel.
    const std::size_t pixelBytes = column.size() / static_cast<std::size_t>(to - from);
    const auto near = [](unsigned char a, int b) { return std::abs(int(a) - b) <= 12; };
    const auto matches = [&](int y) {
        // The screen's pixels are blue, green, red.
        const auto* pixel = reinterpret_cast<const unsigned char*>(column.data()) + std::size_t(y) * pixelBytes;
        return near(pixel[2], red) && near(pixel[1], green) && near(pixel[0], blue);
    };
    // From the foot up: the lowest run is the page's own button, below any
    // of the page's content.
    int run = 0;
    for (int y = to - from - 1; y >= 0; --y) {
        if (!matches(y)) {
            // The run covers the rows y + 1 to y + run. With from 100, a mismatch at y 39 and a
            // run of 20, it covers screen rows 140 to 159 and the result is 150. A shorter run is
            // dropped and the search goes on upward.
            if (run >= length) return from + y + 1 + run / 2;
            run = 0;
            continue;
        }
        ++run;
    }
    // A run that reaches the top of the strip meets no mismatch to end it, so it is checked here;
    // it starts at `from` itself.
    if (run >= length) return from + run / 2;
    return std::nullopt;
}

bool XDriver::WaitForRegionChangeFrom(const Region& region, const std::string& before,
                                      std::chrono::milliseconds timeout) const
{
    // Compared exactly, without the allowance Differs makes, so a caret blinking inside the
    // rectangle counts as a change. A rectangle outside the screen gives an empty snapshot each
    // time, so against an empty `before` this waits out the timeout.
    if (!PollUntil([&] { return Snapshot(region) != before; }, timeout)) return false;
    return WaitForStillScreen();
}

bool XDriver::WaitForStillScreen(std::chrono::milliseconds still, std::chrono::milliseconds timeout) const
{
    const auto deadline = Clock::now() + timeout;
    std::string last = ScreenBytes();
    auto since = Clock::now();
    while (Clock::now() < deadline) {
        std::this_thread::sleep_for(std::chrono::milliseconds(150));
        std::string now = ScreenBytes();
        // The reference image is replaced only on a real difference, so small changes that add up
        // to more than the caret allowance are still noticed. With quick captures and the default
        // 500 ms, samples fall near 150, 300, 450 and 600 ms, and the last one returns true.
        if (Differs(now, last)) {
            last = std::move(now);
            since = Clock::now();
        } else if (Clock::now() - since >= still) {
            return true;
        }
    }
    return false;
}

std::string PdfText(const std::filesystem::path& pdf)
{
    // The final "-" sends the text to standard output. The exit status is not consulted, so the
    // result is whatever text arrived.
    return RunCapturing({"pdftotext", "-layout", pdf.string(), "-"}, {"PATH=/usr/bin:/bin"}).output;
}

std::string XwdToPng(const std::string& xwd)
{
    if (xwd.size() < 100) return {};
    const auto* bytes = reinterpret_cast<const unsigned char*>(xwd.data());
    const std::uint32_t headerSize = Big32(bytes), format = Big32(bytes + 8), width = Big32(bytes + 16),
                        height = Big32(bytes + 20), bitsPerPixel = Big32(bytes + 44), bytesPerLine = Big32(bytes + 48),
                        colors = Big32(bytes + 76);
    const std::uint32_t pixelBytes = bitsPerPixel / 8;
    const std::uint64_t start = std::uint64_t(headerSize) + std::uint64_t(colors) * 12;
    // The size limits keep width * pixelBytes and the row sizes well within 32 bits. The last two
    // checks make sure that each row holds its pixels and that all the rows lie inside the data,
    // which the unchecked pointer reads below depend on.
    if (format != 2 || (pixelBytes != 3 && pixelBytes != 4) || width == 0 || width > 8192 || height == 0 ||
        height > 8192 || bytesPerLine < width * pixelBytes || start + std::uint64_t(bytesPerLine) * height > xwd.size())
        return {};
    std::string rows;
    // Each PNG row is a filter byte and 3 bytes a pixel: 1280 by 1024 takes 1024 * 3841 = 3933184
    // bytes.
    rows.reserve(std::size_t(height) * (width * 3 + 1));
    for (std::uint32_t y = 0; y < height; ++y) {
        // Filter type 0 means the row's bytes are stored as they are.
        rows.push_back('\0');
        const unsigned char* row = bytes + start + std::uint64_t(y) * bytesPerLine;
        for (std::uint32_t x = 0; x < width; ++x) {
            // Pixels are stored blue, green, red and PNG wants red first, so the order is turned
            // round; a fourth byte is dropped. Padding at the end of a line is skipped because row
            // is computed from bytesPerLine.
            const unsigned char* pixel = row + std::size_t(x) * pixelBytes;
            rows.push_back(static_cast<char>(pixel[2]));
            rows.push_back(static_cast<char>(pixel[1]));
            rows.push_back(static_cast<char>(pixel[0]));
        }
    }
    // compressBound gives the worst-case size; compress2 then sets packedSize to the bytes really
    // written, and the string is cut to that.
    uLongf packedSize = compressBound(rows.size());
    std::string packed(packedSize, '\0');
    if (compress2(reinterpret_cast<Bytef*>(packed.data()), &packedSize, reinterpret_cast<const Bytef*>(rows.data()),
                  rows.size(), 3) != Z_OK)
        return {};
    packed.resize(packedSize);
    std::string png = "\x89PNG\r\n\x1a\n";
    std::string header;
    PutBig32(header, width);
    PutBig32(header, height);
    // Eight bits a channel, colour type 2 (RGB), then the standard compression and filter methods
    // and no interlacing. The explicit length is needed because the text contains zero bytes, at
    // which a plain conversion would stop.
    header += std::string("\x08\x02\x00\x00\x00", 5);
    PngChunk(png, "IHDR", header);
    PngChunk(png, "IDAT", packed);
    PngChunk(png, "IEND", "");
    return png;
}

}  // namespace DayTest
