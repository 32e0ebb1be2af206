// The engine library as the browser host loads it: on first use, from the
// program's own folder (or the build tree's), never from a search path. The
// interface itself is EngineInterface.h.
#pragma once

#include <string>

#include "html/browser/EngineInterface.h"

namespace HtmlBrowser {

// The engine, loaded on first use (from the program's own folder, or the
// build tree's); null when it cannot be loaded (the error is logged once)
// or before the application exists.
IEngine* Engine();
// True once the engine has been loaded.
bool EngineLoaded();
// Where the engine was loaded from: empty when it was linked into the
// process, or not loaded.
const std::string& EngineLibraryPath();

// The engine started from now on trusts the local services' authority
// (PEM), for this run only; false once the engine has started, when it is
// too late.
bool SetLocalServicesAuthority(const std::string& caPem);

// Loads the engine library at `path` and asks its factory for the engine;
// null with `error` set when the file is missing, is no library or has no
// factory.
IEngine* LoadEngineLibrary(const std::string& path, const EngineServices& services, std::string& error);

}  // namespace HtmlBrowser
