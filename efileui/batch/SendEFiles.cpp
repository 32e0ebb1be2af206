/*
 * Turns the send folder's e-files into list lines and sends or deletes the ticked ones. ListEFiles
 * gathers the names, and MakeLines adds to each the clients whose number matches the one
 * deciphered from the name. The line text then carries data as well: SubmitLines reads the return
 * type back out of it, which ties MakeLine's format to ReturnTypeOfLine. Sending tries the
 * transfer service first and the file-based upload second, and a sent file is removed from the
 * folder.
 */
#include "efileui/batch/SendEFiles.h"

#include <algorithm>
#include <filesystem>
#include <system_error>

#include "efile/transfer/EfileLog.h"
#include "foundation/crypto/CipherKeys.h"
#include "foundation/crypto/TextCipher.h"
#include "foundation/log/ILogger.h"
#include "foundation/misc/DesktopFiles.h"
#include "foundation/strings/StrHelpers.h"
#include "platform/core/Prompt.h"

namespace EfileBatch {

const char* const kSubmitQuestion = "Do you wish to submit the selected e-files?";
const char* const kSubmitComplete =
    "Submission complete. To check the electronic filing status of the e-file(s) submitted, please use "
    "Professional Reports.";
const char* const kDeleteQuestion =
    "Do you wish to delete the selected e-files?\n\nNOTE: If e-files are deleted, you must go through the "
    "electronic filing steps again to re-create them.";
const char* const kNothingToSubmit =
    "Unable to locate any e-files that are ready to submit.\n\nYou must first prepare client e-files for "
    "submission.";

namespace {

constexpr const char* kCaption = "Submit E-Files";

std::string WithoutDashes(const std::string& text)
{
    std::string out;
    for (char c : text)
        if (c != '-')
            out += c;
    return out;
}

// The slash is added only where it is missing: "send" and "send/" both give "send/a.efr" for
// "a.efr".
std::string InFolder(const std::string& folder, const std::string& name)
{
    return folder.empty() || folder.back() == '/' ? folder + name : folder + "/" + name;
}

std::string ReturnTypeText(int returnType)
{
    return Efile::TransferReturnTypeText(returnType);
}

}  // namespace

std::vector<std::string> ListEFiles(const std::string& folder)
{
    std::vector<std::string> names;
    std::error_code error;
    // The error_code forms do not throw on a file system error: a folder that cannot be opened
    // gives an empty result, and a failure midway ends the loop with the names found so far.
    std::filesystem::directory_iterator it(folder, error);
    for (; !error && it != std::filesystem::directory_iterator(); it.increment(error)) {
        const std::string name = it->path().filename().string();
        if (!MiscDesktop::IsPlainFileName(name) || !StrEndsWithNoCase(name, ".efr"))
            continue;
        std::error_code kind;
        if (!it->is_regular_file(kind))
            continue;
        // Tested before adding, so exactly 5000 e-files pass without a log entry and the next one
        // ends the scan. Directory order is unspecified, so the names kept need not be the
        // alphabetically first.
        if (names.size() == kMaxListedFiles) {
            Tax::Log(2, ("EfileBatch::ListEFiles: more than " + std::to_string(kMaxListedFiles) +
                         " e-files in the send folder; the rest are not listed")
                            .c_str());
            break;
        }
        names.push_back(name);
    }
    std::sort(names.begin(), names.end());
    return names;
}

std::string TaxpayerNumberOf(const std::string& fileName)
{
    const std::vector<std::string> fields = StrSplit(fileName, '_');
    // "A_0F3C_1.efr" offers "0F3C" for deciphering. In "A_0F3C.efr" the second field is
    // "0F3C.efr", which is not all hexadecimal, so the result is empty.
    if (fields.size() < 2 || fields[1].empty() || !StrAllHexDigits(fields[1]))
        return {};
    Tax::xstring plain;
    if (!Tax::DecryptHexText(Tax::CipherKeys::KeyA(), Tax::xstring(fields[1].c_str()), plain))
        return {};
    return plain.c_str();
}

BatchLine MakeLine(const std::string& fileName, const std::vector<Tax::ClientIdentity>& clients)
{
    BatchLine line{fileName, fileName};
    const std::string number = TaxpayerNumberOf(fileName);
    if (number.empty())
        return line;
    // The loop goes on after a match, so a number shared by two clients adds both. A client's
    // "12-3456789" matches "123456789". ReturnTypeOfLine searches for the parenthesis and return
    // type written here, so change the two together.
    for (const Tax::ClientIdentity& client : clients)
        if (StrEqualNoCase(number, WithoutDashes(client.taxpayerId)))
            line.text += " (" + ReturnTypeText(client.returnType) + " - " + client.displayName + ")";
    return line;
}

std::vector<BatchLine> MakeLines(const std::vector<std::string>& fileNames,
                                 const std::vector<Tax::ClientIdentity>& clients)
{
    std::vector<BatchLine> lines;
    lines.reserve(fileNames.size());
    for (const std::string& name : fileNames)
        lines.push_back(MakeLine(name, clients));
    return lines;
}

int ReturnTypeOfLine(const std::string& text)
{
    // "(1120S" before "(1120", which it begins with.
    static const std::pair<const char*, int> kOrder[] = {{"(1040", 1}, {"(990", 6},   {"(1041", 5},
                                                         {"(1065", 4}, {"(1120S", 2}, {"(1120", 3}};
    // The table's order decides, not the position in the text: a line with "(1041" followed by
    // "(1040" gives 1.
    for (const auto& [tag, type] : kOrder)
        if (text.find(tag) != std::string::npos)
            return type;
    return 0;
}

bool TransferEFile(const std::string& path, int returnType, Efile::IWaitIndicator* wait)
{
    Efile::EFTransferHeader header;
    std::vector<unsigned char> packet;
    if (Misc::BuildTransferPacket(header, packet, path, returnType) != 1)
        return false;
    std::string reply;
    // Both tests must hold, so a completed call with any other answer counts as not sent.
    return Misc::EFTransferFile(packet, reply, wait) == 1 && reply.find("Transfer Successful") != std::string::npos;
}

// The text holds the deciphered taxpayer number, so keep it out of the log. Nothing follows "ESN:
// " when the name carries no readable number.
std::string NotFoundMessage(const std::string& path, const std::string& fileName)
{
    return "Unable to submit " + path + ".\r\n Return was not found in the client manager (ESN: " +
           TaxpayerNumberOf(fileName) + ").\r\n Please add the return to the client manager and try again.";
}

namespace {

// Sends one e-file until it went or the user gives up; true when sent.
bool SendOne(const std::string& path, const std::string& fileName, const Misc::EFUploadSettings& settings,
             bool transferred, IBatchRoad& road)
{
    // An e-file the transfer service already took skips the upload and goes straight to the
    // logging and counting. Otherwise each Yes repeats the upload alone; the transfer service is
    // not tried again.
    bool sent = transferred;
    for (;;) {
        if (!sent)
            sent = road.Upload(path, settings.directory + "/" + fileName, settings);
        if (sent) {
            Efile::AddEFLogEntry("Successfully submitted efile in batch mode for file - " + fileName + ".");
            road.CountSent();
            std::error_code error;
            std::filesystem::remove(path, error);
            return true;
        }
        Efile::AddEFLogEntry("ERROR: Failed to submit efile in batch mode for file - " + fileName + ".");
        if (platform::MessageBox("Unable to submit " + fileName + ".\r\n\r\nWould you like to try submitting again?",
                                 kCaption, platform::MB_YESNO | platform::MB_ICONQUESTION) != platform::IDYES)
            return false;
    }
}

}  // namespace

int SubmitLines(const std::string& folder, const std::vector<BatchLine>& ticked, IBatchRoad& road)
{
    // Evaluated left to right: with nothing ticked no question appears, and the open return is
    // checked only after Yes.
    if (ticked.empty() ||
        platform::MessageBox(kSubmitQuestion, kCaption, platform::MB_YESNO | platform::MB_ICONQUESTION) !=
            platform::IDYES ||
        !road.HasFederalReturn())
        return 0;
    int sentCount = 0;
    for (const BatchLine& line : ticked) {
        // Only a plain name reaches a path inside the send folder.
        if (!MiscDesktop::IsPlainFileName(line.fileName))
            continue;
        const std::string path = InFolder(folder, line.fileName);
        const int returnType = ReturnTypeOfLine(line.text);
        if (returnType == 0) {
            platform::MessageBox(NotFoundMessage(path, line.fileName), kCaption,
                                 platform::MB_OK | platform::MB_ICONEXCLAMATION);
            continue;
        }
        // Asked anew for each line, so a service that goes offline midway leaves the later lines
        // to the upload.
        const bool transferred = !road.IsTransferServiceOffline() && road.Transfer(path, returnType);
        if (SendOne(path, line.fileName, Misc::GetEFUploadSettings(), transferred, road))
            ++sentCount;
    }
    if (sentCount > 0)
        platform::MessageBox(kSubmitComplete, kCaption, platform::MB_OK | platform::MB_ICONINFORMATION);
    return sentCount;
}

int DeleteLines(const std::string& folder, const std::vector<BatchLine>& ticked)
{
    if (ticked.empty() || platform::MessageBox(kDeleteQuestion, kCaption,
                                               platform::MB_YESNO | platform::MB_ICONQUESTION |
                                                   platform::MB_DEFBUTTON2) != platform::IDYES)
        return 0;
    int deleted = 0;
    for (const BatchLine& line : ticked) {
        if (!MiscDesktop::IsPlainFileName(line.fileName))
            continue;
        std::error_code error;
        // remove returns false without an error when the file is already gone, so only files
        // deleted here are counted.
        if (std::filesystem::remove(InFolder(folder, line.fileName), error))
            ++deleted;
    }
    return deleted;
}

}  // namespace EfileBatch
