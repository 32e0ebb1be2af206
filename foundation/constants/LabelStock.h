#pragma once

#include <string>

namespace Tax {

// One address-label format. Lengths are in 1/32 inch.
struct LabelStock {
    std::string name;
    int kind;  // 1 sheet (laser / inkjet), 2 continuous form (dot matrix)
    int rows;
    int columns;
    int width;
    int height;
    int left;
    int top;
    int across;  // horizontal pitch
    int down;    // vertical pitch
};

}  // namespace Tax
