// The product feature model (TaxFeatures.txt beside the program): which
// features each edition of the product includes, as JSON
// {"editions":[{"edition":3,"features":["BRIGHTPATH",...]},...]}.
#pragma once

#include <cstddef>
#include <map>
#include <set>
#include <string>

namespace Tax {

class ProductFeatures {
public:
    // The most text a model may have; a longer one is refused.
    static constexpr std::size_t kMaxBytes = 1 << 20;

    // Replaces the model with the one the text describes. A text that is not
    // such a model leaves the model empty, logs why and answers false;
    // entries that are not an edition number with a list of names are skipped.
    bool Load(const std::string& jsonText);
    void Clear() { editions_.clear(); }
    bool Empty() const { return editions_.empty(); }
    // The model lists the feature (any case) for the edition.
    bool Lists(const std::string& feature, int edition) const;
    // Some edition of the model lists the feature: the editions the model
    // leaves it out of do not offer it.
    bool Knows(const std::string& feature) const;
    // Business return types include every feature; otherwise the model decides.
    bool isFeatureInEdition(const std::string& feature, int edition, bool businessReturn) const
    {
        return businessReturn || Lists(feature, edition);
    }

private:
    std::map<int, std::set<std::string>> editions_;
};

// The program's model, read at start-up.
ProductFeatures& ProgramProductFeatures();

}  // namespace Tax
