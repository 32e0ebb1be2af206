#pragma once

#include <string>

namespace Tax {

// An appointment type and its default colour in the colour picker.
struct AppointmentTypeColour {
    std::string type;
    unsigned char red;
    unsigned char green;
    unsigned char blue;
};

}  // namespace Tax
