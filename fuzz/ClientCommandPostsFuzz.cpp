// What the Checkout Manager's and the import selection's pages post: a form
// body read into its fields, then the posted keys and the chosen clients.
// Whatever the body says, only listed clients come out.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "clientmgr/commands/ClientImportSelect.h"
#include "clientmgr/commands/PrepCheckoutManager.h"
#include "html/browser/PostedForm.h"
#include "practice/records/ClientRec.h"

namespace {

Tax::ClientRec Client(const char* key, int checkOut)
{
    Tax::ClientRec client;
    client.setFileName(key);
    client.setLastName(key);
    client.setCheckOutStatus(checkOut);
    client.setReturnType(1);
    return client;
}

bool Listed(const std::vector<std::string>& keys, const std::string& key)
{
    return std::find(keys.begin(), keys.end(), key) != keys.end();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string_view body(reinterpret_cast<const char*>(data), size);
    std::map<std::string, std::string> posted;
    for (const auto& [name, value] : HtmlBrowser::ParsePostedForm(body)) posted.emplace(name.c_str(), value.c_str());

    const std::vector<Tax::ClientRec> clients = {Client("/c/a.qa6", 1), Client("/c/b.qa6", 0), Client("/c/c.qa6", 2)};
    const ClientMgr::PrepCheckoutManager manager = ClientMgr::PrepCheckoutManager::FromLocal(clients);
    for (const std::string& key : manager.PostedKeys(posted))
        if (!Listed(manager.FileNames(), key)) __builtin_trap();

    ClientMgr::ClientImportSelect select(clients);
    select.onPostForm(posted);
    const std::vector<std::string> all = {"/c/a.qa6", "/c/b.qa6", "/c/c.qa6"};
    for (const Tax::ClientRec& client : select.getSelectedClients())
        if (!Listed(all, client.getFileName())) __builtin_trap();
    return 0;
}
