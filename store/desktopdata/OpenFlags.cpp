#include "store/desktopdata/OpenFlags.h"

namespace Tax::OpenFlags {

Mode Decode(unsigned flags)
{
    Mode mode;
    switch (flags & 0x3u) {
    case kModeWrite: mode.access = platform::FileAccess::Write; break;
    case kModeReadWrite: mode.access = platform::FileAccess::ReadWrite; break;
    default: mode.access = platform::FileAccess::Read; break;
    }
    switch (flags & 0x70u) {
    case kShareExclusive: mode.share = platform::ShareMode::DenyReadWrite; break;
    case kShareDenyWrite: mode.share = platform::ShareMode::DenyWrite; break;
    case kShareDenyRead: mode.share = platform::ShareMode::DenyRead; break;
    default: mode.share = platform::ShareMode::DenyNone; break;
    }
    if (flags & kModeCreate)
        mode.disposition = (flags & kModeNoTruncate) ? platform::OpenDisposition::OpenOrCreate
                                                     : platform::OpenDisposition::CreateAlways;
    else
        mode.disposition = platform::OpenDisposition::OpenExisting;
    return mode;
}

int OpenSharedFile(platform::SharedFile& file, const std::string& path, unsigned flags)
{
    const Mode mode = Decode(flags);
    return file.Open(path, mode.access, mode.share, mode.disposition);
}

}  // namespace Tax::OpenFlags
