#pragma once

#include <string>

#include "foundation/strings/xarray.h"
#include "foundation/strings/xstring.h"

// The program-wide table of FAQ links by help-topic key, filled once at
// start-up from the JSON text "FAQDefaultLinks.txt" and read by the default
// help topics of the product information.
namespace FAQLinks {

struct LinkRecord {
    // Description, "|" and the FAQ id.
    Tax::xstring text;
    // Help-topic key such as "HELP1040_STEP1_TOPIC1".
    Tax::xstring key;
};

// Where the program's resource text comes from; the application sets it at
// start-up (the text of its resource "FAQDefaultLinks.txt"). Without one the
// text is empty.
using ResourceReader = std::string (*)();
void SetResourceReader(ResourceReader reader);

// Reads the resource text and loads it (loadFAQDefaultLinksText).
void loadFAQDefaultLinks();
// Inserts every "prepfinal" key of every link into the table, keeping the
// table sorted by key (equal keys in load order). Errors are logged; records
// inserted before an error stay.
void loadFAQDefaultLinksText(const std::string& jsonText);

// The text of the first record with exactly this key; empty when none.
Tax::xstring FindLinkText(const Tax::xstring& key);
// The whole table, in key order.
const Tax::xarray<LinkRecord>& GetLinks();
// Empties the table (tests; the program never reloads it).
void ClearLinks();

}  // namespace FAQLinks
