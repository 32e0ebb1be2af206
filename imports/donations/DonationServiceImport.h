#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "online/http/RequestExchange.h"

class CTaxModuleManager;
class FormLocator;

namespace DonationExports {
struct Record;
}

// Brings the records a user keeps with the donation service into the open
// return: the noncash events and their items into the donations model
// (modules/donations), the cash gifts as imported line-item details of the
// cash-contributions line of Schedule A (and of the nonresident Schedule A
// on a nonresident return), then ticks the import mark on the Schedule A
// print worksheet.
//
// The four exports are fetched over HTTPS from service 31 with a bearer
// token, and read and checked whole before anything is written: a failed
// request or a damaged export changes nothing. The token travels only in its
// header and is never logged.
class DonationServiceImport {
public:
    // The answer of Import when a request or an export failed.
    static constexpr int kFailed = -1;
    // The count Import gives when the event limit stopped the import.
    static constexpr int kLimitCount = 9999;
    // Events a return takes from the service, those already there counted.
    static constexpr int kEventLimit = 45;

    struct Options {
        long receiveTimeoutMs = 60000;
        OnlineHttp::RequestLimits limits = {};
    };

    DonationServiceImport(CTaxModuleManager* host, const std::string& userAgent, long userId,
                          const std::string& accessToken, int overwrite, int instanceId);
    DonationServiceImport(CTaxModuleManager* host, const std::string& userAgent, long userId,
                          const std::string& accessToken, int overwrite, int instanceId, Options options);

    // 0 on success, with count the events and cash rows imported (kLimitCount
    // when the event limit stopped the events) and cashTotal the cash line's
    // new amount in cents; kFailed otherwise, with LastError saying why.
    int Import(int& count, std::int64_t& cashTotal);

    const std::string& LastError() const { return error; }
    // "Content-Type", "Accept", "User-Agent" and "Authorization" lines.
    const std::string& Headers() const { return headers; }
    // The export path of the user's data, ending in "/".
    const std::string& BasePath() const { return basePath; }

    // One line of the cash contributions' details.
    struct CashRow {
        bool imported = false;
        std::string date;
        std::string description;
        std::int64_t cents = 0;
    };

private:
    // The choice lists of the worksheet's donee state and foreign country.
    struct DoneeLists {
        std::vector<std::string> states;
        std::vector<std::string> countries;
    };

    bool Get(const char* what, const char* exportName, std::string& text);
    // True when the event limit stopped the import.
    bool ImportEventsAndItems(const std::vector<DonationExports::Record>& events,
                              const std::vector<DonationExports::Record>& items);
    DoneeLists ReadDoneeLists();
    static int FindListIndex(const std::vector<std::string>& entries, const std::string& text);
    // The cash line's rows after this import: the present ones (less the
    // imported ones when replacing), then one per gift, or the service's
    // total when no gift is listed. False, with the error, when they do not
    // fit the line.
    bool PrepareCash(const std::vector<DonationExports::Record>& gifts, std::int64_t serviceTotal,
                     std::vector<CashRow>& rows);
    void WriteCashLine(const FormLocator& copy, const std::vector<CashRow>& rows);

    CTaxModuleManager* host = nullptr;
    std::string headers;
    std::string basePath;
    int overwrite = 0;
    Options options;
    int importedEvents = 0;
    int importedCashRows = 0;
    std::int64_t cashTotal = 0;
    std::string error;
};
