#pragma once

#include <string>

#include "platform/core/SharedFile.h"

// The open-flag values the data files are opened with (the framework's file
// flag bits), and their one translation into the platform's access, share
// mode and disposition.
namespace Tax::OpenFlags {

// Bits of a flag value.
inline constexpr unsigned kModeRead = 0x0000;
inline constexpr unsigned kModeWrite = 0x0001;
inline constexpr unsigned kModeReadWrite = 0x0002;
inline constexpr unsigned kShareExclusive = 0x0010;
inline constexpr unsigned kShareDenyWrite = 0x0020;
inline constexpr unsigned kShareDenyRead = 0x0030;
inline constexpr unsigned kShareDenyNone = 0x0040;
inline constexpr unsigned kModeCreate = 0x1000;
inline constexpr unsigned kModeNoTruncate = 0x2000;
inline constexpr unsigned kTypeBinary = 0x8000;

// Create when missing, keep the content, read and write, no sharing limits:
// Create, Save and CopyTo.
inline constexpr unsigned CreateReadWrite = 0xB042;
// Existing file, read and write, no sharing limits: validity probes,
// attachment loading and the return document's open.
inline constexpr unsigned OpenReadWrite = 0xA042;
// Existing file for reading; others may read but not write (session reads).
inline constexpr unsigned ReadDenyWrite = 0xA020;
// Existing file for reading and writing; others may write but not read
// (session writes: every opener also reads, so a writer excludes everyone).
inline constexpr unsigned ReadWriteDenyRead = 0xA032;

struct Mode {
    platform::FileAccess access = platform::FileAccess::Read;
    platform::ShareMode share = platform::ShareMode::DenyNone;
    platform::OpenDisposition disposition = platform::OpenDisposition::OpenExisting;
};

// The platform's view of a flag value. Compatibility sharing (no share bit)
// counts as no limit; modeCreate without modeNoTruncate empties the file.
Mode Decode(unsigned flags);

// Opens file on path with the flags. platform::FileError::None (0) or the
// cause (2 not found, 5 access denied, 11 sharing violation, ...).
int OpenSharedFile(platform::SharedFile& file, const std::string& path, unsigned flags);

}  // namespace Tax::OpenFlags
