#pragma once

#include <string>

// Where a loaded module library lives, so that it finds its module data file
// beside itself whatever folder the host loaded it from.
namespace Engine::LibraryLocation {

// Folder of the shared object that contains address, ending in '/'; empty
// when the loader does not know it.
std::string FolderOf(const void* address);

// folder + name when that file exists; otherwise the file of the folder whose
// name equals name ignoring case (module file names are compared that way);
// otherwise folder + name.
std::string FindFile(const std::string& folder, const std::string& name);

}  // namespace Engine::LibraryLocation
