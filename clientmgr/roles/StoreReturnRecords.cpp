#include "clientmgr/roles/StoreReturnRecords.h"

#include <json/json.h>

#include <map>
#include <memory>

#include "clientmgr/records/UpdateClientInfo.h"
#include "foundation/log/ILogger.h"
#include "foundation/services/AppServices.h"
#include "modules/host/CTaxModuleManager.h"
#include "modules/product/QuorinProductInfo.h"
#include "practice/records/ClientRec.h"
#include "practice/services/OnlineSession.h"
#include "prepdata/clients/ClientRecordForms.h"
#include "prepdata/helpers/PreparerHelpers.h"
#include "prepdata/k1/K1Stores.h"
#include "imports/k1/K1Transfer.h"
#include "prepdata/logs/PracticeLogWriter.h"
#include "prepdata/master/MasterDataFactory.h"
#include "prepdata/online/PrepReturnData.h"
#include "practice/clients/ClientKeys.h"

namespace Tax {

namespace {

constexpr const char* kUpdateSource = "Update Client";

// The practice as the fill and the update ask it, over the stores.
class StorePractice final : public IClientUpdatePractice {
public:
    explicit StorePractice(IOpenReturn& openReturn) : openReturn_(openReturn) {}

    int FixReturnStatus(int id) override { return PrepHelpers::fixReturnStatus(id); }
    int FixPayStatus(int id) override { return PrepHelpers::fixPayStatus(id); }
    int PreparerKey(const std::string& name) override { return PrepHelpers::GetReturnPrepKey(name); }
    bool IsOnline() override { return AppServices().IsPrepOnline(); }
    int SessionPreparerId() override { return OnlineSession().GetSessionPreparerId(); }
    std::string UserIdentity() override { return AppServices().GetPrepUserName(); }
    void AddDesktopLog(const std::string& entry, const std::map<std::string, std::string>& info) override
    {
        if (!PrepHelpers::AddDesktopLog(entry, kUpdateSource, info))
            Log(2, ("UpdateClientInfo - the online log did not take: " + entry).c_str());
    }
    // The client return store keeps the list: a local practice in its master
    // data; an online one with the client's record (offline while the
    // client is checked out here, until its check-in).
    void TransferAttachments(const std::string& key) override
    {
        const std::unique_ptr<PrepReturnData> store = CreatePrepReturnData("TransferAttachments", false);
        if (store == nullptr || !store->setAttachmentCache(ClientListKey(key), openReturn_.AttachmentList()))
            Log(2, ("TransferAttachments - the attachment list of " + key + " was not stored").c_str());
    }

private:
    IOpenReturn& openReturn_;
};

}  // namespace

ClientRec FillOpenReturnRecord(IOpenReturn& openReturn)
{
    StorePractice practice(openReturn);
    ClientRec record;
    record.setFileName(openReturn.PathName());
    Tax::FillClientRecFromReturn(ReturnFieldsOf(openReturn.ModuleHost(), openReturn.PathName()), practice, record);
    return record;
}

bool StoreReturnRecords::UpdateClientInfo(const std::string& path, const std::string& previousPath, int saveContext)
{
    // Without a practice storage (before its set-up, or switched until the
    // next start) there is no list to keep a record in.
    if (!AppServices().IsPrepInitialized()) return true;
    StorePractice practice(openReturn_);
    const ReturnFieldsOf fields(openReturn_.ModuleHost(), openReturn_.PathName());
    // The document names the new path first; the update looks up by the old.
    return Tax::UpdateClientInfo(previousPath, path, saveContext, fields, practice);
}

bool StoreReturnRecords::ExportK1Data(const std::string& caller, const std::string& path)
{
    CTaxModuleManager* host = openReturn_.ModuleHost();
    const QuorinProductInfo* product = host != nullptr ? host->GetProductInfo() : nullptr;
    if (product == nullptr) return false;
    std::unique_ptr<K1DataMan> store = CreateK1DataMan(2, caller);
    if (store == nullptr) {
        Log(2, ("ExportK1Data - no K-1 store for " + path).c_str());
        return false;
    }
    K1Transfer transfer(std::move(store));
    if (transfer.ExportFile(host, product->getReturnType()) == 1) return true;
    Log(2, ("ExportK1Data - " + path + ": " + transfer.GetErrorText()).c_str());
    return false;
}

void StoreReturnRecords::AddActivityLogEntry(const std::string& entry)
{
    PrepLogs::AddActivityLogEntry(entry);
}

void StoreReturnRecords::AddDesktopLog(const std::string& entry, const std::string& source,
                                       const std::string& additionalInfo)
{
    // The object's members as texts; anything else is sent as it came.
    std::map<std::string, std::string> info;
    Json::Value object;
    Json::CharReaderBuilder builder;
    const std::unique_ptr<Json::CharReader> reader(builder.newCharReader());
    std::string errors;
    if (reader->parse(additionalInfo.data(), additionalInfo.data() + additionalInfo.size(), &object, &errors) &&
        object.isObject()) {
        Json::StreamWriterBuilder writer;
        writer["indentation"] = "";
        for (const std::string& name : object.getMemberNames())
            info[name] = object[name].isString() ? object[name].asString() : Json::writeString(writer, object[name]);
    } else if (!additionalInfo.empty()) {
        info["Info"] = additionalInfo;
    }
    PrepHelpers::AddDesktopLog(entry, source, info);
}

// The record a new client is created with: the return is being named now,
// so the stand-in name of an untitled return ("Untitled") is not the
// client's; the record's file name is the store's to give.
NewClientRecord StoreReturnRecords::FillClientRecFromReturn(const std::string&)
{
    StorePractice practice(openReturn_);
    const ReturnFieldsOf fields(openReturn_.ModuleHost(), std::string());
    ClientRec record;
    Tax::FillClientRecFromReturn(fields, practice, record);
    return NewClientRecordOf(record);
}

std::vector<std::string> StoreReturnRecords::ValidateClientRec(const NewClientRecord& record)
{
    return Tax::ValidateClientRec(ClientRecOf(record));
}

}  // namespace Tax
