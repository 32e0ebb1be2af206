// A module's catalogue read on another thread while the program starts, kept
// for the module that asks for the same data file next.
#pragma once

#include <string>

#include "taxmodules/engine/Catalog.h"

namespace Engine::CatalogReadAhead {

// Reads the catalogue of the data file at `path` and keeps it, in place of
// any kept before; keeps nothing when the file cannot be read or parsed
// (the module's own read then reports why). Safe from any thread.
void Read(const std::string& path);

// Hands over the catalogue kept for `path` when the file is still the one
// read (same file, size, change and modification times); false otherwise.
// What was kept is given up either way, so it serves one module only.
bool Take(const std::string& path, Catalog& catalog);

}  // namespace Engine::CatalogReadAhead
