#pragma once

#include <cstdint>
#include <fstream>
#include <ios>

#include "foundation/strings/xstring.h"

namespace Tax {

class BinaryInArchive;
class BinaryOutArchive;

// The file stream for the program's own files. The standard stream's
// failure and bad-state exceptions are on inside; every operation catches
// them, logs one line at level 2 ("Error reading from file:  Unexpected end
// of file.") and reports failure by its result, so nothing is thrown to the
// caller. A failed stream stays failed until the next Open.
//
// Sizes and counts are 32-bit; files of 4 GB and more are not supported.
class xfstream : public std::fstream {
public:
    xfstream();
    ~xfstream() override = default;

    // Closes any open file first. 1 when the file is open and the stream good.
    int Open(const xstring& path, std::ios_base::openmode mode);
    // 1 when no file is open afterwards without error.
    int Close();
    // Size of the open file; the read position is left where it was.
    // 0 after a failure.
    std::uint32_t GetSize();

    // Reads exactly count bytes: 1, or 0 for a null buffer, at end of file
    // (silently) or when fewer bytes remain (logged).
    int Read(void* buffer, std::uint32_t count);
    // One line into line, without its line feed (a carriage return before
    // it stays). 0 at end of file. A last line without a line feed stays in
    // line but gives 0 and an end-of-file log line; callers that peek for the
    // end of file before each line never see that for well-formed files.
    int ReadLine(xstring& line, int capacityHint = 256);
    // The whole file from its start plus one zero byte. 0 for an empty file,
    // and 0 without a log line when the file holds a zero byte (bytes holds
    // the text before it and the terminator).
    int ReadAll(BinaryOutArchive& bytes);

    int Write(const void* bytes, std::uint32_t count, bool lineFeed);
    int Write(const void* bytes, std::uint32_t count);
    int Write(const xstring& text, bool lineFeed = false);
    // All bytes of the archive from its start (its cursor ends at the end);
    // 0 for an empty archive.
    int Write(BinaryInArchive& archive);

    // Logs message + ":  " + the reason (end of file, the system's error
    // text, or "Unknown file error.").
    void ReportError(const xstring& message);

    // Replaces the file at path with the bytes as a whole: they go to a
    // temporary file in the same folder, which is flushed to disk and then
    // renamed over path, so a failure leaves the earlier file untouched.
    // 1 on success; 0 after logging a failure.
    static int SaveFile(const xstring& path, const void* bytes, std::uint32_t count);

private:
    // True when an open, unfailed stream has no byte left to read.
    bool AtEnd();
};

}  // namespace Tax
