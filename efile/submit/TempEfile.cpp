/*
 * Builds the file that is sent: a separate copy of the return's store, stamped and stripped of
 * navigation history, attachments and card fields. CreateTempEFile copies the store into the
 * requested folder, opens the copy as an EFDataManager and makes the changes there. The worksheet
 * data comes from the open return's forms, which TakeScrubbedCopy blanks for a moment and then
 * reloads. A path is handed back only when the copy was saved; a failure from the copying onward
 * deletes the file.
 */
#include "efile/submit/TempEfile.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <vector>

#include "efile/submit/PaymentCardFields.h"
#include "efile/submit/StateTests.h"
#include "efile/transfer/EfileLog.h"
#include "foundation/log/ILogger.h"
#include "foundation/misc/Misc.h"
#include "foundation/services/AppServices.h"
#include "modules/host/CTaxModule.h"
#include "modules/host/CTaxModuleManager.h"
#include "modules/interface/ICalcField.h"
#include "modules/interface/ICalcForm.h"
#include "modules/interface/IFormManager.h"
#include "modules/returndata/ReturnDataKeys.h"
#include "platform/core/FileOps.h"
#include "store/desktopdata/OpenFlags.h"

namespace Tax {

xstring EFDataManager::GetHeaderText()
{
    return "Quorin Encrypted Data 15E";
}

int EFDataManager::AcceptsAlternateHeaders()
{
    return 1;
}

int EFDataManager::TracksClosedState()
{
    return 0;
}

}  // namespace Tax

namespace Misc {

namespace {

// The card field of the debit-card application's worksheet.
constexpr const char* kDebitCardFields[] = {"DebitCardNumber"};

// Creates each level in turn: "/a/b/" makes "/a", then "/a/b". EEXIST is accepted, so folders
// already there keep their mode; since a plain file also gives EEXIST, the final stat checks that
// the result is a directory. An empty path fails that check.
bool MakePrivateFolder(const std::string& folder)
{
    std::string path;
    for (std::size_t i = 0; i <= folder.size(); ++i) {
        if (i == folder.size() || folder[i] == '/') {
            if (!path.empty() && ::mkdir(path.c_str(), 0700) != 0 && errno != EEXIST)
                return false;
        }
        if (i < folder.size())
            path += folder[i];
    }
    struct stat info {};
    return ::stat(folder.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

// The worksheet's first copy taken with its card fields blank, the copy then
// given back exactly as it was: the open return does not change.
bool TakeScrubbedCopy(CTaxModule& federal, const char* formName, const char* const* fields, std::size_t count,
                      std::vector<unsigned char>& scrubbed)
{
    IFormManager* forms = federal.GetFormManager();
    const std::uint16_t formId = forms ? forms->GetFormId(formName) : 0;
    ICalcForm* copy = formId ? forms->GetFormCopy(formId, 1) : nullptr;
    if (!copy)
        return false;
    // Taken before a field is touched, because the form is restored from it afterwards.
    std::vector<unsigned char> original(copy->GetDataSize());
    if (copy->SaveData(original) <= 0)
        return false;
    bool anyNumber = false;
    for (std::size_t i = 0; i < count; ++i) {
        const std::uint16_t fieldId = forms->GetFieldId(formId, fields[i], 0);
        ICalcField* field = fieldId ? copy->GetField(fieldId) : nullptr;
        if (field && field->GetTextLength() > 0) {
            anyNumber = true;
            field->SetText("");
        }
    }
    if (anyNumber) {
        scrubbed.assign(copy->GetDataSize(), 0);
        if (copy->SaveData(scrubbed) <= 0)
            scrubbed.clear();
        copy->LoadData(original);
    }
    // False when no field held text, so the caller then leaves the copied worksheet as it is.
    return anyNumber && !scrubbed.empty();
}

}  // namespace

std::string GetEFileFolder()
{
    // The first nonempty setting wins; the client data folder is the last resort.
    std::string folder = Tax::AppServices().GetProfileString("MASTERFORM", "PrepEFilePath", "");
    if (folder.empty())
        folder = Tax::AppServices().GetProfileString("Print", "PrepEFilePath", "");
    if (folder.empty()) {
        Misc::GetClientDataPath(folder);
        folder += "EFiles/";
    }
    for (char& c : folder)
        if (c == '\\')
            c = '/';
    // back() needs a nonempty text, which the "EFiles/" fallback ensures. A setting of "out\ef"
    // ends as "out/ef/".
    if (folder.back() != '/')
        folder += '/';
    return folder;
}

int CreateTempEFile(const Efile::TempEfileRequest& request, std::string& path)
{
    CTaxModule* federal = request.host ? request.host->GetFederalModule() : nullptr;
    // A slash in the name could place the file outside the folder. The folder test comes last, so
    // bad arguments create no directories, and passing it means the folder text is not empty, as
    // back() below requires.
    if (!federal || !request.store || !request.record || request.fileName.empty() ||
        request.fileName.find('/') != std::string::npos || !MakePrivateFolder(request.folder))
        return 0;
    std::string copyPath = request.folder;
    if (copyPath.back() != '/')
        copyPath += '/';
    copyPath += request.fileName;

    ::unlink(copyPath.c_str());
    if (request.store->CopyTo(copyPath) != 1) {
        Efile::AddEFLogEntry("ERROR: Failed to create temporary efile.");
        ::unlink(copyPath.c_str());
        return 0;
    }
    ::chmod(copyPath.c_str(), 0600);
    Tax::EFDataManager copy;
    if (copy.Open(copyPath, Tax::OpenFlags::OpenReadWrite) != 1) {
        Efile::AddEFLogEntry("ERROR: Failed to open electronic return file from temp location.");
        copy.Close(true);
        ::unlink(copyPath.c_str());
        return 0;
    }
    // The stamps go into the copy here; the open return gets them once the
    // e-file has been sent.
    StoreEFileStamps(request.host, copy, *request.record, request.now ? request.now : std::time(nullptr));
    for (const char* key : Efile::kNavigationHistoryKeys)
        copy.DeleteData(key);
    copy.DeleteAttachmentsByPrefix("BINATTACH");
    copy.DeleteAttachmentsByPrefix("DOCATTACH");
    const Tax::QuorinProductInfo* product = request.host->GetProductInfo();
    // With a set A item selected, only return type 6 keeps these attachments; a missing product
    // counts as another type.
    if (request.record->HasSelectedInSetA() && !(product && product->getReturnType() == 6))
        copy.DeleteAttachmentsByPrefix("EFATTACH");

    struct Worksheet {
        const char* form;
        const char* const* fields;
        std::size_t count;
    };
    const Worksheet worksheets[] = {{Efile::PaymentCard::kWorksheet, Efile::PaymentCard::kAllFields,
                                     std::size(Efile::PaymentCard::kAllFields)},
                                    {"USWDEBITCARD", kDebitCardFields, std::size(kDebitCardFields)}};
    for (const Worksheet& sheet : worksheets) {
        std::vector<unsigned char> scrubbed;
        // Replaces the form data of copy 1, the same copy TakeScrubbedCopy read.
        if (TakeScrubbedCopy(*federal, sheet.form, sheet.fields, sheet.count, scrubbed))
            copy.SetData(ReturnDataKeys::FormData(federal->GetName(), sheet.form, 1), scrubbed);
    }
    const int saved = copy.Save();
    // Closed before the result is tested, so a failed save is closed too before its file is
    // deleted.
    copy.Close(true);
    if (saved != 1) {
        Efile::AddEFLogEntry("ERROR: Failed to create temporary efile.");
        ::unlink(copyPath.c_str());
        return 0;
    }
    path = copyPath;
    return 1;
}

}  // namespace Misc
