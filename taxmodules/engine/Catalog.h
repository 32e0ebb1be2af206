#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "modules/interface/PrintListItem.h"

// The normalised catalogue of one module: plain records, filled by
// Engine::CatalogJson from the readable JSON (taxmodules/engine/CatalogFormat.md).
// After a successful parse every id is set, ids run 1..n without gaps, and
// every name lookup the engine needs resolves.
namespace Engine {

// A typed value of the catalogue (default, min, max). kind follows the field:
// number for amounts (cents), integers, checks, options and dates (day
// numbers); real for decimals; text for the text kinds and lists.
struct CatalogValue {
    bool present = false;
    std::int64_t number = 0;
    double real = 0.0;
    std::string text;
};

struct CatalogListItem {
    std::string text;
    std::string value;
};

struct CatalogLink {
    std::string form;
    // CalcModule::FieldLinkKind or a plain maximum.
    std::int32_t kind = 0;
    std::uint16_t value = 0;
    bool linked = false;
    bool federal = false;
};

struct CatalogParent {
    std::string form;
    std::int32_t maxCopies = 0;
};

struct CatalogField {
    std::string name;
    // Id of row 0; rows take id .. id + rows - 1.
    std::uint16_t id = 0;
    std::uint16_t kind = 0;
    std::string label;
    std::uint32_t flags = 0;
    std::uint16_t rows = 1;
    std::int32_t group = 0;
    std::int32_t format = 0;
    std::int32_t length = 0;
    CatalogValue min;
    CatalogValue max;
    std::int32_t defaultYear = 0;
    CatalogValue defaultValue;
    std::vector<CatalogListItem> items;
    // A dynamic list whose items are the copies of a form: each copy's text
    // of `itemsField` (its copy number the item's value); empty: `items`.
    std::string itemsForm;
    std::string itemsField;
    std::vector<CatalogLink> links;
    std::string instructionTopic;
    bool detailsExempt = false;
};

struct CatalogForm {
    std::string name;
    std::uint16_t id = 0;
    std::string title;
    std::string subtitle;
    std::string attribute;
    std::string attribute2;
    std::string instructionTopic;
    std::string guidanceTopic;
    std::string qnaEntry;
    std::string qnaReviewEntry;
    std::uint32_t properties = 0;
    // Print set bit -> 1-based position.
    std::map<std::uint32_t, std::int32_t> printSequence;
    std::int32_t maxCopies = 1;
    bool moduleCopied = false;
    std::vector<CatalogParent> parents;
    std::vector<CatalogParent> federalParents;
    bool linkedOnly = false;
    bool needsParent = false;
    bool needsFederalParent = false;
    std::vector<std::string> federalSources;
    std::vector<std::string> recreatedBy;
    std::vector<std::string> federalRecreatedBy;
    std::string descriptionField;
    // The printed blocks the form carries beyond its own lines (catalogue
    // "printHeader" and "paidPreparer"): the return's name and number in its
    // header (fields HeaderName, HeaderNumber) and the paid preparer's area
    // (fields PaidPrep..., PaidFirm...), filled by the module's rules.
    bool printHeader = false;
    bool paidPreparer = false;
    // In id order.
    std::vector<CatalogField> fields;
    // Number of field ids (sum of rows).
    std::uint16_t fieldIdCount = 0;
};

struct CatalogNamed {
    std::string name;
    std::string form;
    std::string field;
    // Row selects the row of the first copy instead of the copy.
    bool byRow = false;
    // The copy is named by its copy number (a link field of one copy, such
    // as a payer's name the EIN book reads), always at `row`.
    bool byNumber = false;
    std::uint16_t row = 0;
};

struct Catalog {
    std::string module;
    std::string title;
    std::string version;
    bool isFederal = false;
    // In id order: forms[i].id == i + 1.
    std::vector<CatalogForm> forms;
    std::vector<CatalogNamed> named;
    std::map<std::int32_t, std::vector<PrintListItem>> printLists;
    std::vector<std::pair<std::string, std::vector<std::string>>> printCommands;
    std::vector<std::pair<std::string, std::vector<std::pair<std::string, std::string>>>> namedLists;
};

}  // namespace Engine
