#include "foundation/stream/xfstream.h"

#include <algorithm>
#include <cerrno>
#include <filesystem>
#include <limits>
#include <string>
#include <system_error>

#include "foundation/log/ILogger.h"
#include "foundation/serial/BinaryInArchive.h"
#include "foundation/serial/BinaryOutArchive.h"
#include "platform/core/ReplaceFile.h"

namespace Tax {

namespace {

std::string ErrnoText(int error)
{
    return std::error_code(error, std::generic_category()).message();
}

void LogFailure(const std::string& message, int error)
{
    const std::string text = message + ":  " + (error != 0 ? ErrnoText(error) : std::string("Unknown file error."));
    Log(2, text.c_str());
}

}  // namespace

xfstream::xfstream()
{
    // On from the start, so that use before Open fails loudly too.
    exceptions(std::ios_base::failbit | std::ios_base::badbit);
}

int xfstream::Open(const xstring& path, std::ios_base::openmode mode)
{
    try {
        if (is_open())
            close();
    } catch (...) {
        // The old file is gone either way; the new one is what matters.
    }
    clear();
    errno = 0;
    try {
        exceptions(std::ios_base::failbit | std::ios_base::badbit);
        // A folder opens for reading on this system but every read fails.
        std::error_code ignored;
        if (std::filesystem::is_directory(std::filesystem::path(path.c_str()), ignored)) {
            errno = EISDIR;
            ReportError("Error opening file " + path);
            return 0;
        }
        open(path.c_str(), mode);
        if (is_open() && good())
            return 1;
    } catch (...) {
    }
    ReportError("Error opening file " + path);
    return 0;
}

int xfstream::Close()
{
    if (!is_open())
        return 1;
    errno = 0;
    try {
        close();
        return 1;
    } catch (...) {
        ReportError("Error closing file");
        return 0;
    }
}

std::uint32_t xfstream::GetSize()
{
    errno = 0;
    try {
        // A stream that only hit the end of the file can still be measured.
        if (rdstate() == std::ios_base::eofbit)
            clear();
        const std::streampos position = tellg();
        seekg(0, std::ios_base::end);
        const std::streamoff size = tellg();
        seekg(position);
        if (size < 0 || size > std::numeric_limits<std::uint32_t>::max()) {
            errno = EFBIG;
            ReportError("Error retrieving file size");
            return 0;
        }
        return static_cast<std::uint32_t>(size);
    } catch (...) {
        ReportError("Error retrieving file size");
        return 0;
    }
}

bool xfstream::AtEnd()
{
    if (!is_open() || fail())
        return false;
    // eof alone is left by a caller's peek at the end of the file.
    return eof() || traits_type::eq_int_type(rdbuf()->sgetc(), traits_type::eof());
}

int xfstream::Read(void* buffer, std::uint32_t count)
{
    if (!buffer)
        return 0;
    errno = 0;
    try {
        if (AtEnd())
            return 0;
        read(static_cast<char*>(buffer), static_cast<std::streamsize>(count));
        return 1;
    } catch (...) {
        ReportError("Error reading from file");
        return 0;
    }
}

int xfstream::ReadLine(xstring& line, int capacityHint)
{
    line.clear();
    errno = 0;
    try {
        if (AtEnd())
            return 0;
        if (capacityHint > 0)
            line.reserve(static_cast<std::size_t>(capacityHint));
        std::getline(*this, static_cast<std::string&>(line));
        if (eof()) {
            ReportError("Error reading from file");
            return 0;
        }
        return 1;
    } catch (...) {
        ReportError("Error reading from file");
        return 0;
    }
}

int xfstream::ReadAll(BinaryOutArchive& bytes)
{
    bytes.clear();
    const std::uint32_t size = GetSize();
    if (size == 0)
        return 0;
    errno = 0;
    try {
        seekg(0, std::ios_base::beg);
        bytes.resize(static_cast<std::size_t>(size) + 1);
        read(reinterpret_cast<char*>(bytes.data()), static_cast<std::streamsize>(size));
        bytes[size] = 0;
        // Text up to its first zero byte, and that byte.
        const auto zero = std::find(bytes.begin(), bytes.end(), static_cast<unsigned char>(0));
        bytes.erase(zero + 1, bytes.end());
        return bytes.size() == static_cast<std::size_t>(size) + 1 ? 1 : 0;
    } catch (...) {
        bytes.clear();
        ReportError("Error reading from file");
        return 0;
    }
}

int xfstream::Write(const void* bytes, std::uint32_t count, bool lineFeed)
{
    errno = 0;
    try {
        if (count > 0) {
            if (!bytes) {
                errno = EINVAL;
                ReportError("Error writing to file");
                return 0;
            }
            write(static_cast<const char*>(bytes), static_cast<std::streamsize>(count));
        }
        if (lineFeed)
            put('\n');
        return 1;
    } catch (...) {
        ReportError("Error writing to file");
        return 0;
    }
}

int xfstream::Write(const void* bytes, std::uint32_t count)
{
    return Write(bytes, count, false);
}

int xfstream::Write(const xstring& text, bool lineFeed)
{
    return Write(text.data(), static_cast<std::uint32_t>(text.size()), lineFeed);
}

int xfstream::Write(BinaryInArchive& archive)
{
    if (archive.empty())
        return 0;
    // The archive's cursor is 32-bit; it cannot span more.
    if (archive.size() > static_cast<std::size_t>(std::numeric_limits<std::int32_t>::max())) {
        errno = EFBIG;
        ReportError("Error writing to file");
        return 0;
    }
    archive.SetPosition(0);
    const auto count = static_cast<std::int32_t>(archive.size());
    const int result = Write(archive.data(), static_cast<std::uint32_t>(count), false);
    archive.SetPosition(count);
    return result;
}

void xfstream::ReportError(const xstring& message)
{
    const int error = errno;
    std::string text = message;
    text += ":  ";
    if (is_open() && eof())
        text += "Unexpected end of file.";
    else if (error != 0)
        text += ErrnoText(error);
    else
        text += "Unknown file error.";
    Log(2, text.c_str());
}

int xfstream::SaveFile(const xstring& path, const void* bytes, std::uint32_t count)
{
    const std::string failure = "Error writing to file " + path;
    if (count > 0 && !bytes) {
        LogFailure(failure, EINVAL);
        return 0;
    }
    // Keep the permissions of the file being replaced; a new file stays
    // private to the user, as it may hold taxpayer data.
    platform::ReplaceOptions options;
    options.keepExistingMode = true;
    const platform::ReplaceResult result =
        platform::ReplaceFile(path, std::string_view(static_cast<const char*>(bytes), count), options);
    if (!result.ok) {
        LogFailure(failure, result.error);
        return 0;
    }
    if (!result.message.empty())
        Log(2, ("xfstream::SaveFile - " + result.message).c_str());
    return 1;
}

}  // namespace Tax
