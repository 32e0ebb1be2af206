#pragma once

#include <cstdint>
#include <span>

#include "modules/interface/FieldLink.h"
#include "modules/interface/ICalcField.h"
#include "modules/interface/PrintListItem.h"

class ICalcForm;
class ITaxAppObject;

// The form manager of one calculation module (the federal module or one
// state), made by the module library's MakeFormManager and ended with Release.
// It holds the module's forms (ids 1 to GetFormCount), their copies and
// fields, and the module-level named values.
//
// Text inputs are UTF-8, NUL-terminated; names compare without regard to case.
// Text outputs take (buffer, size): the text is cut to size - 1 bytes and
// always NUL-terminated when size > 0; the answer is the number of bytes
// written without the NUL, 0 for an unknown id (the buffer then holds "").
// Blobs are opaque bytes in the module's own layout. A form id, field id or
// copy that does not exist answers 0 or null; nothing here throws.
class IFormManager {
public:
    // --- life cycle and linking ---

    // Prepares the module after it was made; nonzero when usable.
    virtual std::int32_t Initialize() = 0;
    // Makes the module take part in a return; nonzero when usable.
    virtual std::int32_t Activate() = 0;
    // The program's callback object; not owned, outlives the module.
    virtual void SetAppObject(ITaxAppObject* app) = 0;
    // Ties a state module to the federal module's form manager (not owned).
    virtual void SetFederalManager(IFormManager* federal) = 0;
    // On the federal module: a state module joins the return.
    virtual void AttachState(IFormManager* state) = 0;
    // On the federal module: a state module leaves the return.
    virtual void DetachState(IFormManager* state) = 0;
    // Drops every copy and value: the module holds an empty return.
    virtual void Reset() = 0;
    // Recalculates every copy of the module.
    virtual void RecalculateAll() = 0;
    // A bulk write: between Begin and End a commit (and a copy added or
    // deleted) stores without recalculating, and the module recalculates once
    // at the outermost End. Pairs nest; an End without a Begin does nothing.
    // Inside, reading a calculated field or a named value recalculates first,
    // so a reader never sees a figure older than the values written.
    virtual void BeginBulkWrite() = 0;
    virtual void EndBulkWrite() = 0;
    // Ends the form manager and frees everything it made; the pointer and all
    // copies and fields reached through it are invalid afterwards.
    virtual void Release() = 0;

    // --- the module ---

    // "FEDERAL" or the two-letter state code (callers pass 64 bytes).
    virtual std::int32_t GetModuleName(char* buffer, std::uint32_t size) = 0;
    // Version text: two blank-separated words, the first a date (such as
    // "12/01/2016 1.0"); saved with the module's data and compared on open.
    virtual std::int32_t GetModuleId(char* buffer, std::uint32_t size) = 0;
    // Display title: "Federal" or the state's full name (256 bytes).
    virtual std::int32_t GetModuleTitle(char* buffer, std::uint32_t size) = 0;
    // Nonzero for the federal module.
    virtual std::int32_t IsFederal() = 0;
    // Nonzero for a state module (one that attaches to the federal module).
    virtual std::int32_t IsStateModule() = 0;

    // --- forms ---

    // Number of forms; form ids run from 1 to it.
    virtual std::int32_t GetFormCount() = 0;
    // Id of the form of that name (case ignored); 0 when the module has none.
    virtual std::uint16_t GetFormId(const char* formName) = 0;
    // The form's name, such as "USDW2" (callers pass 64 bytes).
    virtual std::int32_t GetFormName(char* buffer, std::uint32_t size, std::uint16_t formId) = 0;
    // The form's display title (256 bytes).
    virtual std::int32_t GetFormTitle(char* buffer, std::uint32_t size, std::uint16_t formId) = 0;
    // The form's display subtitle (256 bytes); empty when none.
    virtual std::int32_t GetFormSubtitle(char* buffer, std::uint32_t size, std::uint16_t formId) = 0;
    // The form's first attribute text, "|"-separated fields (256 bytes).
    virtual std::int32_t GetFormAttribute(char* buffer, std::uint32_t size, std::uint16_t formId) = 0;
    // The form's second attribute text, "|"-separated fields (256 bytes).
    virtual std::int32_t GetFormAttribute2(char* buffer, std::uint32_t size, std::uint16_t formId) = 0;
    // Nonzero when the form has the property bit (CalcModule::FormProperty).
    virtual std::int32_t HasFormProperty(std::uint16_t formId, std::uint32_t property) = 0;
    // The form's 1-based position in a print set (CalcModule::PrintSet); 0
    // when the form is not in that set.
    virtual std::int32_t GetPrintSequence(std::uint16_t formId, std::uint32_t printSet) = 0;
    // Help topic of the form's instructions; may hold "|"-separated variants.
    virtual std::int32_t GetFormInstructionTopic(char* buffer, std::uint32_t size, std::uint16_t formId) = 0;
    // Guidance topic of the form.
    virtual std::int32_t GetFormGuidanceTopic(char* buffer, std::uint32_t size, std::uint16_t formId) = 0;
    // Help topic of a field's instructions.
    virtual std::int32_t GetFieldInstructionTopic(char* buffer, std::uint32_t size, std::uint16_t formId,
                                                  std::uint16_t fieldId) = 0;
    // Q&A entry for a new copy: "|"-separated fields, the first a question name,
    // "_" and an interview script name (256 bytes); empty when none.
    virtual std::int32_t GetQnaEntry(char* buffer, std::uint32_t size, std::uint16_t formId) = 0;
    // Q&A entry for a copy that holds entries, in the same layout.
    virtual std::int32_t GetQnaReviewEntry(char* buffer, std::uint32_t size, std::uint16_t formId) = 0;

    // --- fields of a form ---

    // Number of fields of the form; field ids run from 1 to it.
    virtual std::int32_t GetFieldCount(std::uint16_t formId) = 0;
    // Id of that row of the named field (row 0 for a single field; the id of
    // row n is the id of row 0 plus n); 0 when the form has no such field.
    virtual std::uint16_t GetFieldId(std::uint16_t formId, const char* fieldName, std::uint16_t row) = 0;
    // The field's name (callers pass 64 bytes).
    virtual std::int32_t GetFieldName(char* buffer, std::uint32_t size, std::uint16_t formId,
                                      std::uint16_t fieldId) = 0;
    // The field's label (128 bytes); empty when it has none.
    virtual std::int32_t GetFieldLabel(char* buffer, std::uint32_t size, std::uint16_t formId,
                                       std::uint16_t fieldId) = 0;
    // Number of supporting-form links of the field; 0 when none.
    virtual std::int32_t GetFieldLinkCount(std::uint16_t formId, std::uint16_t fieldId) = 0;
    // Fills link with the index-th link (1..count); nonzero when filled, 0 (link
    // left all zero) past the end.
    virtual std::int32_t GetFieldLink(std::uint16_t formId, std::uint16_t fieldId, std::int32_t index,
                                      FieldLink& link) = 0;

    // --- copies ---

    // Number of existing copies of the form.
    virtual std::int32_t GetCopyCount(std::uint16_t formId) = 0;
    // Most copies the return may hold; 0 or less means none reported.
    virtual std::int32_t GetMaxCopies(std::uint16_t formId) = 0;
    // The copy with that copy number, or null.
    virtual ICalcForm* GetFormCopy(std::uint16_t formId, std::uint16_t copyNumber) = 0;
    // The copy at a 1-based position among the existing copies; null for 0 and
    // past the last.
    virtual ICalcForm* GetFormCopyAt(std::uint16_t formId, std::int32_t position) = 0;
    // Adds a copy (mode CalcModule::AddCopyMode), linked under parent when one
    // is given; the module numbers it. Null when no copy can be added.
    virtual ICalcForm* AddFormCopy(std::uint16_t formId, std::int32_t mode, ICalcForm* parent) = 0;
    // Deletes the copy and the copies linked under it; moreToFollow nonzero
    // lets the module defer its recalculation to the last deletion of a batch.
    // Nonzero when deleted.
    virtual std::int32_t DeleteFormCopy(ICalcForm* copy, std::int32_t moreToFollow) = 0;
    // Nonzero when only the module creates copies of the form (no New Copy).
    virtual std::int32_t IsModuleCopiedForm(std::uint16_t formId) = 0;

    // --- parent and child forms ---

    // Nonzero when copies of the form belong to a parent copy.
    virtual std::int32_t IsChildForm(std::uint16_t formId) = 0;
    // Nonzero when copies of the child form can be linked under the parent form.
    virtual std::int32_t IsChildFormOf(std::uint16_t parentFormId, std::uint16_t childFormId) = 0;
    // Same for a parent form of the federal module (asked of a state module).
    virtual std::int32_t IsChildOfFederalForm(std::uint16_t federalParentFormId, std::uint16_t childFormId) = 0;
    // Nonzero when a copy of the form may exist only under a parent; orphans
    // are deleted after a load.
    virtual std::int32_t IsLinkedOnlyForm(std::uint16_t formId) = 0;
    // Nonzero when a new copy cannot be added without a parent copy of this module.
    virtual std::int32_t NeedsParentForm(std::uint16_t formId) = 0;
    // Nonzero when a new copy needs a parent copy in the federal module.
    virtual std::int32_t NeedsFederalParentForm(std::uint16_t formId) = 0;
    // Nonzero when the form is a supporting form that transfers into parent
    // forms of its own module.
    virtual std::int32_t HasParentForms(std::uint16_t formId) = 0;
    // Nonzero when the form transfers into parent forms of the federal module.
    virtual std::int32_t HasFederalParentForms(std::uint16_t formId) = 0;
    // Most copies of the child form one parent copy may hold.
    virtual std::int32_t GetMaxChildCopies(std::uint16_t parentFormId, std::uint16_t childFormId) = 0;
    // Same for a parent form of the federal module.
    virtual std::int32_t GetMaxChildCopiesOfFederal(std::uint16_t federalParentFormId,
                                                    std::uint16_t childFormId) = 0;
    // Number of copies of the child form linked under the parent copy.
    virtual std::int32_t GetChildCopiesOf(ICalcForm* parent, std::uint16_t childFormId) = 0;
    // The index-th (1..) copy of the child form linked under the parent copy, or null.
    virtual ICalcForm* GetChildCopyOf(ICalcForm* parent, std::uint16_t childFormId, std::int32_t index) = 0;
    // Number of copies of any form, in any module, linked under the copy.
    virtual std::int32_t GetChildCopyCount(ICalcForm* copy) = 0;
    // The index-th (1..) copy linked under the copy, or null.
    virtual ICalcForm* GetChildCopyAt(ICalcForm* copy, std::int32_t index) = 0;
    // The parent forms of a child form: count, and the index-th (1..) form id
    // (0 past the end).
    virtual std::int32_t GetParentFormCount(std::uint16_t formId) = 0;
    virtual std::uint16_t GetParentFormAt(std::uint16_t formId, std::int32_t index) = 0;
    // Federal forms from which a state form's copies come.
    virtual std::int32_t GetFederalSourceFormCount(std::uint16_t formId) = 0;
    virtual std::uint16_t GetFederalSourceFormAt(std::uint16_t formId, std::int32_t index) = 0;
    // Forms of this module that recreate the form after it was deleted.
    virtual std::int32_t GetRecreatingFormCount(std::uint16_t formId) = 0;
    virtual std::uint16_t GetRecreatingFormAt(std::uint16_t formId, std::int32_t index) = 0;
    // Federal forms that recreate a deleted state form.
    virtual std::int32_t GetFederalRecreatingFormCount(std::uint16_t formId) = 0;
    virtual std::uint16_t GetFederalRecreatingFormAt(std::uint16_t formId, std::int32_t index) = 0;

    // --- module-level named values ---

    // Integer value of a named item; 0 when the module has no such item.
    virtual std::int32_t GetNamedInt(const char* name) = 0;
    // Amount of a named item in signed 64-bit cents; 0 when unknown.
    virtual std::int64_t GetNamedAmount(const char* name) = 0;
    // Date of a named item as a day number; 0 when unknown or blank.
    virtual std::int32_t GetNamedDate(const char* name) = 0;
    // The field behind a module-level named value, or null.
    virtual ICalcField* GetNameValuePair(const char* name) = 0;
    // The field that carries the named item at a row (the copy or occurrence,
    // counted from 1; 0 where only one exists), in whichever form holds it;
    // null when the name is unknown or that copy does not exist.
    virtual ICalcField* GetNamedFieldAt(const char* name, std::uint16_t row) = 0;
    // Integer of a named item for the copy at a 1-based position of a form
    // (such as "<form>_eftrigger"); 0 when unknown.
    virtual std::int32_t GetCopyNamedInt(const char* name, std::int32_t copyPosition) = 0;

    // --- saved data ---

    // Size in bytes of the module map (the layout of this module version).
    virtual std::uint32_t GetModuleMapSize() = 0;
    // Writes the module map; nonzero on success, 0 when the buffer is too small.
    virtual std::int32_t GetModuleMap(std::span<unsigned char> buffer) = 0;
    // Size in bytes of the form map of a form; 0 for an unknown form.
    virtual std::uint32_t GetFormMapSize(std::uint16_t formId) = 0;
    // Writes the form map; nonzero on success, 0 when the buffer is too small.
    virtual std::int32_t GetFormMap(std::uint16_t formId, std::span<unsigned char> buffer) = 0;
    // Rebuilds a copy saved by another version of this module from the saved
    // maps (the federal module map may be empty) and the saved version date (a
    // day number); answers the new copy, or null when it cannot.
    virtual ICalcForm* ImportOldFormData(const char* formName, std::int32_t savedDate,
                                         std::span<const unsigned char> moduleMap,
                                         std::span<const unsigned char> federalModuleMap,
                                         std::span<const unsigned char> formMap,
                                         std::span<const unsigned char> formData) = 0;
    // Converts a copy of the prior year's return into this year's forms
    // (federal module; flags 0); nonzero on success, 0 stops the import.
    virtual std::int32_t ImportFormData(const char* formName, std::int32_t savedDate,
                                        std::span<const unsigned char> moduleMap,
                                        std::span<const unsigned char> formMap,
                                        std::span<const unsigned char> formData, std::int32_t flags) = 0;

    // --- print list and reports ---

    // Number of items of a print list (list 1 is the e-file print list).
    virtual std::int32_t GetPrintListCount(std::int32_t list) = 0;
    // Fills item with the entry at index (from 0); nonzero when filled, 0 past
    // the end (item left empty).
    virtual std::int32_t GetPrintListItem(std::int32_t list, std::int32_t index, PrintListItem& item) = 0;
    // The report copy the module keeps for an asset copy (reportFormId is the
    // report form's id), or null.
    virtual ICalcForm* GetReportCopy(std::uint16_t reportFormId, ICalcForm* assetCopy) = 0;
    // Ends a report built for the screen (not called for printing).
    virtual void FinishReport() = 0;

    // --- other names callers use for the operations above ---

    std::int32_t IsChildForm(std::uint16_t parentFormId, std::uint16_t childFormId)
    {
        return IsChildFormOf(parentFormId, childFormId);
    }
    ICalcForm* GetChildCopyOfForm(ICalcForm* parent, std::uint16_t childFormId, std::int32_t index)
    {
        return GetChildCopyOf(parent, childFormId, index);
    }
    ICalcForm* GetChildCopy(ICalcForm* parent, std::uint16_t childFormId, std::int32_t index)
    {
        return GetChildCopyOf(parent, childFormId, index);
    }
    ICalcField* FindFieldByName(const char* name, std::uint16_t row) { return GetNamedFieldAt(name, row); }
    ICalcField* GetFieldByName(const char* name, std::uint16_t copyId) { return GetNamedFieldAt(name, copyId); }

    // Text of the named field at copyId into buffer; "" when the field does not
    // exist (answer 0) or is empty.
    std::int32_t GetFieldTextByName(char* buffer, std::uint32_t size, const char* name, std::uint16_t copyId)
    {
        if (buffer != nullptr && size > 0)
            buffer[0] = '\0';
        ICalcField* field = GetNamedFieldAt(name, copyId);
        return field != nullptr ? field->GetText(buffer, size) : 0;
    }

protected:
    // Ended only through Release: the module frees what it made.
    virtual ~IFormManager() = default;
};
