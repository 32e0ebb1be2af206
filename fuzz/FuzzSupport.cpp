/*
 * Keeps one temporary folder per process and redirects the environment, settings root and INI
 * folder into it. The first PrivateFolder call does this, so it must come before code that looks
 * those places up; WriteInput makes the call itself.
 */
#include "fuzz/FuzzSupport.h"

#include <cstdlib>
#include <fstream>
#include <stdexcept>
#include <system_error>
#include <vector>

#include "platform/core/PrivateProfile.h"
#include "platform/core/SettingsStore.h"

namespace FuzzSupport {

namespace {

struct Folder {
    std::filesystem::path path;

    Folder()
    {
        // Read before TMPDIR is overwritten below; an empty value counts as unset.
        const char* base = std::getenv("TMPDIR");
        std::string pattern = std::string(base && *base ? base : "/tmp") + "/quorin-fuzz-XXXXXX";
        // mkdtemp replaces the X characters in place, so it needs a writable, NUL-ended buffer.
        std::vector<char> text(pattern.begin(), pattern.end());
        text.push_back('\0');
        if (!mkdtemp(text.data()))
            throw std::runtime_error("FuzzSupport: cannot make a temporary folder");
        path = text.data();
        std::filesystem::create_directories(path / "config");
        std::filesystem::create_directories(path / "tmp");
        setenv("HOME", path.c_str(), 1);
        setenv("XDG_CONFIG_HOME", (path / "config").c_str(), 1);
        setenv("TMPDIR", (path / "tmp").c_str(), 1);
        platform::SetSettingsRoot(path / "settings/");
        platform::SetWindowsDirectory((path / "windows/").string());
    }

    ~Folder()
    {
        // With an error code remove_all reports a failed deletion instead of throwing out of the
        // destructor.
        std::error_code ignored;
        std::filesystem::remove_all(path, ignored);
    }
};

}  // namespace

const std::filesystem::path& PrivateFolder()
{
    static const Folder folder;
    return folder.path;
}

std::filesystem::path WriteInput(const std::string& name, const std::uint8_t* data, std::size_t size)
{
    const std::filesystem::path file = PrivateFolder() / name;
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    // The stream closes on return, so the caller finds the bytes flushed.
    return file;
}

std::size_t CountOf(std::string_view text, std::string_view part)
{
    std::size_t found = 0;
    // Moving on by one finds "aa" twice in "aaa".
    for (std::size_t at = text.find(part); at != std::string_view::npos; at = text.find(part, at + 1))
        ++found;
    return found;
}

}  // namespace FuzzSupport
