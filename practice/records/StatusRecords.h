// Entries of the practice's client return-status and payment-status lists.
#pragma once

#include <string>
#include <utility>

namespace Tax {

struct ReturnStatusRec {
    static constexpr unsigned int kClassVersion = 2;

    ReturnStatusRec() = default;
    ReturnStatusRec(int id, std::string name) : ReturnStatusID(id), Name(std::move(name)) {}

    // -1 for a status not stored yet.
    int ReturnStatusID = -1;
    std::string Name;

    bool operator==(const ReturnStatusRec&) const = default;
};

struct PayStatusRec {
    static constexpr unsigned int kClassVersion = 2;

    PayStatusRec() = default;
    PayStatusRec(int id, std::string name) : PayStatusID(id), Name(std::move(name)) {}

    int PayStatusID = -1;
    std::string Name;

    bool operator==(const PayStatusRec&) const = default;
};

}  // namespace Tax
