#pragma once

#include <cstddef>
#include <cstdint>

#include "modules/interface/IFormManager.h"
#include "modules/interface/IPrintManager.h"

// The C entry points of the calculation and print libraries. The host resolves
// them by name (the *Symbol texts) and calls them through the *Fn types.
//
// Calculation library (prefix + "FED" or state code + "RULE" library):
// MakeFormManager; a state library also MakePrintManager. Federal print
// library (prefix + "FEDPAGES"): MakePrintManager. Each federal calculation
// library also answers GetResourceText, its stand-in for a resource section.

// Marks the entry points exported even when a library hides its other symbols.
#define TAX_MODULE_EXPORT __attribute__((visibility("default")))

extern "C" {

// A new form manager, or null on failure; ended with IFormManager::Release.
TAX_MODULE_EXPORT IFormManager* MakeFormManager();

// A new print manager, or null on failure; ended with IPrintManager::Release.
TAX_MODULE_EXPORT IPrintManager* MakePrintManager();

// Reads the library's catalogue now, on the calling thread, and keeps it for
// the next form manager's Initialize, which takes it unless the data file
// changed meanwhile. Optional (calculation libraries): start-up calls it on a
// thread of its own while the program sets up its window.
TAX_MODULE_EXPORT void ReadCatalogueAhead();

// The bytes of the library's resource of that id and type name (for id 101 and
// type "DISABLED_FEATURES" the feature-switch JSON), with *length set to their
// count when length is not null (no terminator counted or promised); null with
// *length 0 when the library has none. The bytes belong to the library and stay
// valid while it is loaded.
TAX_MODULE_EXPORT const char* GetResourceText(std::int32_t id, const char* type, std::size_t* length);

// The bytes of the library's page resource of that type ("PNG", "GIF", "JPG",
// "#23" for HTML, "#2" for bitmaps) and name ("IDP_…", or "#N" for a
// numbered one), compared without regard to case; as GetResourceText
// otherwise. Optional: pages reach a module library's resources through it.
TAX_MODULE_EXPORT const char* GetNamedResource(const char* type, const char* name, std::size_t* length);
}

namespace CalcModule {

using MakeFormManagerFn = IFormManager* (*)();
using MakePrintManagerFn = IPrintManager* (*)();
using GetResourceTextFn = const char* (*)(std::int32_t, const char*, std::size_t*);
using GetNamedResourceFn = const char* (*)(const char*, const char*, std::size_t*);
using ReadCatalogueAheadFn = void (*)();

inline constexpr const char* MakeFormManagerSymbol = "MakeFormManager";
inline constexpr const char* MakePrintManagerSymbol = "MakePrintManager";
inline constexpr const char* GetResourceTextSymbol = "GetResourceText";
inline constexpr const char* GetNamedResourceSymbol = "GetNamedResource";
inline constexpr const char* ReadCatalogueAheadSymbol = "ReadCatalogueAhead";

// The feature-switch document of a federal calculation library: JSON text.
inline constexpr std::int32_t DisabledFeaturesResourceId = 101;
inline constexpr const char* DisabledFeaturesResourceType = "DISABLED_FEATURES";

}  // namespace CalcModule
