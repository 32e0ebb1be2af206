#include "tests/support/TestEnvironment.h"

#include <atomic>
#include <cstdlib>
#include <ctime>
#include <string>
#include <unistd.h>

namespace TestSupport {

namespace {
std::filesystem::path MakeRoot()
{
    std::string pattern = (std::filesystem::temp_directory_path() / "quorin-test-XXXXXX").string();
    if (!mkdtemp(pattern.data())) std::abort();
    return pattern;
}
}  // namespace

// The process's temporary folder goes with the process: a suite run starts
// thousands of test programs, and folders left behind fill the disk.
// QUORIN_KEEP_TEST_FILES=1 keeps them for a look after a failure.
struct ProcessRoot {
    std::filesystem::path path = MakeRoot();
    ~ProcessRoot()
    {
        if (const char* keep = std::getenv("QUORIN_KEEP_TEST_FILES"); keep != nullptr && *keep == '1') return;
        std::error_code ignored;
        std::filesystem::remove_all(path, ignored);
    }
};

const std::filesystem::path& ProcessTempRoot()
{
    static const ProcessRoot root;
    return root.path;
}

std::filesystem::path MakeTempDir(const char* hint)
{
    static std::atomic<int> counter{0};
    auto dir = ProcessTempRoot() / (std::string(hint) + "-" + std::to_string(++counter));
    std::filesystem::create_directories(dir);
    return dir;
}

void PinTimeZone()
{
    setenv("TZ", kTestTimeZone, 1);
    tzset();
}

}  // namespace TestSupport
