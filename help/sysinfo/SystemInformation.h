// The System Information page support staff ask users to read out: the
// installed products and modules with their versions and update dates, the
// system, the folders, whether scripts and secure connections work, and the
// version of each program file. The page is built from facts gathered
// elsewhere (SystemFacts.h), so it can be checked without a machine's state.
// Every text from outside (folders, versions, names) is HTML-escaped.
#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace SysInfo {

// A module's version and last update as the module information reports
// them; either may be empty.
struct ModuleFacts {
    std::string version;
    std::string lastUpdate;
};

// One product whose federal module is installed.
struct ProductFacts {
    // "Quorin 2016 Preparer 1040", with the firm-wide tier when in force.
    std::string title;
    std::string federalVersion;
    // Installed state modules by their two-letter code.
    std::map<std::string, ModuleFacts> states;
};

// One entry of the program folder, in the order the folder lists them.
struct FileEntry {
    std::string name;
    bool directory = false;
    // Empty when the file carries no version.
    std::string version;
};

struct SystemFacts {
    // By product type text ("1040", "1065", ...); the page orders them.
    std::map<std::string, ProductFacts> products;
    std::string lastFederalUpdate;
    // The running program's version and the open return's federal
    // calculation and print modules' (major in the high 16 bits, minor in
    // the low); 0 when unknown, and then no row.
    std::uint32_t programVersion = 0;
    std::uint32_t federalCalcVersion = 0;
    std::uint32_t federalPrintVersion = 0;
    std::optional<std::string> operatingSystem;
    std::uint64_t totalMemoryBytes = 0;
    std::uint64_t freeMemoryBytes = 0;
    int screenWidth = 0;
    int screenHeight = 0;
    std::string installationDirectory;
    // Empty when unknown.
    std::string browserVersion;
    bool secureConnection = false;
    // Where a failed secure connection's Learn More leads.
    std::string secureConnectionHelp;
    std::string clientDataDirectory;
    bool keystoneEdition = false;
    std::vector<FileEntry> programFiles;
};

// The product types in page order.
constexpr const char* kProductTypes[] = {"1040", "1065", "990", "1041", "1120", "1120S"};
// Return-type code of each product type above, for the federal module test.
constexpr int kProductReturnTypes[] = {1, 4, 6, 5, 3, 2};

// The states in the order their modules are listed, by name.
const std::vector<std::string>& StateNames();

// A stored date cut to the length the page shows.
std::string ShortDate(const std::string& date);

// "string:" followed by the page's HTML.
std::string BuildSystemInformationPage(const SystemFacts& facts);

void AppendProductSection(std::string& page, const ProductFacts& product);
void AppendFileInformation(std::string& page, const std::vector<FileEntry>& entries);
// True for the names of program files the page lists: executables and
// shared libraries, their suffix compared without regard to case.
bool IsProgramFileName(const std::string& name);

}  // namespace SysInfo
