// The store of the client returns themselves: it moves a client's return
// file and attachment list between the practice and this computer and runs
// the check-out and check-in of a return. A practice kept in folders has its
// returns at their paths and only marks the client record; an online
// practice keeps its returns on the service, fetched into the client data
// folder at check-out and sent back at check-in.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "practice/records/AttachmentRecords.h"

class PrepApiClient;

namespace Json {
class Value;
}

namespace Tax {

class ClientRec;

class PrepReturnData {
public:
    explicit PrepReturnData(bool showMessages) : m_showMessages(showMessages) {}
    virtual ~PrepReturnData() = default;

    // True when the return is checked out to this session's user.
    virtual bool checkOut(ClientRec& record, bool force) = 0;
    virtual bool checkIn(ClientRec& record, bool keepCheckedOut) = 0;
    // Removes the check-out mark; nothing is sent back.
    virtual bool cancelCheckOut(ClientRec& record) = 0;
    virtual bool getReturnData(const std::string& key, std::string& bytes) = 0;
    bool getReturnData(const ClientRec& record, std::string& bytes);
    virtual bool saveReturnData(const std::string& key, const std::string& bytes) = 0;
    bool saveReturnData(const ClientRec& record, const std::string& bytes);
    virtual bool setAttachmentCache(const std::string& key, const std::vector<ClientAttachmentRec>& list) = 0;
    virtual bool getAttachmentCache(const std::string& key, std::vector<ClientAttachmentRec>& list) = 0;
    virtual bool setClientCheckedOut(ClientRec& record) = 0;
    virtual bool setClientCheckedIn(ClientRec& record) = 0;

    bool showMessages() const { return m_showMessages; }

    // The texts of the error reports.
    static constexpr const char* kCaption = "Quorin 2016";
    static constexpr const char* kUploadFailed =
        "An error occurred uploading your data, most likely your attachments are too large.  The maximum size of "
        "attachments plus return is 20MB.";

protected:
    // "An error occurred while checking out <name>: <text>" when messages
    // are shown.
    void reportCheckOut(const std::string& name, const std::string& text) const;
    void reportCheckIn(const std::string& name, const std::string& text) const;

private:
    bool m_showMessages;
};

class PrepReturnDataLocal final : public PrepReturnData {
public:
    using PrepReturnData::getReturnData;
    using PrepReturnData::saveReturnData;
    using PrepReturnData::PrepReturnData;

    bool checkOut(ClientRec& record, bool force) override;
    bool checkIn(ClientRec& record, bool keepCheckedOut) override;
    bool cancelCheckOut(ClientRec& record) override;
    bool getReturnData(const std::string& key, std::string& bytes) override;
    bool saveReturnData(const std::string& key, const std::string& bytes) override;
    bool setAttachmentCache(const std::string& key, const std::vector<ClientAttachmentRec>& list) override;
    bool getAttachmentCache(const std::string& key, std::vector<ClientAttachmentRec>& list) override;
    bool setClientCheckedOut(ClientRec& record) override;
    bool setClientCheckedIn(ClientRec& record) override;
};

class PrepReturnDataRemote final : public PrepReturnData {
public:
    using PrepReturnData::getReturnData;
    using PrepReturnData::saveReturnData;
    // The session may be null (every operation then fails); it is not owned.
    PrepReturnDataRemote(PrepApiClient* session, std::string year, std::string callerName, bool showMessages);

    bool checkOut(ClientRec& record, bool force) override;
    bool checkIn(ClientRec& record, bool keepCheckedOut) override;
    bool cancelCheckOut(ClientRec& record) override;
    bool getReturnData(const std::string& key, std::string& bytes) override;
    bool saveReturnData(const std::string& key, const std::string& bytes) override;
    bool setAttachmentCache(const std::string& key, const std::vector<ClientAttachmentRec>& list) override;
    bool getAttachmentCache(const std::string& key, std::vector<ClientAttachmentRec>& list) override;
    bool setClientCheckedOut(ClientRec& record) override;
    bool setClientCheckedIn(ClientRec& record) override;

    // The steps of the protocols.
    bool downloadReturn(const ClientRec& record);
    bool uploadReturn(const ClientRec& record);
    bool checkOutClientInfo(ClientRec& record);
    bool checkInClientInfo(ClientRec& record, bool keepCheckedOut);

private:
    std::string caller(const char* operation) const;
    // The attachment list where the client's working copy keeps it: this
    // computer's offline file while the return is checked out here, else
    // the practice's master data.
    template <typename Work>
    bool withAttachmentStore(const std::string& key, const char* operation, Work&& work);
    bool mine(const ClientRec& record) const;

    PrepApiClient* m_session;
    std::string m_year;
    std::string m_callerName;
};

// The online store over the program's session when the practice is online
// at the moment of the call, else the local one.
std::unique_ptr<PrepReturnData> CreatePrepReturnData(const std::string& callerName, bool showMessages);

// The reply of "Client/GetClientReturn": the return in Base64 (empty when
// the member is missing or not a text).
struct ClientReturnReply {
    std::string DataFile;
};
Json::Value& operator>>(Json::Value& object, ClientReturnReply& reply);

// The bytes of a return as the service sends them (Base64); false when the
// text is not Base64.
bool DecodeReturnData(const std::string& dataFile, std::string& bytes);

// True when the bytes begin with a return file's header: a fetched return
// that does not is never written over the local copy.
bool LooksLikeReturnFile(const std::string& bytes);

}  // namespace Tax
