#pragma once

#include <cstdint>

namespace Quorin {

// One page build: the outermost filter pass and every pass nested in it
// (attribute values, contents, the inputs a macro renders). What the
// macros of one page share (a service's answer or its failure) is kept for
// the build under way; the next build asks again.
class PageBuild {
public:
    PageBuild();
    ~PageBuild();
    PageBuild(const PageBuild&) = delete;
    PageBuild& operator=(const PageBuild&) = delete;

    // The number of the build under way on this thread; 0 outside any.
    static std::uint64_t Current();
};

}  // namespace Quorin
