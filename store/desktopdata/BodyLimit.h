#pragma once

#include <cstddef>

namespace Tax {

// While one lives, opens of keyed data files on this thread may inflate a body
// up to `most` bytes whatever its compressed size, in place of the bound made
// for return files. For a data file known to grow past that bound and to
// compress far better than a return (many near-empty records), such as the
// practice's K-1 file. Nested ones put the outer bound back when they end.
class WiderBodyLimit {
public:
    explicit WiderBodyLimit(std::size_t most);
    ~WiderBodyLimit();
    WiderBodyLimit(const WiderBodyLimit&) = delete;
    WiderBodyLimit& operator=(const WiderBodyLimit&) = delete;

    // The bound in force on this thread; 0 when none is.
    static std::size_t Current();

private:
    std::size_t previous_;
};

}  // namespace Tax
