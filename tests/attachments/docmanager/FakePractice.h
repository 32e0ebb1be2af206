// A practice for the Document Manager's tests: clients with return files of
// the test's own, their stored attachment lists, check-outs and check-ins
// counted, the password answered and counted.
#pragma once

#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "attachments/docmanager/ClientReturns.h"

namespace DocManagerTest {

class FakePractice : public Attachments::IClientReturns {
public:
    struct Client {
        std::string text;
        bool checkedOutToMe = false;
        std::string returnTitle;
        std::string path;
        std::vector<Tax::ClientAttachmentRec> list;
        bool listReadable = true;
    };

    // Adds a client at the end of the list's order; its key is its path.
    Client& Add(const std::string& key, const std::string& text)
    {
        order.push_back(key);
        Client& client = clients[key];
        client.text = text;
        client.path = key;
        client.returnTitle = text + "'s Tax Return";
        return client;
    }

    bool IsOnline() override { return online; }
    std::vector<Attachments::ClientRow> ListClients() override
    {
        std::vector<Attachments::ClientRow> rows;
        for (const std::string& key : order)
            rows.push_back({key, clients.at(key).text});
        return rows;
    }
    std::optional<Attachments::ClientReturnInfo> FindClient(const std::string& key) override
    {
        const auto it = clients.find(key);
        if (it == clients.end())
            return std::nullopt;
        return Attachments::ClientReturnInfo{it->second.checkedOutToMe, it->second.returnTitle, it->second.path};
    }
    bool CheckOut(const std::string& key, bool revert) override
    {
        events.push_back((revert ? "revert " : "out ") + key);
        if (refuseCheckOut)
            return false;
        if (revert)
            reverted = true;
        return true;
    }
    bool CheckIn(const std::string& key) override
    {
        events.push_back("in " + key);
        return true;
    }
    bool GetAttachmentList(const std::string& key, std::vector<Tax::ClientAttachmentRec>& list) override
    {
        if (!heldMasterData.expired()) ++readsUnderHold;
        const auto it = clients.find(key);
        if (it == clients.end() || !it->second.listReadable)
            return false;
        list = it->second.list;
        return true;
    }
    std::shared_ptr<void> HoldMasterDataForReading() override
    {
        ++holds;
        auto held = std::make_shared<int>(0);
        heldMasterData = held;
        return held;
    }
    bool SetAttachmentList(const std::string& key, const std::vector<Tax::ClientAttachmentRec>& list) override
    {
        ++listWrites;
        clients[key].list = list;
        return true;
    }
    bool CheckPassword(const std::string&, const std::string& prompt, Tax::DesktopDataManager&) override
    {
        prompts.push_back(prompt);
        return passwordGiven;
    }
    bool HasRight(int right) override { return deniedRights.count(right) == 0; }
    CTaxModuleManager* Modules() override { return nullptr; }

    std::map<std::string, Client> clients;
    std::vector<std::string> order;
    bool online = false;
    bool refuseCheckOut = false;
    bool passwordGiven = true;
    bool reverted = false;
    std::set<int> deniedRights;
    // "out KEY", "revert KEY", "in KEY" in the order asked.
    std::vector<std::string> events;
    std::vector<std::string> prompts;
    int listWrites = 0;
    // The master data held for reading, and the list reads made under it.
    int holds = 0;
    int readsUnderHold = 0;
    std::weak_ptr<void> heldMasterData;
};

}  // namespace DocManagerTest
