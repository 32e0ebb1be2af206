#pragma once

#include <string_view>

#include "interview/qrml/TagParser.h"

namespace Quorin {

// The e-file transaction tags: two loops over the modules of the e-file
// submission and three facts about the loop's current module. The base owns
// the tag table and the lookup; a derived class implements the handlers and
// writes their output (only while live). Each handler answers whether it
// took the tag; a loop's end tag may move the shared cursor back to the
// start of the loop body, which the driver then scans again.
class TransactionProcessor {
public:
    using Handler = bool (TransactionProcessor::*)();
    struct TagEntry {
        std::string_view tag;
        Handler handler;
    };

    explicit TransactionProcessor(const char** cursor) : parser(cursor) {}
    virtual ~TransactionProcessor() = default;
    TransactionProcessor(const TransactionProcessor&) = delete;
    TransactionProcessor& operator=(const TransactionProcessor&) = delete;

    // Called with the cursor on a '<': stores live and runs the handler of
    // the first table entry the text begins with (case ignored, no check of
    // the character that follows). False, cursor unchanged, without a match.
    bool ProcessTag(bool liveStretch);

    // The first entry whose tag text begins the text at position, or null.
    static const TagEntry* FindTagEntry(const char* position);

    virtual bool ForEachEfModule() = 0;
    virtual bool EndForEachEfModule() = 0;
    virtual bool ForEachEfError() = 0;
    virtual bool EndForEachEfError() = 0;
    virtual bool ModuleName() = 0;
    virtual bool ModuleErrorText() = 0;
    virtual bool ModuleEfStatusLink() = 0;

protected:
    TagParser parser;
    // Whether the driver stands in a live stretch at the tag being handled.
    bool live = false;
};

}  // namespace Quorin
