// The hosted import page's documents: one JSON text with lists of 1099-B,
// DIV, OID, INT, R and bank-account records. Reading never throws, whatever
// the members' types; a text that is not a JSON object is refused. Without a
// return nothing is written, so this exercises the parse and every reader.
#include <cstddef>
#include <cstdint>
#include <string>

#include "imports/ofxrecords/ImportDocuments.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string text(reinterpret_cast<const char*>(data), size);
    const Tax::ImportDocumentsResult result = Tax::ImportDocuments(nullptr, text);
    // Nothing can be added without a return, and a refusal always says why.
    if (result.copiesAdded != 0 || result.refused == result.error.empty())
        __builtin_trap();
    return 0;
}
