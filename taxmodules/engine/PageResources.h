#pragma once

#include <cstddef>

namespace Engine {

// The bytes of the library's page resource of that type ("PNG", "#23", …) and
// name ("IDP_…", "#N"), compared without regard to case, with *length set;
// null with *length 0 when there is none. The bytes live as long as the library.
const char* FindPageResource(const char* type, const char* name, std::size_t* length);

}  // namespace Engine
