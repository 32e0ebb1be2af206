#pragma once

#include <cstdint>
#include <memory>
#include <set>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "modules/interface/IFormManager.h"
#include "taxmodules/engine/Catalog.h"

class ITaxAppObject;

namespace Engine {

class Field;
class FormCopy;
class ModuleRules;

// The form manager of one stand-in module: the catalogue read from the module
// data file, the copies of the open return and their values. Besides the
// interface it offers the Value API used by the module's rules: reads answer 0
// or "" for a missing form, copy, field or row; the SetCalc* writers skip a
// field the user overrides (flag 0x2000000) and answer whether they wrote.
// Forms are addressed by name, copies by 1-based position among the form's
// copies, rows from 0.
class Module final : public IFormManager {
public:
    Module(std::string dataFilePath, std::unique_ptr<ModuleRules> rules);
    Module(const Module&) = delete;
    Module& operator=(const Module&) = delete;

    // ----- Value API for rules -----

    const std::string& Name() const { return catalog.module; }
    bool Federal() const { return catalog.isFederal; }
    const Catalog& GetCatalog() const { return catalog; }

    int CopyCount(std::string_view form) const;
    // The copy at a 1-based position, or null.
    FormCopy* Copy(std::string_view form, int position = 1) const;
    // Every copy of the form in position order.
    std::vector<FormCopy*> Copies(std::string_view form) const;
    // Copy 1 of the form, added (mode New, without recalculating) when the form
    // has none; null for an unknown form or when no copy may be added.
    FormCopy* EnsureCopy(std::string_view form);
    // Another copy of a form the rules fill (mode New, without
    // recalculating); null for an unknown form or at its most copies.
    FormCopy* AddCopy(std::string_view form);
    // The first copy of the form linked under the parent, added the same way
    // when there is none; null for an unknown form or when none may be added.
    FormCopy* EnsureChildCopy(FormCopy& parent, std::string_view form);

    std::int64_t Amount(std::string_view form, std::string_view field, int position = 1, int row = 0) const;
    std::int32_t Int(std::string_view form, std::string_view field, int position = 1, int row = 0) const;
    double Real(std::string_view form, std::string_view field, int position = 1, int row = 0) const;
    std::int32_t Date(std::string_view form, std::string_view field, int position = 1, int row = 0) const;
    bool Checked(std::string_view form, std::string_view field, int position = 1, int row = 0) const;
    std::string Text(std::string_view form, std::string_view field, int position = 1, int row = 0) const;
    // Sum of an amount over every copy of the form.
    std::int64_t SumAmount(std::string_view form, std::string_view field, int row = 0) const;

    bool SetCalcAmount(std::string_view form, std::string_view field, std::int64_t cents, int position = 1,
                       int row = 0);
    bool SetCalcInt(std::string_view form, std::string_view field, std::int32_t value, int position = 1,
                    int row = 0);
    bool SetCalcReal(std::string_view form, std::string_view field, double value, int position = 1, int row = 0);
    bool SetCalcDate(std::string_view form, std::string_view field, std::int32_t dayNumber, int position = 1,
                     int row = 0);
    bool SetCalcText(std::string_view form, std::string_view field, std::string_view text, int position = 1,
                     int row = 0);

    // Named values (catalogue "named"), first copy / row.
    std::int64_t NamedAmount(std::string_view name) const;
    std::int32_t NamedIntValue(std::string_view name) const;
    std::string NamedText(std::string_view name) const;
    bool SetNamedAmount(std::string_view name, std::int64_t cents);
    bool SetNamedInt(std::string_view name, std::int32_t value);
    bool SetNamedText(std::string_view name, std::string_view text);

    // The federal module as seen from a state (through its interface; 0 or ""
    // when no federal module is linked). Positions count from 1, rows from 0.
    IFormManager* FederalManager() const { return federal; }
    std::int64_t FederalAmount(std::string_view form, std::string_view field, int position = 1, int row = 0) const;
    std::string FederalText(std::string_view form, std::string_view field, int position = 1, int row = 0) const;
    std::int32_t FederalInt(std::string_view form, std::string_view field, int position = 1, int row = 0) const;
    int FederalCopyCount(std::string_view form) const;
    std::int64_t FederalSumAmount(std::string_view form, std::string_view field, int row = 0) const;
    std::int64_t FederalNamedAmount(std::string_view name) const;
    std::int32_t FederalNamedInt(std::string_view name) const;
    // State modules attached to this (federal) module.
    const std::vector<IFormManager*>& AttachedStates() const { return states; }
    ITaxAppObject* AppObject() const { return app; }

    // ----- engine internals used by copies and fields -----

    const CatalogForm* FormDef(std::uint16_t formId) const;
    const CatalogForm* FormDef(std::string_view name) const;
    // (field, row) of a field id of a form, or null.
    const CatalogField* FieldDefOf(const CatalogForm& form, std::uint16_t fieldId, std::uint16_t* row) const;
    // Runs the rules, then recalculates the attached states; inside a bulk
    // write only notes that a recalculation is due.
    void Recalc();
    // A read from outside the rules: runs a recalculation a bulk write left
    // due, so the value read is current.
    void RecalcIfDue();
    // Recalculations run since the module was made (the rules' passes), for
    // the tests' and benchmarks' counts; also the named integer
    // "EngineRecalculations".
    std::uint64_t Recalculations() const { return recalculations; }
    // Which fields the rules read by name ((form id, field id of row 0)),
    // noted into the set while one is given; null ends the watch. The
    // catalogue's test finds by it the fields a user types that nothing reads.
    void WatchReads(std::set<std::pair<std::uint16_t, std::uint16_t>>* into) { readWatch = into; }
    void NoteRead(std::uint16_t formId, std::uint16_t fieldId) const
    {
        if (readWatch != nullptr)
            readWatch->emplace(formId, fieldId);
    }
    std::uint32_t FormSignature(std::uint16_t formId) const;
    // Copy of another module (by name) or of this one, for saved parent links.
    ICalcForm* ResolveCopy(const std::string& moduleName, const std::string& formName, std::uint16_t copyNumber);
    std::uint16_t PositionOf(const FormCopy* copy) const;
    FormCopy* FindOwnCopy(const ICalcForm* copy) const;
    bool CopyNumberInUse(std::uint16_t formId, std::uint16_t number, const FormCopy* except) const;

    // ----- IFormManager -----

    std::int32_t Initialize() override;
    std::int32_t Activate() override;
    void SetAppObject(ITaxAppObject* appObject) override;
    void SetFederalManager(IFormManager* federalManager) override;
    void AttachState(IFormManager* state) override;
    void DetachState(IFormManager* state) override;
    void Reset() override;
    void RecalculateAll() override;
    void BeginBulkWrite() override;
    void EndBulkWrite() override;
    void Release() override;

    std::int32_t GetModuleName(char* buffer, std::uint32_t size) override;
    std::int32_t GetModuleId(char* buffer, std::uint32_t size) override;
    std::int32_t GetModuleTitle(char* buffer, std::uint32_t size) override;
    std::int32_t IsFederal() override;
    std::int32_t IsStateModule() override;

    std::int32_t GetFormCount() override;
    std::uint16_t GetFormId(const char* formName) override;
    std::int32_t GetFormName(char* buffer, std::uint32_t size, std::uint16_t formId) override;
    std::int32_t GetFormTitle(char* buffer, std::uint32_t size, std::uint16_t formId) override;
    std::int32_t GetFormSubtitle(char* buffer, std::uint32_t size, std::uint16_t formId) override;
    std::int32_t GetFormAttribute(char* buffer, std::uint32_t size, std::uint16_t formId) override;
    std::int32_t GetFormAttribute2(char* buffer, std::uint32_t size, std::uint16_t formId) override;
    std::int32_t HasFormProperty(std::uint16_t formId, std::uint32_t property) override;
    std::int32_t GetPrintSequence(std::uint16_t formId, std::uint32_t printSet) override;
    std::int32_t GetFormInstructionTopic(char* buffer, std::uint32_t size, std::uint16_t formId) override;
    std::int32_t GetFormGuidanceTopic(char* buffer, std::uint32_t size, std::uint16_t formId) override;
    std::int32_t GetFieldInstructionTopic(char* buffer, std::uint32_t size, std::uint16_t formId,
                                          std::uint16_t fieldId) override;
    std::int32_t GetQnaEntry(char* buffer, std::uint32_t size, std::uint16_t formId) override;
    std::int32_t GetQnaReviewEntry(char* buffer, std::uint32_t size, std::uint16_t formId) override;

    std::int32_t GetFieldCount(std::uint16_t formId) override;
    std::uint16_t GetFieldId(std::uint16_t formId, const char* fieldName, std::uint16_t row) override;
    std::int32_t GetFieldName(char* buffer, std::uint32_t size, std::uint16_t formId,
                              std::uint16_t fieldId) override;
    std::int32_t GetFieldLabel(char* buffer, std::uint32_t size, std::uint16_t formId,
                               std::uint16_t fieldId) override;
    std::int32_t GetFieldLinkCount(std::uint16_t formId, std::uint16_t fieldId) override;
    std::int32_t GetFieldLink(std::uint16_t formId, std::uint16_t fieldId, std::int32_t index,
                              FieldLink& link) override;

    std::int32_t GetCopyCount(std::uint16_t formId) override;
    std::int32_t GetMaxCopies(std::uint16_t formId) override;
    ICalcForm* GetFormCopy(std::uint16_t formId, std::uint16_t copyNumber) override;
    ICalcForm* GetFormCopyAt(std::uint16_t formId, std::int32_t position) override;
    ICalcForm* AddFormCopy(std::uint16_t formId, std::int32_t mode, ICalcForm* parent) override;
    std::int32_t DeleteFormCopy(ICalcForm* copy, std::int32_t moreToFollow) override;
    std::int32_t IsModuleCopiedForm(std::uint16_t formId) override;

    std::int32_t IsChildForm(std::uint16_t formId) override;
    std::int32_t IsChildFormOf(std::uint16_t parentFormId, std::uint16_t childFormId) override;
    std::int32_t IsChildOfFederalForm(std::uint16_t federalParentFormId, std::uint16_t childFormId) override;
    std::int32_t IsLinkedOnlyForm(std::uint16_t formId) override;
    std::int32_t NeedsParentForm(std::uint16_t formId) override;
    std::int32_t NeedsFederalParentForm(std::uint16_t formId) override;
    std::int32_t HasParentForms(std::uint16_t formId) override;
    std::int32_t HasFederalParentForms(std::uint16_t formId) override;
    std::int32_t GetMaxChildCopies(std::uint16_t parentFormId, std::uint16_t childFormId) override;
    std::int32_t GetMaxChildCopiesOfFederal(std::uint16_t federalParentFormId, std::uint16_t childFormId) override;
    std::int32_t GetChildCopiesOf(ICalcForm* parent, std::uint16_t childFormId) override;
    ICalcForm* GetChildCopyOf(ICalcForm* parent, std::uint16_t childFormId, std::int32_t index) override;
    std::int32_t GetChildCopyCount(ICalcForm* copy) override;
    ICalcForm* GetChildCopyAt(ICalcForm* copy, std::int32_t index) override;
    std::int32_t GetParentFormCount(std::uint16_t formId) override;
    std::uint16_t GetParentFormAt(std::uint16_t formId, std::int32_t index) override;
    std::int32_t GetFederalSourceFormCount(std::uint16_t formId) override;
    std::uint16_t GetFederalSourceFormAt(std::uint16_t formId, std::int32_t index) override;
    std::int32_t GetRecreatingFormCount(std::uint16_t formId) override;
    std::uint16_t GetRecreatingFormAt(std::uint16_t formId, std::int32_t index) override;
    std::int32_t GetFederalRecreatingFormCount(std::uint16_t formId) override;
    std::uint16_t GetFederalRecreatingFormAt(std::uint16_t formId, std::int32_t index) override;

    std::int32_t GetNamedInt(const char* name) override;
    std::int64_t GetNamedAmount(const char* name) override;
    std::int32_t GetNamedDate(const char* name) override;
    ICalcField* GetNameValuePair(const char* name) override;
    ICalcField* GetNamedFieldAt(const char* name, std::uint16_t row) override;
    std::int32_t GetCopyNamedInt(const char* name, std::int32_t copyPosition) override;

    std::uint32_t GetModuleMapSize() override;
    std::int32_t GetModuleMap(std::span<unsigned char> buffer) override;
    std::uint32_t GetFormMapSize(std::uint16_t formId) override;
    std::int32_t GetFormMap(std::uint16_t formId, std::span<unsigned char> buffer) override;
    ICalcForm* ImportOldFormData(const char* formName, std::int32_t savedDate,
                                 std::span<const unsigned char> moduleMap,
                                 std::span<const unsigned char> federalModuleMap,
                                 std::span<const unsigned char> formMap,
                                 std::span<const unsigned char> formData) override;
    std::int32_t ImportFormData(const char* formName, std::int32_t savedDate, std::span<const unsigned char> moduleMap,
                                std::span<const unsigned char> formMap, std::span<const unsigned char> formData,
                                std::int32_t flags) override;

    std::int32_t GetPrintListCount(std::int32_t list) override;
    std::int32_t GetPrintListItem(std::int32_t list, std::int32_t index, PrintListItem& item) override;
    ICalcForm* GetReportCopy(std::uint16_t reportFormId, ICalcForm* assetCopy) override;
    void FinishReport() override;

private:
    ~Module() override;

    Field* FieldAt(std::string_view form, std::string_view field, int position, int row) const;
    Field* NamedField(std::string_view name, int which) const;
    const CatalogNamed* FindNamed(std::string_view name) const;
    ICalcField* FederalField(std::string_view form, std::string_view field, int position, int row) const;
    FormCopy* NewCopy(const CatalogForm& form, std::int32_t mode, ICalcForm* parent, bool recalc);
    void DeleteCopyTree(FormCopy* copy);
    // After a deletion: a form listed with recreating forms that hold a
    // copy gets its copy back.
    void RecreateForms();
    void RunRules();
    void UnlinkForeignChildren(ICalcForm* parent);
    ICalcForm* RebuildCopy(const char* formName, std::span<const unsigned char> formMap,
                           std::span<const unsigned char> formData,
                           bool intoFullForm = false);

    std::string dataFile;
    std::unique_ptr<ModuleRules> rules;
    Catalog catalog;
    bool ready = false;
    ITaxAppObject* app = nullptr;
    IFormManager* federal = nullptr;
    std::vector<IFormManager*> states;
    // Copies per form (index formId - 1), in position order.
    std::vector<std::vector<std::unique_ptr<FormCopy>>> copies;
    // Above 0 while the rules run: a commit made meanwhile does not recurse.
    int recalcDepth = 0;
    // Above 0 while the rules add a copy: their reads need no recalculation.
    int rulesDepth = 0;
    // Open bulk writes, and whether one of them skipped a recalculation.
    int bulkDepth = 0;
    bool recalcDue = false;
    std::uint64_t recalculations = 0;
    std::set<std::pair<std::uint16_t, std::uint16_t>>* readWatch = nullptr;
};

}  // namespace Engine
