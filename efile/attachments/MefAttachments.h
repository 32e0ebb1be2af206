// PDF documents that travel with an electronic return: which documents the
// calculation modules require or accept, the documents kept in the return
// file under "EFATTACH_" keys, and the modules' list of what is attached.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "efile/record/TransactionManager.h"

class CTaxModuleManager;

namespace Tax {
class DesktopDataManager;
}

namespace MefAttachments {

enum ErrorCode : int {
    Success = 0,
    GeneralError = 1,
    NotPdf = 2,
    TooLarge = 3,
    OpenFailed = 4,
    AlreadyOpen = 5,
    DeleteFailed = 6,
};

// The text shown for a code; empty for 0 and unknown codes.
std::string ErrorText(int code);

// Which modules are listed: the items of the submission record (0) or the
// active calculation modules (1).
enum class ModuleSource : int { SubmissionItems = 0, ActiveModules = 1 };

struct ModuleEntry {
    std::string module;
    std::string specialIndex;
};

struct IrsType {
    std::string irsName;
    std::string irsDescription;
    std::string instructions;
};

struct AttachmentDefinition {
    std::string module;
    std::string specialIndex;
    std::string storageId;
    std::string definition;
    std::int32_t attachedTypeIndex = -1;
    std::vector<IrsType> types;
    // 1 required, 2 optional, 3 orphan.
    std::int32_t category = 0;
    std::string orphanName;
    std::int32_t orphanHoldCategory = 0;
};

// The record kept in the return under an attachment's key: four texts in
// fixed fields, each ended by a zero byte.
struct AttachmentDescriptor {
    static constexpr std::size_t kSize = 1348;
    static constexpr std::size_t kModuleWidth = 32;
    static constexpr std::size_t kSpecialIndexWidth = 32;
    static constexpr std::size_t kDefinitionWidth = 1024;
    static constexpr std::size_t kIrsNameWidth = 260;

    std::string module;
    std::string specialIndex;
    std::string definition;
    std::string irsName;

    // False when a text does not fit its field with its zero byte.
    bool Fits() const;
    // kSize bytes; only valid when Fits().
    std::vector<unsigned char> Encode() const;
    // False unless exactly kSize bytes.
    static bool Decode(const std::vector<unsigned char>& bytes, AttachmentDescriptor& out);
};

inline constexpr std::size_t kMaxAttachmentBytes = 2097152;
inline constexpr const char* kStoragePrefix = "EFATTACH_";

// What may be kept as an attachment: smaller than kMaxAttachmentBytes and
// beginning with "%PDF" (exact case). Success, TooLarge or NotPdf.
int CheckPdfBytes(const std::vector<unsigned char>& bytes);

// The attachment manager of the open return: built for one use (a dialog, a
// condition, a button) and destroyed after it; the destructor brings every
// module's "CurrentAttachments" back in line with the stored documents.
class MefDesktopAttachmentsMgr {
public:
    // save: what File Save does (the return is written at once after an add
    // or a removal); may be empty. record: the submission record, whose items
    // selected for filing are listed for ModuleSource::SubmissionItems (none
    // without a record).
    MefDesktopAttachmentsMgr(CTaxModuleManager* host, Tax::DesktopDataManager* store, ModuleSource source,
                             const Quorin::TransactionManager* record, std::function<void()> save = {});
    ~MefDesktopAttachmentsMgr();
    MefDesktopAttachmentsMgr(const MefDesktopAttachmentsMgr&) = delete;
    MefDesktopAttachmentsMgr& operator=(const MefDesktopAttachmentsMgr&) = delete;

    bool HasDefinitionsOfKind(int kind) const;
    bool HasOrphanedAttachments() const;
    bool IsRequiredAttachmentMissing() const;
    bool HasAttachedAttachments();

    // The page road passes replace false (a second document of the same IRS
    // name gets "_0", "_1"...); the interview button replaces.
    int AddFromFile(const std::string& module, const std::string& definition, const std::string& specialIndex,
                    const std::string& irsName, const std::string& path, std::string& key, bool replace);
    int AddFromBytes(const std::string& module, const std::string& definition, const std::string& specialIndex,
                     const std::string& irsName, const std::vector<unsigned char>& bytes, std::string& key,
                     bool replace);
    int RemoveAttachment(const std::string& module, const std::string& storageId, const std::string& irsName);
    // Writes the stored document into folder under the key's name after its
    // first "_", lower-cased; 0 with the path, 5 when it cannot be written,
    // 0 and no path when the document cannot be read.
    int ViewAttachment(const std::string& storageId, const std::string& folder, std::string& writtenPath);
    std::string MakeStorageKey(const std::string& module, const std::string& specialIndex,
                               const std::string& irsName, bool replace) const;

    const std::vector<ModuleEntry>& Modules() const { return modules; }
    const std::map<std::string, AttachmentDefinition>& Definitions() const { return definitions; }

    // The interview conditions on attachments: the condition text as written,
    // only its prefix read. False for any other text.
    static bool EvaluateCondition(const std::string& condition, CTaxModuleManager* host,
                                  Tax::DesktopDataManager* store, const Quorin::TransactionManager* record);

private:
    void BuildModuleList(ModuleSource source, const Quorin::TransactionManager* record);
    bool BuildDefinitions();
    void ParseDefinitionList(const std::string& text, const ModuleEntry& entry, int kind);
    void LoadStoredAttachments();
    bool IsModuleListed(const std::string& module, const std::string& specialIndex) const;
    bool ReadDescriptor(const std::string& key, AttachmentDescriptor& descriptor) const;
    std::vector<std::string> AttachmentKeys() const;
    void RecordCurrentAttachment(const std::string& module, const std::string& irsName, bool add);
    void SyncCurrentAttachments();
    void AfterChange(const std::string& module, const std::string& irsName, bool add);
    void ReleaseArea();

    CTaxModuleManager* host_;
    Tax::DesktopDataManager* store_;
    std::function<void()> save_;
    std::vector<ModuleEntry> modules;
    std::map<std::string, AttachmentDefinition> definitions;
    std::vector<int> kindsFound;
};

}  // namespace MefAttachments
