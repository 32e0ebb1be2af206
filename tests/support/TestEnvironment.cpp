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

const std::filesystem::path& ProcessTempRoot()
{
    static const std::filesystem::path root = MakeRoot();
    return root;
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
