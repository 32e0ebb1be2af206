#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "modules/w2/DownloadedW2.h"
#include "modules/w2/W2Providers.h"

class IFormManager;
class RefundSnapshot;

// The client of the W-2 import service and its link to the W-2 form USDW2:
// checks the employer's EIN of one W-2 copy, keeps the provider list for
// the credential page, downloads the W-2 and writes it into the return.
// Every outcome is a check field on that copy, which the interview scripts
// read ("Text11"-"Text13" for the check, "Text21"-"Text23" for the
// download); it shows nothing itself. One is a member of the module host.
class W2ImportService {
public:
    // The failures of the last check or download; failed goes with each.
    struct Flags {
        bool failed = false;
        bool rejected = false;
        bool connectionError = false;
        bool copyLimitError = false;
        bool replyError = false;
        // The download was answered but brought no W-2.
        bool noW2Found = false;
    };

    W2ImportService() = default;
    W2ImportService(const W2ImportService&) = delete;
    W2ImportService& operator=(const W2ImportService&) = delete;

    // Starts over for a check of the W-2 copy copyNumber of the federal
    // module's forms; without forms the service is unset and Import does
    // nothing. refund, when given, records each imported W-2.
    void Init(IFormManager* federalForms, std::uint16_t copyNumber, RefundSnapshot* refund);
    void SetEin(std::string ein) { ein_ = std::move(ein); }
    bool IsReady() const { return forms_ != nullptr; }

    // The employer check: writes Text11-Text13; true when the service knows
    // the employer and a usable provider list came back.
    bool CheckEin();
    // The download the page's Import button starts: writes Text21-Text23
    // and, when it failed, counts the failure on USWEFWkSht2; after a
    // download that wrote its W-2s the credentials typed on the W-2
    // (Text1-Text5, W2ImportSSN, W2ImportPIN) are emptied.
    void Import();

    // The first provider's first channel; null when there is none.
    const W2Import::W2AuthInfo* GetAuthInfo() const;
    // The first provider's help; null when there is no provider.
    const W2Import::W2HelpInfo* GetHelpInfo() const;

    bool HasFailed() const;
    bool IsConnectionError() const { return flags_.connectionError; }
    const Flags& GetFlags() const { return flags_; }
    const std::vector<W2Import::W2Provider>& Providers() const { return providers_; }
    std::uint16_t CopyNumber() const { return copyNumber_; }

    // Reads a download's answer: a status code of the service sets the
    // flags and stops; otherwise the W-2 aggregates are appended to list.
    void ReadImportReply(std::string_view answer, std::vector<DownloadedW2>& list);
    // The W-2s need more USDW2 copies than the form allows beside those
    // there (every part counted as a new copy).
    bool ExceedsCopyLimit(const std::vector<DownloadedW2>& list) const;

private:
    void RequestProviders();
    void RequestImport();
    void WriteRecords(const std::vector<DownloadedW2>& list);
    void SetUsdw2Check(const char* field, int value);
    void CountFailedDownload();
    std::string Usdw2Text(const std::string& field) const;

    IFormManager* forms_ = nullptr;
    RefundSnapshot* refund_ = nullptr;
    std::uint16_t copyNumber_ = 0;
    std::string ein_;
    std::vector<W2Import::W2Provider> providers_;
    Flags flags_;
};

// The answer's service status: the codes that reject the download (2000 to
// 2005, 14601, 15000, 15500) are looked for first, then those of a failure
// on the service's side (14600, 15501, 15502).
// The answer carries the status "<CODE>" + code, the code a whole number:
// "<CODE>2000" is not "<CODE>20001".
bool HasW2StatusCode(std::string_view answer, std::string_view code);

enum class W2ReplyStatus { None, Rejected, ServiceFailed };
W2ReplyStatus FindW2ReplyStatus(std::string_view answer);
