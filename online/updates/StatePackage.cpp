/*
 * Reads and writes the state package format and installs a package's two module files into the
 * program folder. InstallStatePackage runs its checks from the outside in: state code, size,
 * checksum, layout, then file names. Only after these does it replace files, and only after both
 * files are in place does it write the module information file. ParseStatePackage copies names and
 * contents out of the input, so its results do not depend on the caller's buffer, and
 * BuildStatePackage writes the same layout that it reads.
 */
#include "online/updates/StatePackage.h"

#include <strings.h>

#include <cctype>

#include "foundation/log/ILogger.h"
#include "foundation/strings/StrHelpers.h"
#include "modules/moduleinfo/CIniModuleInfo.h"
#include "modules/product/ProductInfo.h"
#include "online/updates/UpdateCodes.h"
#include "platform/core/CryptoLibrary.h"
#include "platform/core/ReplaceFile.h"

namespace Updates {

namespace {

constexpr std::size_t kMaxFiles = 8;
constexpr std::size_t kMaxNameLength = 64;

// Cuts the text before the next newline off the front of `bytes` and drops the newline. When there
// is none, both views stay unchanged and the caller must treat the package as damaged.
bool TakeLine(std::string_view& bytes, std::string_view& line)
{
    const auto end = bytes.find('\n');
    if (end == std::string_view::npos) return false;
    line = bytes.substr(0, end);
    bytes.remove_prefix(end + 1);
    return true;
}

// Letters, digits, '_', '-' and '.' are accepted, which shuts out '/' and '\\'; with "." and ".."
// refused as well, a name cannot point to another folder.
bool IsPlainFileName(std::string_view name)
{
    if (name.empty() || name.size() > kMaxNameLength || name == "." || name == "..") return false;
    for (char c : name) {
        const auto u = static_cast<unsigned char>(c);
        if (!(std::isalnum(u) || c == '_' || c == '-' || c == '.')) return false;
    }
    return true;
}

// A version text the module information file may hold: digits and points.
bool IsVersionText(const std::string& text)
{
    // The text goes into an ini file as it is, so limiting it to 16 digits and points also keeps
    // out line breaks and further entries. An empty text counts as no version.
    return !text.empty() && text.size() <= 16 && text.find_first_not_of("0123456789.") == std::string::npos;
}

}  // namespace

bool ParseStatePackage(std::string_view bytes, std::vector<PackageFile>& files, std::string& reason)
{
    files.clear();
    const std::string_view magic = kPackageMagic;
    if (bytes.substr(0, magic.size()) != magic) {
        reason = "it is not a state module package";
        return false;
    }
    bytes.remove_prefix(magic.size());
    while (!bytes.empty()) {
        std::string_view name;
        std::string_view sizeText;
        // The count is tested before anything is read, so exactly eight files pass and the start
        // of a ninth is refused. The name line must be taken before the size line.
        if (files.size() == kMaxFiles || !TakeLine(bytes, name) || !TakeLine(bytes, sizeText)) {
            reason = "its list of files is damaged";
            return false;
        }
        if (!IsPlainFileName(name)) {
            reason = "it names a file that is not a plain file name";
            return false;
        }
        // At most 12 digits always fit in 64 bits, so the stoull call below cannot go out of
        // range.
        if (sizeText.size() > 12 || !StrAllDigits(sizeText)) {
            reason = "a file size is damaged";
            return false;
        }
        const std::size_t size = std::stoull(std::string(sizeText));
        // Needed before substr, which would silently return fewer bytes for a package that was cut
        // short.
        if (size > bytes.size()) {
            reason = "it is cut short";
            return false;
        }
        files.push_back({std::string(name), std::string(bytes.substr(0, size))});
        // Contents are skipped by length, not searched for a line end, so they may hold newlines.
        // After "A.DAT\n3\nabc" the next name must start right behind the "c".
        bytes.remove_prefix(size);
    }
    if (files.empty()) {
        reason = "it holds no file";
        return false;
    }
    return true;
}

// Writes names and contents without checking them, so a package with more than eight files or an
// unusual name is built here but refused by ParseStatePackage.
std::string BuildStatePackage(const std::vector<PackageFile>& files)
{
    std::string out = kPackageMagic;
    for (const PackageFile& file : files)
        out += file.name + "\n" + std::to_string(file.bytes.size()) + "\n" + file.bytes;
    return out;
}

std::string Sha256Hex(std::string_view bytes)
{
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int length = 0;
    // A digest that cannot be made matches no checksum.
    const platform::CryptoFunctions* crypto = platform::Crypto();
    if (crypto == nullptr || crypto->digest(bytes.data(), bytes.size(), digest, &length, crypto->sha256(), nullptr) != 1)
        return {};
    static constexpr char kHex[] = "0123456789abcdef";
    std::string hex;
    hex.reserve(length * 2);
    for (unsigned int i = 0; i < length; ++i) {
        // High half of the byte first, then the low half: 0xAF becomes "af".
        hex += kHex[digest[i] >> 4];
        hex += kHex[digest[i] & 0x0f];
    }
    return hex;
}

bool InstallStatePackage(std::string_view bytes, std::uint64_t expectedSize, const std::string& expectedSha256,
                         const std::string& typeName, const std::string& code, const std::string& version,
                         const std::string& programDirectory, std::string& reason)
{
    // The code becomes part of file names and an ini key below, so it has to be one from the fixed
    // list before it is used.
    if (!IsKnownStateCode(code)) {
        reason = "\"" + code + "\" is not a state the program knows";
        return false;
    }
    if (bytes.size() != expectedSize) {
        reason = "its size is " + std::to_string(bytes.size()) + " bytes, not the " + std::to_string(expectedSize) +
                 " the service named";
        return false;
    }
    // Sha256Hex gives lower-case digits, so the expected text is lowered too and its case does not
    // matter.
    if (Sha256Hex(bytes) != AsciiLower(expectedSha256)) {
        reason = "its checksum differs from the one the service named";
        return false;
    }
    std::vector<PackageFile> files;
    if (!ParseStatePackage(bytes, files, reason)) return false;

    const char* prefix = Tax::ModulePrefix(ReturnTypeFromName(typeName));
    const std::string library = std::string(prefix) + code + "RULE.so";
    const std::string data = std::string(prefix) + code + ".DAT";
    // These point into `files`, which must not be changed or go out of scope until both files are
    // written.
    const PackageFile* libraryFile = nullptr;
    const PackageFile* dataFile = nullptr;
    for (const PackageFile& file : files) {
        // The null tests make a second file of the same name fall through to the refusal, as does
        // any name that is not one of the two expected.
        if (strcasecmp(file.name.c_str(), library.c_str()) == 0 && libraryFile == nullptr)
            libraryFile = &file;
        else if (strcasecmp(file.name.c_str(), data.c_str()) == 0 && dataFile == nullptr)
            dataFile = &file;
        else {
            reason = "it holds " + file.name + ", which is no file of the " + code + " module";
            return false;
        }
    }
    if (libraryFile == nullptr || dataFile == nullptr) {
        reason = "it lacks " + (libraryFile == nullptr ? library : data);
        return false;
    }

    platform::ReplaceOptions options;
    // Module files are program files, readable by every user as those the
    // build installs.
    options.mode = 0644;
    // The data file goes first, so if replacing it fails the library has not been touched. The
    // target names are the ones built above, not the package's spelling, which may differ in case.
    for (const auto& [name, file] : {std::pair{data, dataFile}, std::pair{library, libraryFile}}) {
        const platform::ReplaceResult result = platform::ReplaceFile(programDirectory + name, file->bytes, options);
        if (!result.ok) {
            reason = result.message;
            return false;
        }
    }

    const std::string info = programDirectory + MakeModuleInfoFileName(typeName);
    // Written after both files, so a return on a failed replacement adds no installed mark.
    CIniInfo::WriteIniString("PrepModules", code, "1", info);
    if (IsVersionText(version))
        CIniInfo::WriteIniString("VersionInfo", CIniInfo::BuildKey(code, "VERSION", typeName), version, info);
    Tax::Log(1, ("Updates::InstallStatePackage installed the " + code + " " + typeName + " state module").c_str());
    return true;
}

}  // namespace Updates
