/*
 * Collects the facts a crash report carries and, at a later start, offers the waiting reports for
 * sending. FactsOfThisRun names the files and values up front; their contents are read only when
 * SendReport builds the upload. OfferWaitingReports reads the reports of a folder, asks one
 * question for all of them, and sends them one after another until one fails. An empty string from
 * SendReport means success, and that decides whether a report's file is deleted or kept.
 */
#include "app/core/ProgramCrashReport.h"

#include <algorithm>
#include <cerrno>
#include <ctime>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "foundation/log/ProgramLogs.h"
#include "modules/moduleinfo/CIniModuleInfo.h"
#include "online/http/HttpClient.h"
#include "online/http/HttpRequest.h"
#include "online/http/ServerBuilder.h"
#include "online/http/ServerInfo.h"
#include "platform/core/Folders.h"
#include "platform/core/Prompt.h"

namespace ProgramCrashReport {

namespace {

// The last `limit` bytes of a regular file (no link followed); false when it
// cannot be read.
bool ReadTail(const std::string& path, std::size_t limit, std::string& bytes)
{
    // O_NOFOLLOW makes the open fail when the last part of the path is a symbolic link; the
    // S_ISREG test below then turns away folders, pipes and devices.
    const int fd = ::open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0) return false;
    struct stat info = {};
    bool ok = ::fstat(fd, &info) == 0 && S_ISREG(info.st_mode);
    if (ok) {
        const auto size = static_cast<std::size_t>(info.st_size);
        // With a limit of 100, a file of 250 bytes is read from offset 150, and one of 60 bytes
        // from 0. An empty file gives empty bytes and still counts as read.
        const std::size_t start = size > limit ? size - limit : 0;
        bytes.assign(std::min(size, limit), '\0');
        std::size_t got = 0;
        while (got < bytes.size()) {
            // pread may return fewer bytes than asked, so the loop goes on from what it has. An
            // interrupted call is tried again; end of file or another error ends the loop.
            const ssize_t n = ::pread(fd, bytes.data() + got, bytes.size() - got, static_cast<off_t>(start + got));
            if (n < 0 && errno == EINTR) continue;
            if (n <= 0) break;
            got += static_cast<std::size_t>(n);
        }
        // A file that shrank after fstat yields fewer bytes than planned, so the zero filling
        // behind them is cut off.
        bytes.resize(got);
    }
    ::close(fd);
    return ok;
}

// Gives "c.log" for "/a/b/c.log". Without a slash find_last_of returns npos, and npos + 1 wraps to
// 0, so the whole text is kept.
std::string FileName(const std::string& path) { return path.substr(path.find_last_of('/') + 1); }

// What the question lists: the facts and the files that would go.
std::string Contents(const std::vector<platform::CrashReport>& reports)
{
    // Descriptions are listed once: two reports that both name a master data log show it a single
    // time. Files that cannot be read now are not mentioned.
    std::vector<std::string> files;
    for (const platform::CrashReport& report : reports)
        for (const auto& [path, description] : report.facts.files)
            if (::access(path.c_str(), R_OK) == 0 &&
                std::find(files.begin(), files.end(), description) == files.end())
                files.push_back(description);
    std::string text = "\n\nThe report holds the program's version, the computer's name and where the program "
                       "stopped";
    if (!files.empty()) {
        text += ", with these files: ";
        for (std::size_t i = 0; i < files.size(); ++i) text += (i ? ", " : "") + files[i];
    }
    return text + ".";
}

}  // namespace

platform::CrashFacts FactsOfThisRun()
{
    platform::CrashFacts facts;
    facts.application = "Quorin";
    facts.version = ModuleInfo::GetModuleVersion("FED");
    ServerBuilder server(Service::ServerTaxFte);
    std::string path = server.getPath();
    // The address below puts in its own slash, so a leading one is dropped here: "/a/b" becomes
    // "a/b" and no double slash arises.
    if (!path.empty() && path.front() == '/') path.erase(0, 1);
    facts.uploadAddress = std::string(server.isSecure() ? "https://" : "http://") + server.getHost() + "/" + path;
    const std::string program = platform::ProgramDirectory();
    for (const char* type : {"990", "1040", "1041", "1065", "1120", "1120S"})
        facts.files.emplace_back(program + MakeModuleInfoFileName(type), std::string(type) + " INI");
    // One time serves all three logs, so their paths carry the same day even if midnight passes in
    // between.
    const std::time_t now = std::time(nullptr);
    for (const auto& [log, description] : {std::pair{"MasterData.log", "Master Data Log File"},
                                           std::pair{"LocalData.log", "Local Data Log File"},
                                           std::pair{"ClientData.log", "Client Data Log File"}})
        facts.files.emplace_back(Tax::GetDatedDataLogPath(log, now), description);
    facts.values.emplace_back("ComputerName", platform::ComputerName().substr(0, 256));
    return facts;
}

std::string SendReport(const platform::CrashReport& report)
{
    std::string text;
    if (!ReadTail(report.path, platform::kMaxCrashReportBytes, text)) return "the report cannot be read";
    std::vector<std::string> parts = {
        HttpRequest::makeFormField("application", report.facts.application),
        HttpRequest::makeFormField("version", report.facts.version),
        HttpRequest::makeFormFile("report", FileName(report.path), "text/plain", text)};
    // The report's own bytes count towards the upload limit, but the form fields and the multipart
    // framing do not.
    std::size_t total = text.size();
    int number = 0;
    for (const auto& [path, description] : report.facts.files) {
        std::string bytes;
        // A file that cannot be read or would pass the limit is skipped, and later smaller ones
        // may still fit. With a report of 10 KB and three files of 4 MiB taken, a fourth of 4 MiB
        // would pass 16 MiB and is left out, while one of 50 KB is added.
        if (!ReadTail(path, kMaxFileBytes, bytes) || total + bytes.size() > kMaxUploadBytes) continue;
        total += bytes.size();
        // The number rises only for files really attached, so the names run file1, file2 without
        // gaps, and the description field shares its file's number.
        const std::string name = "file" + std::to_string(++number);
        parts.push_back(HttpRequest::makeFormField(name + "description", description));
        parts.push_back(HttpRequest::makeFormFile(name, FileName(path), "application/octet-stream", bytes));
    }
    for (const auto& [name, value] : report.facts.values) parts.push_back(HttpRequest::makeFormField(name, value));

    // Always over TLS, whatever the service's own scheme.
    HttpClient client(ServerBuilder(Service::ServerTaxFte).secureAddress());
    HttpRequest request;
    request.method = "POST";
    request.setMultipartBody(parts);
    request.limits.maxBodyBytes = 64 * 1024;
    const HttpResponse response = client.send(request);
    const int status = response.getStatusCode();
    if (status >= 200 && status < 300) return {};
    // A status of 0 or less means no HTTP answer came, so the status text, if there is one, serves
    // as the reason.
    if (status <= 0) return response.getStatusText().empty() ? "the service cannot be reached" : response.getStatusText();
    return "the service answered " + std::to_string(status);
}

void OfferWaitingReports(const std::string& folder, const std::string& title)
{
    std::vector<platform::CrashReport> reports;
    for (const std::string& path : platform::FindCrashReports(folder)) {
        platform::CrashReport report;
        if (platform::ReadCrashReport(path, report))
            reports.push_back(std::move(report));
        else
            ::unlink(path.c_str());  // not ours to send
    }
    if (reports.empty()) return;
    const bool send = platform::MessageBox(kQuestion + Contents(reports), title,
                                           platform::MB_YESNO | platform::MB_ICONQUESTION) == platform::IDYES;
    std::string failure;
    for (const platform::CrashReport& report : reports) {
        // With three reports of which the second fails, the first is sent and removed, the second
        // is kept, and the third is neither tried nor removed.
        if (send && failure.empty()) failure = SendReport(report);
        // After a failure the rest stay as well: they go together next time.
        if (!send || failure.empty()) ::unlink(report.path.c_str());
    }
    if (!failure.empty())
        platform::MessageBox("The problem report could not be sent: " + failure +
                                 ".\n\nIt is kept and offered again the next time Quorin starts.",
                             title, platform::MB_OK | platform::MB_ICONEXCLAMATION);
}

}  // namespace ProgramCrashReport
