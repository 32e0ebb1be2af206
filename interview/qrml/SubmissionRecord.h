#pragma once

#include <cstdint>
#include <string>

class CTaxModuleManager;

namespace Quorin {

// One module of the open return's e-file submission (the federal return, a
// state return or an item filed with them), as the mark-up reads it.
class ISubmissionModule {
public:
    virtual ~ISubmissionModule() = default;
    virtual bool IsIncluded() const = 0;
    virtual bool IsFederal() const = 0;
    // The module's e-file status code.
    virtual int GetStatus() const = 0;
    virtual std::string GetErrorText() const = 0;
    // The module's name, with the return suffix (" Return") when asked.
    virtual std::string GetDisplayName(bool withSuffix) const = 0;
    // The program's own link element for the module's e-file status; empty
    // for a module not included.
    virtual std::string GetStatusLink() const = 0;
    // The e-file fee the module still owes, in cents (0: none or paid).
    virtual std::int64_t GetDueFee() const { return 0; }
    // The calculation module it files ("FEDERAL", "CA"); empty for items
    // that are no module's return.
    virtual std::string GetModuleName() const { return {}; }
};

// The submission record with its one module cursor, shared by every reader
// (the transaction loops and the keywords that walk the modules): reset puts
// it before the first module, NextModule moves it on.
class ISubmissionRecord {
public:
    virtual ~ISubmissionRecord() = default;
    virtual void ResetModuleIterator() = 0;
    // The next module of the kind (0: any); null past the last.
    virtual ISubmissionModule* NextModule(int kind) = 0;
    // The module at the cursor; null before the first and past the last.
    virtual ISubmissionModule* GetCurrentModule() = 0;
    // The modules by index from 0, without moving the cursor; null past the
    // last.
    virtual int GetModuleCount() { return 0; }
    virtual ISubmissionModule* GetModuleAt(int /*index*/) { return nullptr; }
};

// The program's submission record, installed by the e-file layer; null
// while none is. Not owned.
ISubmissionRecord* ProgramSubmission();
ISubmissionRecord* SetProgramSubmission(ISubmissionRecord* record);

// The record the mark-up reads for the return open in the host: the
// installed one, else the record the return itself keeps (ReturnSubmission);
// null without a host.
ISubmissionRecord* SubmissionRecordFor(CTaxModuleManager* host);

}  // namespace Quorin

namespace Quorin {

// The interview bookmarks stored in the return: entries "BM_1" to "BM_20"
// of the bookmark record's size (296 bytes); others are no bookmarks.
int StoredBookmarkCount(CTaxModuleManager* host);

}  // namespace Quorin
