#include "modules/product/FAQLinks.h"

#include <json/json.h>

#include <algorithm>
#include <exception>

#include "foundation/log/ILogger.h"

namespace FAQLinks {

namespace {

Tax::xarray<LinkRecord>& Table()
{
    static Tax::xarray<LinkRecord> table;
    return table;
}

ResourceReader& Reader()
{
    static ResourceReader reader = nullptr;
    return reader;
}

// After every record with an equal key, so equal keys keep load order.
void Insert(const LinkRecord& record)
{
    auto& table = Table();
    const auto at = std::upper_bound(table.begin(), table.end(), record.key,
                                     [](const Tax::xstring& key, const LinkRecord& r) { return key < r.key; });
    table.insert(at, record);
}

}  // namespace

void SetResourceReader(ResourceReader reader)
{
    Reader() = reader;
}

void loadFAQDefaultLinks()
{
    const std::string text = Reader() != nullptr ? Reader()() : std::string();
    loadFAQDefaultLinksText(text);
}

void loadFAQDefaultLinksText(const std::string& jsonText)
{
    Tax::xstring version;
    try {
        Json::Value root;
        Json::Reader reader;
        if (!reader.parse(jsonText, root, false)) {
            const std::string line = "JSON parse error in FAQDefaultLinks.txt: " + reader.getFormattedErrorMessages();
            Tax::Log(2, line.c_str());
            root = Json::Value();
        }
        // One working record for the whole load: a link without description
        // keeps the text of the one before it.
        LinkRecord working;
        for (const Json::Value& set : root["faqlinks"]) {
            version = set["version"].asString();
            for (const Json::Value& link : set["links"]) {
                Tax::xstring description = link["description"].asString();
                const Tax::xstring faqId = link["faqid"].asString();
                if (!description.empty()) {
                    description.Replace("#TAXYEAR#", "2016");
                    working.text = description + "|" + faqId;
                }
                const Json::Value& keys = link["prepfinal"];
                if (keys.isNull())
                    continue;
                for (const Json::Value& key : keys) {
                    working.key = key.asString();
                    Insert(working);
                }
            }
        }
        const std::string line = "FAQLinks::loadFAQDefaultLinks() - Successfully loaded version " + version +
                                 " of FAQDefaultLinks.txt";
        Tax::Log(1, line.c_str());
    } catch (const std::exception&) {
        const std::string line =
            "FAQLinks::loadFAQDefaultLinks() - Unable to load version " + version + " FAQDefaultLinks.txt.";
        Tax::Log(2, line.c_str());
    }
}

Tax::xstring FindLinkText(const Tax::xstring& key)
{
    const auto& table = Table();
    const auto at = std::lower_bound(table.begin(), table.end(), key,
                                     [](const LinkRecord& r, const Tax::xstring& k) { return r.key < k; });
    return at != table.end() && at->key == key ? at->text : Tax::xstring();
}

const Tax::xarray<LinkRecord>& GetLinks()
{
    return Table();
}

void ClearLinks()
{
    Table().clear();
}

}  // namespace FAQLinks
