#pragma once

#include <utility>
#include <vector>

namespace Tax {

// A vector with a virtual destructor, so types built on it can be deleted
// through an xarray pointer (never through std::vector*). It adds no
// operations; for pointer elements the owner of the array deletes them.
template <typename T>
class xarray : public std::vector<T> {
public:
    using std::vector<T>::vector;
    xarray() = default;
    xarray(const xarray&) = default;
    xarray(xarray&&) noexcept = default;
    xarray(const std::vector<T>& other) : std::vector<T>(other) {}
    xarray(std::vector<T>&& other) noexcept : std::vector<T>(std::move(other)) {}
    xarray& operator=(const xarray&) = default;
    xarray& operator=(xarray&&) noexcept = default;
    virtual ~xarray() = default;
};

}  // namespace Tax
