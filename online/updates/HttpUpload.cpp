#include "online/updates/HttpUpload.h"

#include <curl/curl.h>

#include <algorithm>

#include "foundation/log/ILogger.h"
#include "platform/net/InternetSession.h"

namespace Updates {

namespace {

constexpr std::size_t kBlockSize = 1024;

struct PutSource {
    std::istream* in = nullptr;
    std::uint64_t sent = 0;
    bool started = false;
    const std::function<bool(std::uint64_t)>* step = nullptr;
};

std::size_t ReadBlock(char* buffer, std::size_t size, std::size_t count, void* user)
{
    auto* source = static_cast<PutSource*>(user);
    if (source->in == nullptr) return 0;
    const auto step = [source](std::uint64_t sent) {
        return source->step == nullptr || !*source->step || (*source->step)(sent);
    };
    if (!source->started) {
        source->started = true;
        if (!step(0)) return CURL_READFUNC_ABORT;
    }
    const std::size_t wanted = std::min(kBlockSize, size * count);
    source->in->read(buffer, static_cast<std::streamsize>(wanted));
    const auto got = static_cast<std::size_t>(source->in->gcount());
    if (got == 0) return 0;
    source->sent += got;
    // A stop asked for while this block was read: it is not sent.
    if (!step(source->sent)) return CURL_READFUNC_ABORT;
    return got;
}

std::size_t Discard(char*, std::size_t size, std::size_t count, void*)
{
    return size * count;
}

class CurlUpload : public IUploadTransport {
public:
    int Probe(const UploadTarget& target) override
    {
        PutSource nothing;
        return Run(target, nothing, 0);
    }
    int Put(const UploadTarget& target, std::istream& in, std::uint64_t total,
            const std::function<bool(std::uint64_t)>& step) override
    {
        PutSource source{&in, 0, false, &step};
        return Run(target, source, total);
    }

private:
    static int Run(const UploadTarget& target, PutSource& source, std::uint64_t total)
    {
        CURL* curl = curl_easy_init();
        if (curl == nullptr) return 0;
        const std::uint16_t port = target.port != 0 ? target.port : (target.secure ? 443 : 80);
        const std::string object = target.object.empty() || target.object.front() != '/' ? "/" + target.object
                                                                                          : target.object;
        const std::string url =
            std::string(target.secure ? "https://" : "http://") + target.server + ":" + std::to_string(port) + object;
        curl_easy_setopt(curl, CURLOPT_URL, url.c_str());
        curl_easy_setopt(curl, CURLOPT_UPLOAD, 1L);
        curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
        curl_easy_setopt(curl, CURLOPT_USERAGENT, "HttpUploadFile");
        curl_easy_setopt(curl, CURLOPT_CONNECTTIMEOUT_MS, 20000L);
        curl_easy_setopt(curl, CURLOPT_SSL_VERIFYPEER, 1L);
        curl_easy_setopt(curl, CURLOPT_SSL_VERIFYHOST, 2L);
        const std::string ca = platform::TrustedCaFile();
        if (!ca.empty()) curl_easy_setopt(curl, CURLOPT_CAINFO, ca.c_str());
        curl_easy_setopt(curl, CURLOPT_PROTOCOLS_STR, target.secure ? "https" : "http");
        if (!target.user.empty()) {
            curl_easy_setopt(curl, CURLOPT_USERNAME, target.user.c_str());
            curl_easy_setopt(curl, CURLOPT_PASSWORD, target.password.c_str());
        }
        curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, &Discard);
        curl_slist* headers = nullptr;
        headers = curl_slist_append(headers, "Expect:");
        if (source.in != nullptr) headers = curl_slist_append(headers, "Content-Type: application/octet-stream");
        curl_easy_setopt(curl, CURLOPT_HTTPHEADER, headers);
        curl_easy_setopt(curl, CURLOPT_READFUNCTION, &ReadBlock);
        curl_easy_setopt(curl, CURLOPT_READDATA, &source);
        curl_easy_setopt(curl, CURLOPT_INFILESIZE_LARGE, static_cast<curl_off_t>(source.in != nullptr ? total : 0));

        const CURLcode code = curl_easy_perform(curl);
        long status = 0;
        if (code == CURLE_OK) curl_easy_getinfo(curl, CURLINFO_RESPONSE_CODE, &status);
        else if (code != CURLE_ABORTED_BY_CALLBACK)
            Tax::Log(2, (std::string("Updates::HttpUpload the upload failed: ") + curl_easy_strerror(code)).c_str());
        curl_slist_free_all(headers);
        curl_easy_cleanup(curl);
        return static_cast<int>(status);
    }
};

}  // namespace

std::unique_ptr<IUploadTransport> MakeUploadTransport()
{
    return std::make_unique<CurlUpload>();
}

}  // namespace Updates
