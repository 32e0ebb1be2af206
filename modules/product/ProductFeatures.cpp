#include "modules/product/ProductFeatures.h"

#include <json/json.h>

#include <memory>

#include "foundation/log/ILogger.h"
#include "foundation/strings/StrHelpers.h"

namespace Tax {

bool ProductFeatures::Load(const std::string& jsonText)
{
    editions_.clear();
    if (jsonText.size() > kMaxBytes) {
        Tax::Log(2, "TaxFeatures.txt is too large; no product features loaded.");
        return false;
    }
    Json::Value root;
    Json::CharReaderBuilder builder;
    std::string errors;
    const std::unique_ptr<Json::CharReader> reader(builder.newCharReader());
    if (!reader->parse(jsonText.data(), jsonText.data() + jsonText.size(), &root, &errors) || !root.isObject() ||
        !root["editions"].isArray()) {
        Tax::Log(2, ("TaxFeatures.txt is not a product feature model: " + errors).c_str());
        return false;
    }
    for (const Json::Value& entry : root["editions"]) {
        if (!entry.isObject() || !entry["edition"].isInt() || !entry["features"].isArray())
            continue;
        std::set<std::string>& names = editions_[entry["edition"].asInt()];
        for (const Json::Value& name : entry["features"])
            if (name.isString())
                names.insert(AsciiUpper(name.asString()));
    }
    return true;
}

bool ProductFeatures::Lists(const std::string& feature, int edition) const
{
    const auto found = editions_.find(edition);
    return found != editions_.end() && found->second.count(AsciiUpper(feature)) != 0;
}

bool ProductFeatures::Knows(const std::string& feature) const
{
    const std::string name = AsciiUpper(feature);
    for (const auto& [edition, names] : editions_)
        if (names.count(name) != 0)
            return true;
    return false;
}

ProductFeatures& ProgramProductFeatures()
{
    static ProductFeatures model;
    return model;
}

}  // namespace Tax
