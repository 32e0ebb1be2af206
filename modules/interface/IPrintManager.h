#pragma once

#include <cstdint>
#include <span>

class ICalcForm;
class IFormManager;
class ITaxAppObject;

// The print manager of one module, made by MakePrintManager (the federal print
// library, or a state's own calculation library) and ended with Release.
// Every Queue/Add/Run call queues print items, keeps them, and reports each one
// to the callback object (ITaxAppObject::AddPrintItem); each answers the number
// of items it queued (0 when it queued nothing). Callers count the reported
// items rather than trusting that answer.
class IPrintManager {
public:
    // --- life cycle and linking ---

    // Prepares the print manager after it was made; nonzero when usable.
    virtual std::int32_t Initialize() = 0;
    // The module's own form manager (not owned).
    virtual void SetFormManager(IFormManager* formManager) = 0;
    // For a state: the federal form manager (not owned).
    virtual void SetFederalFormManager(IFormManager* federal) = 0;
    // For a state: the federal print manager (not owned).
    virtual void SetFederalPrintManager(IPrintManager* federal) = 0;
    // The program's callback object; not owned, outlives the print manager.
    virtual void SetAppObject(ITaxAppObject* app) = 0;
    // The form manager set by SetFormManager, or null.
    virtual IFormManager* GetFormManager() = 0;
    // Ends the print manager and frees its items; the pointer is invalid afterwards.
    virtual void Release() = 0;

    // --- queueing ---

    // Number of items this manager has queued since the last ClearPrintItems.
    virtual std::int32_t GetItemCount() = 0;
    // Queues the module's whole return in the module's print order.
    virtual std::int32_t QueueReturn() = 0;
    // Queues the line-item detail pages of the whole return.
    virtual std::int32_t QueueReturnDetails() = 0;
    // Nonzero when the module prints the form itself.
    virtual std::int32_t HasPrintLayout(std::uint16_t formId) = 0;
    // Queues one copy.
    virtual std::int32_t QueueFormCopy(ICalcForm* copy) = 0;
    // Called instead of QueueFormCopy when HasPrintLayout is 0; may queue nothing.
    virtual std::int32_t QueueFormCopyWithoutLayout(ICalcForm* copy) = 0;
    // Queues the line-item detail pages of one copy.
    virtual std::int32_t QueueFormCopyDetails(ICalcForm* copy) = 0;
    // Queues an HTML page: a path relative to the module's help pages, or
    // "string:" followed by a whole HTML document; flags as
    // CalcModule::PrintItemFlag (Landscape).
    virtual std::int32_t QueuePage(const char* page, std::uint32_t flags) = 0;
    // Queues an HTML item from page text and item text; flags Landscape and
    // PageNumbers.
    virtual std::int32_t AddHtmlItem(const char* pageText, const char* itemText, std::uint32_t flags) = 0;
    // Queues the module's page of that name; a form name from a blank-forms
    // list queues that form without data.
    virtual std::int32_t AddNamedPage(const char* name) = 0;
    // Runs a named print packet of the module; argument
    // CalcModule::PrintCommandDefaultArgument, or a K-1 copy position for
    // "PrintSchK1Copies". 0 also for an unknown command.
    virtual std::int32_t RunPrintCommand(const char* command, std::int32_t argument) = 0;
    // Drops every item this manager queued (the items become invalid).
    virtual void ClearPrintItems() = 0;

    // --- settings of the queued pages ---

    // Watermark drawn on every page queued until cleared with null; a "|"
    // separates its two lines.
    virtual void SetWatermark(const char* text) = 0;
    // While on is nonzero, identification numbers print masked.
    virtual void SetMaskIdNumbers(std::int32_t on) = 0;

    // --- resources ---

    // Size in bytes of a named print list ("BLANKFORMS", "PREPBLANKFORMS"); 0
    // when unknown.
    virtual std::uint32_t GetNamedListSize(const char* listName) = 0;
    // Writes the list: NUL-terminated UTF-8 texts in (name, value) pairs, ended
    // by an empty text. Nonzero on success, 0 when the buffer is too small.
    virtual std::int32_t GetNamedList(const char* listName, std::span<char> buffer) = 0;
    // Size in bytes of a named picture (a placeable metafile); 0 when none.
    virtual std::uint32_t GetPictureSize(const char* name) = 0;
    // Copies the picture; nonzero when copied, 0 when unknown or the buffer is
    // too small.
    virtual std::int32_t GetPicture(const char* name, std::span<unsigned char> buffer) = 0;

protected:
    // Ended only through Release.
    virtual ~IPrintManager() = default;
};
