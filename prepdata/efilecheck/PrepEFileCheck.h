// The preparer's e-file identity check behind the e-file wizard: the
// identity gathered from the practice record and the open return's preparer
// fields, checked with the online practice, corrected entries written back
// into the return and, for a local practice, into its master data; a
// preparer the service does not know is added or updated online and asked
// about once more.
#pragma once

#include <functional>
#include <memory>
#include <string>

#include "prepdata/efilecheck/PrepLocalInfo.h"

class PrepApiClient;

namespace Tax {

class MasterDataMan;

// The open return's federal preparer fields, by name.
class IPreparerReturnFields {
public:
    virtual ~IPreparerReturnFields() = default;
    virtual std::string Get(const std::string& name) = 0;
    // Sets the field as entered by the user.
    virtual void Set(const std::string& name, const std::string& value) = 0;
    // Recalculates the return and marks it modified.
    virtual void Recalculate() = 0;
};

// What the check needs of the program besides the session.
struct PrepEFileCheckHost {
    IPreparerReturnFields* fields = nullptr;
    // The practice keeps its data online.
    std::function<bool()> isOnline;
    // The master data of the practice's current mode, read-write.
    std::function<std::unique_ptr<MasterDataMan>()> masterData;
    // The online master data over the session (the tests may give their own).
    std::function<std::unique_ptr<MasterDataMan>(PrepApiClient&)> onlineMasterData;
    // SETTINGS/ALLOWDUPLICATEPREPS.
    std::function<int()> allowDuplicatePreparers;
    // A message box with an OK button.
    std::function<void(const std::string&)> showMessage;
};

class PrepEFileCheck {
public:
    // The names of the return's preparer fields.
    static constexpr const char* kFirstNameField = "PrepFName";
    static constexpr const char* kMiddleNameField = "PrepMName";
    static constexpr const char* kLastNameField = "PrepLName";
    static constexpr const char* kEfinField = "EFIN";
    static constexpr const char* kPtinField = "PrepPTIN";
    static constexpr const char* kSsnField = "PrepSSN";
    static constexpr const char* kVendorControlField = "VendorControlNum";

    PrepEFileCheck(PrepEFileCheckHost host, PrepApiClient& client);

    void getLocalData(PrepLocalInfoRequest& request);
    // 0 success, 1 failed, 2 failed with nothing more to try.
    int getEFData(const PrepLocalInfoRequest& request, PrepLocalInfo& reply, bool fixAndRetry, bool showMessages);
    bool fetchEFData();
    int onPrepInfo_Action(bool fixAndRetry);
    bool savePreparer(MasterDataMan& store, const PrepLocalInfoRequest& request);
    bool savePracticeID(MasterDataMan& store, const std::string& practiceId);

    PrepLocalInfoRequest& request() { return m_request; }
    const PrepLocalInfo& reply() const { return m_reply; }
    bool fetched() const { return m_fetched; }

private:
    void message(const std::string& text) const;

    PrepEFileCheckHost m_host;
    PrepApiClient& m_client;
    PrepLocalInfoRequest m_request;
    bool m_fetched = false;
    PrepLocalInfo m_reply;
};

// Blanks, tabs, CR and LF trimmed from both ends.
std::string TrimPreparerText(const std::string& text);

}  // namespace Tax
