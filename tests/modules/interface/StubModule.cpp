// A tiny calculation and print library built as a real shared object with
// hidden symbols, so the tests load it the way the host loads a module: by
// name, through the entry points of ModuleExports.h, across the library
// boundary. It holds no forms; every lookup answers "none".

#include <algorithm>
#include <atomic>
#include <cstring>
#include <strings.h>

#include "modules/interface/ModuleExports.h"

namespace {

// Counts the objects of both manager classes together: their constructors add one, their
// destructors take one away, and StubLiveObjects reads the result. One form manager plus one print
// manager gives 2, and releasing either gives 1. It is atomic so that objects made and released on
// different threads do not lose a count.
std::atomic<int> g_live{0};

// Must stay an array: GetResourceText takes the text length from sizeof, which on a pointer would
// measure the pointer instead.
const char kFeatures[] =
    R"({"disabledFeatures":[{"version":1,"final":false,"features":[{"feature":"K1EXPORT","stopFeature":true}]}]})";

// Copies as much of the text as fits, always terminates it, and returns the number of characters
// written without the terminator. "Federal" into a buffer of 4 leaves "Fed" and returns 3, so the
// result is the copied length and not the full length of the text.
std::int32_t CopyText(const char* text, char* buffer, std::uint32_t size)
{
    // This test has to come before size - 1 below: size is unsigned, so 0 - 1 would wrap to
    // 4294967295 and the whole text would be copied. The buffer stays untouched here, although the
    // answer 0 is the same as for an empty text.
    if (buffer == nullptr || size == 0)
        return 0;
    // One byte is kept back for the terminator, so a size of 1 gives n = 0 and an empty string.
    // The explicit template argument brings both operands to one type, which std::min needs.
    const std::size_t n = std::min<std::size_t>(std::strlen(text), size - 1);
    std::memcpy(buffer, text, n);
    buffer[n] = '\0';
    return static_cast<std::int32_t>(n);
}

// Overrides the whole interface so that it can be instantiated, yet keeps only the application
// pointer as state. Counts are 0, copy pointers are null and texts are empty, so these answers
// agree with each other: a caller that loops up to a count never gets as far as asking for an
// item.
class StubFormManager final : public IFormManager {
public:
    StubFormManager() { ++g_live; }
    ~StubFormManager() override { --g_live; }

    // Initialize and Activate answer 1 without checking or changing state, so the order and number
    // of calls make no difference.
    std::int32_t Initialize() override { return 1; }
    std::int32_t Activate() override { return 1; }
    // Stores the pointer only. The object still belongs to the caller, and Release does not delete
    // it.
    void SetAppObject(ITaxAppObject* app) override { app_ = app; }
    void SetFederalManager(IFormManager*) override {}
    void AttachState(IFormManager*) override {}
    void DetachState(IFormManager*) override {}
    void Reset() override {}
    void RecalculateAll() override {}
    void BeginBulkWrite() override {}
    void EndBulkWrite() override {}
    // Deleting here keeps new and delete inside the same library, since MakeFormManager allocated
    // the object. It may be called once per object, and the pointer is dead afterwards. An object
    // not made with new must not reach this call.
    void Release() override { delete this; }

    std::int32_t GetModuleName(char* b, std::uint32_t n) override { return CopyText("FEDERAL", b, n); }
    // The text has 14 characters, so a buffer of 15 is the smallest that takes it whole.
    std::int32_t GetModuleId(char* b, std::uint32_t n) override { return CopyText("12/01/2016 1.0", b, n); }
    std::int32_t GetModuleTitle(char* b, std::uint32_t n) override { return CopyText("Federal", b, n); }
    std::int32_t IsFederal() override { return 1; }
    std::int32_t IsStateModule() override { return 0; }

    std::int32_t GetFormCount() override { return 0; }
    // Answers 0 for every name, null included, because the name is never read.
    std::uint16_t GetFormId(const char*) override { return 0; }
    // Going through CopyText with an empty text matters: the caller's buffer becomes a terminated
    // empty string instead of keeping what was in it before. The other text lookups below rely on
    // the same effect.
    std::int32_t GetFormName(char* b, std::uint32_t n, std::uint16_t) override { return CopyText("", b, n); }
    std::int32_t GetFormTitle(char* b, std::uint32_t n, std::uint16_t) override { return CopyText("", b, n); }
    std::int32_t GetFormSubtitle(char* b, std::uint32_t n, std::uint16_t) override { return CopyText("", b, n); }
    std::int32_t GetFormAttribute(char* b, std::uint32_t n, std::uint16_t) override { return CopyText("", b, n); }
    std::int32_t GetFormAttribute2(char* b, std::uint32_t n, std::uint16_t) override { return CopyText("", b, n); }
    std::int32_t HasFormProperty(std::uint16_t, std::uint32_t) override { return 0; }
    std::int32_t GetPrintSequence(std::uint16_t, std::uint32_t) override { return 0; }
    std::int32_t GetFormInstructionTopic(char* b, std::uint32_t n, std::uint16_t) override
    {
        return CopyText("", b, n);
    }
    std::int32_t GetFormGuidanceTopic(char* b, std::uint32_t n, std::uint16_t) override
    {
        return CopyText("", b, n);
    }
    std::int32_t GetFieldInstructionTopic(char* b, std::uint32_t n, std::uint16_t, std::uint16_t) override
    {
        return CopyText("", b, n);
    }
    std::int32_t GetQnaEntry(char* b, std::uint32_t n, std::uint16_t) override { return CopyText("", b, n); }
    std::int32_t GetQnaReviewEntry(char* b, std::uint32_t n, std::uint16_t) override { return CopyText("", b, n); }

    std::int32_t GetFieldCount(std::uint16_t) override { return 0; }
    std::uint16_t GetFieldId(std::uint16_t, const char*, std::uint16_t) override { return 0; }
    std::int32_t GetFieldName(char* b, std::uint32_t n, std::uint16_t, std::uint16_t) override
    {
        return CopyText("", b, n);
    }
    std::int32_t GetFieldLabel(char* b, std::uint32_t n, std::uint16_t, std::uint16_t) override
    {
        return CopyText("", b, n);
    }
    std::int32_t GetFieldLinkCount(std::uint16_t, std::uint16_t) override { return 0; }
    std::int32_t GetFieldLink(std::uint16_t, std::uint16_t, std::int32_t, FieldLink& link) override
    {
        // The caller's struct is overwritten even though the answer is 0, so one reused between
        // calls shows no values from an earlier link.
        link = FieldLink{};
        return 0;
    }

    std::int32_t GetCopyCount(std::uint16_t) override { return 0; }
    std::int32_t GetMaxCopies(std::uint16_t) override { return 0; }
    ICalcForm* GetFormCopy(std::uint16_t, std::uint16_t) override { return nullptr; }
    ICalcForm* GetFormCopyAt(std::uint16_t, std::int32_t) override { return nullptr; }
    // Adding a copy yields null and changes nothing, so GetCopyCount still answers 0 afterwards.
    ICalcForm* AddFormCopy(std::uint16_t, std::int32_t, ICalcForm*) override { return nullptr; }
    std::int32_t DeleteFormCopy(ICalcForm*, std::int32_t) override { return 0; }
    std::int32_t IsModuleCopiedForm(std::uint16_t) override { return 0; }

    std::int32_t IsChildForm(std::uint16_t) override { return 0; }
    std::int32_t IsChildFormOf(std::uint16_t, std::uint16_t) override { return 0; }
    std::int32_t IsChildOfFederalForm(std::uint16_t, std::uint16_t) override { return 0; }
    std::int32_t IsLinkedOnlyForm(std::uint16_t) override { return 0; }
    std::int32_t NeedsParentForm(std::uint16_t) override { return 0; }
    std::int32_t NeedsFederalParentForm(std::uint16_t) override { return 0; }
    std::int32_t HasParentForms(std::uint16_t) override { return 0; }
    std::int32_t HasFederalParentForms(std::uint16_t) override { return 0; }
    std::int32_t GetMaxChildCopies(std::uint16_t, std::uint16_t) override { return 0; }
    std::int32_t GetMaxChildCopiesOfFederal(std::uint16_t, std::uint16_t) override { return 0; }
    std::int32_t GetChildCopiesOf(ICalcForm*, std::uint16_t) override { return 0; }
    ICalcForm* GetChildCopyOf(ICalcForm*, std::uint16_t, std::int32_t) override { return nullptr; }
    std::int32_t GetChildCopyCount(ICalcForm*) override { return 0; }
    ICalcForm* GetChildCopyAt(ICalcForm*, std::int32_t) override { return nullptr; }
    std::int32_t GetParentFormCount(std::uint16_t) override { return 0; }
    std::uint16_t GetParentFormAt(std::uint16_t, std::int32_t) override { return 0; }
    std::int32_t GetFederalSourceFormCount(std::uint16_t) override { return 0; }
    std::uint16_t GetFederalSourceFormAt(std::uint16_t, std::int32_t) override { return 0; }
    std::int32_t GetRecreatingFormCount(std::uint16_t) override { return 0; }
    std::uint16_t GetRecreatingFormAt(std::uint16_t, std::int32_t) override { return 0; }
    std::int32_t GetFederalRecreatingFormCount(std::uint16_t) override { return 0; }
    std::uint16_t GetFederalRecreatingFormAt(std::uint16_t, std::int32_t) override { return 0; }

    // The name is matched without regard to case, so "stubanswer" gives 42 as well. The null check
    // stands first because strcasecmp needs a real string; null and every other name give 0.
    std::int32_t GetNamedInt(const char* name) override
    {
        // The one named value, so the tests can see a call reach the library.
        return name != nullptr && strcasecmp(name, "StubAnswer") == 0 ? 42 : 0;
    }
    std::int64_t GetNamedAmount(const char*) override { return 0; }
    std::int32_t GetNamedDate(const char*) override { return 0; }
    ICalcField* GetNameValuePair(const char*) override { return nullptr; }
    ICalcField* GetNamedFieldAt(const char*, std::uint16_t) override { return nullptr; }
    std::int32_t GetCopyNamedInt(const char*, std::int32_t) override { return 0; }

    std::uint32_t GetModuleMapSize() override { return 0; }
    // Answers 1 with nothing written to the span, in keeping with a map size of 0. GetFormMap, by
    // contrast, answers 0.
    std::int32_t GetModuleMap(std::span<unsigned char>) override { return 1; }
    std::uint32_t GetFormMapSize(std::uint16_t) override { return 0; }
    std::int32_t GetFormMap(std::uint16_t, std::span<unsigned char>) override { return 0; }
    ICalcForm* ImportOldFormData(const char*, std::int32_t, std::span<const unsigned char>,
                                 std::span<const unsigned char>, std::span<const unsigned char>,
                                 std::span<const unsigned char>) override
    {
        return nullptr;
    }
    std::int32_t ImportFormData(const char*, std::int32_t, std::span<const unsigned char>,
                                std::span<const unsigned char>, std::span<const unsigned char>,
                                std::int32_t) override
    {
        return 0;
    }

    std::int32_t GetPrintListCount(std::int32_t) override { return 0; }
    std::int32_t GetPrintListItem(std::int32_t, std::int32_t, PrintListItem& item) override
    {
        // Cleared for the same reason as the link in GetFieldLink.
        item = PrintListItem{};
        return 0;
    }
    ICalcForm* GetReportCopy(std::uint16_t, ICalcForm*) override { return nullptr; }
    void FinishReport() override {}

private:
    ITaxAppObject* app_ = nullptr;
};

// The print side of the pair, counted in the same g_live. It remembers the form manager it is
// given and hands it back; the queue calls answer 0 and store nothing, so GetItemCount stays 0
// whatever was queued.
class StubPrintManager final : public IPrintManager {
public:
    StubPrintManager() { ++g_live; }
    ~StubPrintManager() override { --g_live; }

    std::int32_t Initialize() override { return 1; }
    // The form manager is borrowed: releasing the print manager leaves it alive, so each of the
    // two needs its own Release. Until this is called GetFormManager answers null, and after the
    // form manager is released the kept pointer must not be used.
    void SetFormManager(IFormManager* formManager) override { formManager_ = formManager; }
    void SetFederalFormManager(IFormManager*) override {}
    void SetFederalPrintManager(IPrintManager*) override {}
    void SetAppObject(ITaxAppObject* app) override { app_ = app; }
    IFormManager* GetFormManager() override { return formManager_; }
    void Release() override { delete this; }

    std::int32_t GetItemCount() override { return 0; }
    std::int32_t QueueReturn() override { return 0; }
    std::int32_t QueueReturnDetails() override { return 0; }
    std::int32_t HasPrintLayout(std::uint16_t) override { return 0; }
    std::int32_t QueueFormCopy(ICalcForm*) override { return 0; }
    std::int32_t QueueFormCopyWithoutLayout(ICalcForm*) override { return 0; }
    std::int32_t QueueFormCopyDetails(ICalcForm*) override { return 0; }
    std::int32_t QueuePage(const char*, std::uint32_t) override { return 0; }
    std::int32_t AddHtmlItem(const char*, const char*, std::uint32_t) override { return 0; }
    std::int32_t AddNamedPage(const char*) override { return 0; }
    std::int32_t RunPrintCommand(const char*, std::int32_t) override { return 0; }
    void ClearPrintItems() override {}
    void SetWatermark(const char*) override {}
    void SetMaskIdNumbers(std::int32_t) override {}
    std::uint32_t GetNamedListSize(const char*) override { return 0; }
    std::int32_t GetNamedList(const char*, std::span<char>) override { return 0; }
    std::uint32_t GetPictureSize(const char*) override { return 0; }
    std::int32_t GetPicture(const char*, std::span<unsigned char>) override { return 0; }

private:
    IFormManager* formManager_ = nullptr;
    ITaxAppObject* app_ = nullptr;
};

}  // namespace

extern "C" {

// Each call makes a new object, which the caller ends with Release. C linkage keeps the function's
// name plain, so it can be looked up by that name, and the caller sees the object only through its
// interface because the class is local to this source.
IFormManager* MakeFormManager() { return new StubFormManager; }

IPrintManager* MakePrintManager() { return new StubPrintManager; }

// Answers for exactly one pair of id and type. Any other pair gives a null pointer and a length of
// 0.
const char* GetResourceText(std::int32_t id, const char* type, std::size_t* length)
{
    // The null test guards strcmp, which compares with case, unlike the lookup in GetNamedInt.
    const bool known = id == CalcModule::DisabledFeaturesResourceId && type != nullptr &&
                       std::strcmp(type, CalcModule::DisabledFeaturesResourceType) == 0;
    // The length is optional, but when asked for it is written on a miss too, so the caller never
    // reads an old value. Subtracting 1 leaves out the terminator that sizeof counts.
    if (length != nullptr)
        *length = known ? sizeof kFeatures - 1 : 0;
    // Points into the library's own constant data: the caller must not free it, nor use it once
    // the library is unloaded.
    return known ? kFeatures : nullptr;
}

// Objects made by this library and not yet released.
TAX_MODULE_EXPORT int StubLiveObjects() { return g_live.load(); }

// Not marked for export: the loader must not find it.
int StubHiddenHelper() { return 1; }
}
