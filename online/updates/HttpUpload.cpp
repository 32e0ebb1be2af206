/*
 * Sends an HTTP PUT, with or without a body, on a libcurl handle driven by a polling loop that the
 * caller can stop. Probe and Put differ in the PutSource they hand to Run, which builds the
 * address, sets the options, performs the transfer and returns the status. During the transfer
 * libcurl calls ReadBlock on the same thread; it takes bytes from the stream and counts them in
 * PutSource, where Put's keep-going check reads the count.
 */
#include "online/updates/HttpUpload.h"

#include "platform/net/CurlLibrary.h"

#include <algorithm>

#include "foundation/log/ILogger.h"
#include "platform/net/DialGuard.h"
#include "platform/net/InternetSession.h"

namespace Updates {

namespace {

constexpr std::size_t kBlockSize = 1024;
constexpr int kPollMs = 50;

// Shared by ReadBlock and the polling check. It lives on the stack of Probe or Put, which outlasts
// the transfer; a null stream means no body.
struct PutSource {
    std::istream* in = nullptr;
    std::uint64_t sent = 0;
    bool started = false;
    const std::function<bool(std::uint64_t)>* step = nullptr;
};

// Returns the bytes placed in the buffer, 0 to end the body, or the abort code to make libcurl
// drop the transfer.
std::size_t ReadBlock(char* buffer, std::size_t size, std::size_t count, void* user)
{
    auto* source = static_cast<PutSource*>(user);
    if (source->in == nullptr) return 0;
    const auto step = [source](std::uint64_t sent) {
        // A null pointer or an empty function counts as permission to go on.
        return source->step == nullptr || !*source->step || (*source->step)(sent);
    };
    if (!source->started) {
        source->started = true;
        if (!step(0)) return CURL_READFUNC_ABORT;
    }
    // Capped at 1024 even when libcurl offers more room, to keep progress fine-grained: a
    // 2500-byte file reports 1024, 2048 and 2500.
    const std::size_t wanted = std::min(kBlockSize, size * count);
    source->in->read(buffer, static_cast<std::streamsize>(wanted));
    // A short last block sets the stream's fail state although bytes arrived, so the count
    // decides, not the state.
    const auto got = static_cast<std::size_t>(source->in->gcount());
    if (got == 0) return 0;
    source->sent += got;
    // A stop asked for while this block was read: it is not sent.
    if (!step(source->sent)) return CURL_READFUNC_ABORT;
    return got;
}

// Claims the whole reply body as handled; a smaller number would make libcurl fail the transfer
// with a write error.
std::size_t Discard(char*, std::size_t size, std::size_t count, void*)
{
    return size * count;
}

void SetTargetOptions(CURL* curl, const UploadTarget& target, const std::string& url, const std::string& ca)
{
    platform::Curl()->easy_setopt(curl, CURLOPT_URL, url.c_str());
    platform::Curl()->easy_setopt(curl, CURLOPT_UPLOAD, 1L);
    platform::Curl()->easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
    platform::Curl()->easy_setopt(curl, CURLOPT_USERAGENT, "HttpUploadFile");
    platform::Curl()->easy_setopt(curl, CURLOPT_CONNECTTIMEOUT_MS, 20000L);
    // With a deadline of 0 or less the option stays unset, and libcurl then sets no overall limit.
    if (target.deadlineMs > 0) platform::Curl()->easy_setopt(curl, CURLOPT_TIMEOUT_MS, target.deadlineMs);
    platform::Curl()->easy_setopt(curl, CURLOPT_SSL_VERIFYPEER, 1L);
    platform::Curl()->easy_setopt(curl, CURLOPT_SSL_VERIFYHOST, 2L);
    if (!ca.empty()) platform::Curl()->easy_setopt(curl, CURLOPT_CAINFO, ca.c_str());
    platform::Curl()->easy_setopt(curl, CURLOPT_PROTOCOLS_STR, target.secure ? "https" : "http");
    if (!target.user.empty()) {
        platform::Curl()->easy_setopt(curl, CURLOPT_USERNAME, target.user.c_str());
        platform::Curl()->easy_setopt(curl, CURLOPT_PASSWORD, target.password.c_str());
    }
    platform::Curl()->easy_setopt(curl, CURLOPT_WRITEFUNCTION, &Discard);
}

// Runs the transfer on the calling thread, waking at least every
// kPollMs to ask the caller whether to go on (libcurl alone would wait up
// to a second between its calls while the server sends nothing).
CURLcode Perform(CURL* curl, const std::function<bool()>& keepGoing)
{
    CURLM* multi = platform::Curl()->multi_init();
    if (multi == nullptr) return CURLE_OUT_OF_MEMORY;
    platform::Curl()->multi_add_handle(multi, curl);
    CURLcode code = CURLE_OK;
    // Starts at 1 so that the transfer is driven at least once before the count of running handles
    // is known.
    for (int running = 1; running > 0;) {
        if (platform::Curl()->multi_perform(multi, &running) != CURLM_OK) {
            code = CURLE_SEND_ERROR;
            break;
        }
        if (running == 0) break;
        if (keepGoing && !keepGoing()) {
            code = CURLE_ABORTED_BY_CALLBACK;
            break;
        }
        platform::Curl()->multi_poll(multi, nullptr, 0, kPollMs, nullptr);
    }
    int left = 0;
    // The transfer's own result comes only through this message queue, not from multi_perform. A
    // code already set by a stop or an error is kept.
    while (CURLMsg* message = platform::Curl()->multi_info_read(multi, &left))
        if (message->msg == CURLMSG_DONE && code == CURLE_OK) code = message->data.result;
    // Detached before the multi handle is freed; the easy handle itself stays valid because Run
    // still reads the status from it.
    platform::Curl()->multi_remove_handle(multi, curl);
    platform::Curl()->multi_cleanup(multi);
    return code;
}

class CurlUpload : public IUploadTransport {
public:
    int Probe(const UploadTarget& target, const std::function<bool()>& keepGoing) override
    {
        PutSource nothing;
        return Run(target, nothing, 0, keepGoing);
    }
    int Put(const UploadTarget& target, std::istream& in, std::uint64_t total,
            const std::function<bool(std::uint64_t)>& step) override
    {
        PutSource source{&in, 0, false, &step};
        // While connecting, the count is still 0, so step can see 0 several times, and later the
        // same count repeatedly.
        return Run(target, source, total, [&source, &step] { return !step || step(source.sent); });
    }

private:
    static int Run(const UploadTarget& target, PutSource& source, std::uint64_t total,
                   const std::function<bool()>& keepGoing)
    {
        const std::uint16_t port = target.port != 0 ? target.port : (target.secure ? 443 : 80);
        // The dial check needs the real port, so a port of 0 is resolved first.
        if (!platform::MayDial(target.server, port) || platform::Curl() == nullptr) return 0;
        CURL* curl = platform::Curl()->easy_init();
        if (curl == nullptr) return 0;
        const std::string url = std::string(target.secure ? "https://" : "http://") + target.server + ":" +
                                std::to_string(port) + platform::RequestTarget(target.object);
        SetTargetOptions(curl, target, url, platform::TrustedCaFile());
        curl_slist* headers = nullptr;
        // The empty value removes libcurl's own Expect header, which could otherwise hold back the
        // body while waiting for a 100 reply.
        headers = platform::Curl()->slist_append(headers, "Expect:");
        if (source.in != nullptr) headers = platform::Curl()->slist_append(headers, "Content-Type: application/octet-stream");
        // libcurl keeps the pointer without copying the list, so the list is freed only after
        // Perform.
        platform::Curl()->easy_setopt(curl, CURLOPT_HTTPHEADER, headers);
        platform::Curl()->easy_setopt(curl, CURLOPT_READFUNCTION, &ReadBlock);
        platform::Curl()->easy_setopt(curl, CURLOPT_READDATA, &source);
        platform::Curl()->easy_setopt(curl, CURLOPT_INFILESIZE_LARGE, static_cast<curl_off_t>(source.in != nullptr ? total : 0));

        const CURLcode code = Perform(curl, keepGoing);
        long status = 0;
        // A completed exchange returns its status whatever it is, 404 included. A stop by the
        // caller is not logged as a failure.
        if (code == CURLE_OK) platform::Curl()->easy_getinfo(curl, CURLINFO_RESPONSE_CODE, &status);
        else if (code != CURLE_ABORTED_BY_CALLBACK)
            Tax::Log(2, (std::string("Updates::HttpUpload the upload failed: ") + platform::Curl()->easy_strerror(code)).c_str());
        platform::Curl()->slist_free_all(headers);
        platform::Curl()->easy_cleanup(curl);
        return static_cast<int>(status);
    }
};

}  // namespace

std::unique_ptr<IUploadTransport> MakeUploadTransport()
{
    return std::make_unique<CurlUpload>();
}

}  // namespace Updates
