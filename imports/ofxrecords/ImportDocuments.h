#pragma once

#include <cstddef>
#include <string>

class CTaxModuleManager;

namespace Tax {

// What one hand-back of the hosted import page brought into the return.
struct ImportDocumentsResult {
    // The text was not read (not JSON, too long or too deep); nothing was
    // written and error says why.
    bool refused = false;
    std::string error;
    // Copies added, all lists together.
    int copiesAdded = 0;
    // Records that found no room (the form is full or missing).
    int recordsSkipped = 0;
};

// The hosted page's text may not be longer than this.
inline constexpr std::size_t kMaxImportDocumentsBytes = 16u * 1024u * 1024u;

// Writes the documents of the hosted import page into the return: the lists
// "Tax1099BDocuments", "Tax1099DivDocuments", "Tax1099OidDocuments",
// "Tax1099IntDocuments", "Tax1099RDocuments" and "DirectDepositInfo", in that
// order, each list read and written completely before the next, every
// element a new copy. Then the federal named value "F1099DLIndicator" is
// set to "1" as a user entry and the return marked modified, also when
// every list was empty. An empty text writes nothing.
//
// A text that is not a JSON object is refused before anything is written,
// so an import never ends half done; a member or element of the wrong type
// reads as its default (logged).
ImportDocumentsResult ImportDocuments(CTaxModuleManager* host, const std::string& text);

}  // namespace Tax
