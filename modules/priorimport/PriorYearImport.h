#pragma once

#include <functional>
#include <string>

class CTaxModuleManager;
namespace Tax {
class DesktopDataManager;
}

// A new return started from the user's final return of the prior year
// (2015) of the same type: the prior year's form data goes to its module
// (the federal module's to the federal module, a state's to that state,
// switched on), which converts it into this year's forms; a module or form
// this year's modules do not know is logged and left out; of the per-field
// records only Schedule A's cash contributions come along (the details'
// descriptions only). Every failure is shown to the user and answers 0;
// what was cleared or imported before it stays.
namespace PriorYearImport {

// Asks the password of a protected prior-year store: true when it may be
// read (not protected, or the right password given). The prompt names the file.
using PasswordCheck = std::function<bool(Tax::DesktopDataManager& store, int returnType, const std::string& prompt)>;

// What the import asks of the program around it.
struct Services {
    PasswordCheck checkPassword;
    // Marks the open return changed.
    std::function<void()> markModified;
    // The preparer keeps his client notes (else they are emptied).
    std::function<bool()> importClientNotes;
    // Shows (true) and ends (false) the wait cursor while the data moves.
    std::function<void(bool)> waitCursor;
};

inline constexpr const char* kClearQuestion =
    "Importing a return will remove all previously entered data.\n\nDo you wish to continue?";
inline constexpr const char* kReadOnlyMessage =
    "Unable to import file %s.\n\nFile is currently set to Read-Only. You must turn OFF the Read-Only attribute, "
    "then attempt to import again.";
inline constexpr const char* kOpenFailedMessage = "Unable to open file %s.";
inline constexpr const char* kPasswordPrompt =
    "The return %s is password protected. Enter the correct password below and click the OK button.";
inline constexpr const char* kPasswordFailedMessage =
    "%s could not be imported. The correct password was not given for this password protected return.";
inline constexpr const char* kNotFinal2015Message =
    "Unable to import file %s.\n\nFile was not created by the final version of Quorin 2015.";
inline constexpr const char* kWrongTypeMessage =
    "Unable to import return data.\n\nThe file was not created by a Quorin Federal %s product.";
inline constexpr const char* kImportFailedMessage = "Unable to import file %s.";
// The line-item details kept per field.
inline constexpr int kMaxDetails = 250;

// From a file: read-only files are imported and made read-only again after.
int ImportReturnFile(CTaxModuleManager& host, const std::string& path, bool clearFirst, const Services& services);
// From a store already read.
int ImportReturn(CTaxModuleManager& host, Tax::DesktopDataManager& other, const std::string& path, bool clearFirst,
                 const Services& services);
// Moves the data; 0 when the store holds no federal module data or a form
// its module knows cannot be converted.
int ImportData(CTaxModuleManager& host, Tax::DesktopDataManager& other, const Services& services);

}  // namespace PriorYearImport
