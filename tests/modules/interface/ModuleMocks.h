#pragma once

#include <gmock/gmock.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string>

#include "modules/interface/ICalcField.h"
#include "modules/interface/ICalcForm.h"
#include "modules/interface/IFormManager.h"
#include "modules/interface/IPrintElement.h"
#include "modules/interface/IPrintItem.h"
#include "modules/interface/IPrintManager.h"
#include "modules/interface/ITaxAppObject.h"

// Mocks of every calculation-module interface. Each one must override every
// pure virtual (they are instantiated in the tests), so a member added to an
// interface without a mock line here, or a mock line whose signature drifted,
// breaks the build. Tests of the module host may use them as their modules.
// Their constructors and destructors, and so their virtual tables and the
// code behind every mocked member, are compiled once, in ModuleMocks.cpp.
namespace ModuleMocks {

class MockCalcField : public ICalcField {
public:
    MockCalcField();
    ~MockCalcField() override;

    MOCK_METHOD(std::uint16_t, GetFieldId, (), (override));
    MOCK_METHOD(std::uint16_t, GetRow, (), (override));
    MOCK_METHOD(std::uint16_t, GetKind, (), (override));
    MOCK_METHOD(ICalcForm*, GetForm, (), (override));
    MOCK_METHOD(std::int32_t, GetFormat, (), (override));
    MOCK_METHOD(std::int32_t, HasFlag, (std::uint32_t bits), (override));
    MOCK_METHOD(void, SetFlags, (std::uint32_t bits, std::int32_t on), (override));
    MOCK_METHOD(std::int32_t, Commit, (), (override));
    MOCK_METHOD(std::int32_t, HasValue, (), (override));
    MOCK_METHOD(std::int32_t, HasEntry, (), (override));
    MOCK_METHOD(std::int32_t, GetInt, (), (override));
    MOCK_METHOD(std::int64_t, GetAmount, (), (override));
    MOCK_METHOD(double, GetFloat, (), (override));
    MOCK_METHOD(std::int32_t, GetDate, (), (override));
    MOCK_METHOD(std::int32_t, GetText, (char* buffer, std::uint32_t size), (override));
    MOCK_METHOD(std::int32_t, GetTextLength, (), (override));
    MOCK_METHOD(std::int32_t, SetInt, (std::int32_t value), (override));
    MOCK_METHOD(std::int32_t, SetAmount, (std::int64_t cents), (override));
    MOCK_METHOD(std::int32_t, SetDouble, (double value), (override));
    MOCK_METHOD(std::int32_t, SetDate, (std::int32_t dayNumber), (override));
    MOCK_METHOD(std::int32_t, SetCheck, (std::int32_t value), (override));
    MOCK_METHOD(std::int32_t, SetText, (const char* text), (override));
    MOCK_METHOD(std::int32_t, GetMinInt, (), (override));
    MOCK_METHOD(std::int32_t, GetMaxInt, (), (override));
    MOCK_METHOD(std::int64_t, GetMinAmount, (), (override));
    MOCK_METHOD(std::int64_t, GetMaxAmount, (), (override));
    MOCK_METHOD(double, GetMinFloat, (), (override));
    MOCK_METHOD(double, GetMaxFloat, (), (override));
    MOCK_METHOD(std::int32_t, GetMinDate, (), (override));
    MOCK_METHOD(std::int32_t, GetMaxDate, (), (override));
    MOCK_METHOD(std::int32_t, GetDefaultYear, (), (override));
    MOCK_METHOD(std::int32_t, GetLength, (), (override));
    MOCK_METHOD(std::int32_t, GetListCount, (), (override));
    MOCK_METHOD(std::int32_t, GetListIndex, (), (override));
    MOCK_METHOD(std::int32_t, SetListIndex, (std::int32_t index), (override));
    MOCK_METHOD(std::int32_t, GetListText, (std::int32_t index, char* buffer, std::uint32_t size), (override));
    MOCK_METHOD(std::int32_t, GetListValue, (std::int32_t index, char* buffer, std::uint32_t size), (override));
    MOCK_METHOD(std::int32_t, GetFmvStatus, (), (override));
    MOCK_METHOD(std::int32_t, IsDetailsExempt, (), (override));
};

class MockCalcForm : public ICalcForm {
public:
    MockCalcForm();
    ~MockCalcForm() override;

    MOCK_METHOD(std::uint16_t, GetFormId, (), (override));
    MOCK_METHOD(std::uint16_t, GetCopyNumber, (), (override));
    MOCK_METHOD(std::uint16_t, GetCopyIndex, (), (override));
    MOCK_METHOD(IFormManager*, GetFormManager, (), (override));
    MOCK_METHOD(std::int32_t, GetFormName, (char* buffer, std::uint32_t size), (override));
    MOCK_METHOD(std::int32_t, GetCopyDescription, (char* buffer, std::uint32_t size), (override));
    MOCK_METHOD(ICalcForm*, GetParentForm, (), (override));
    MOCK_METHOD(std::int32_t, SetParentForm, (ICalcForm* parent, std::int32_t link), (override));
    MOCK_METHOD(std::int32_t, HasFlag, (std::uint32_t bits), (override));
    MOCK_METHOD(void, SetFlags, (std::uint32_t bits, std::int32_t on), (override));
    MOCK_METHOD(std::int32_t, GetFieldCount, (), (override));
    MOCK_METHOD(ICalcField*, GetField, (std::uint16_t fieldId), (override));
    MOCK_METHOD(void, Recalculate, (), (override));
    MOCK_METHOD(std::int32_t, GetCheckGroup, (std::uint16_t fieldId), (override));
    MOCK_METHOD(std::int32_t, SelectInGroup, (std::uint16_t fieldId, std::int32_t on), (override));
    MOCK_METHOD(std::int32_t, HandlesGroupOverride, (std::uint16_t fieldId), (override));
    MOCK_METHOD(void, SetGroupOverride, (std::uint16_t fieldId), (override));
    MOCK_METHOD(void, ClearGroupOverride, (std::uint16_t fieldId), (override));
    MOCK_METHOD(std::uint32_t, GetDataSize, (), (override));
    MOCK_METHOD(std::int32_t, SaveData, (std::span<unsigned char> buffer), (override));
    MOCK_METHOD(std::int32_t, LoadData, (std::span<const unsigned char> data), (override));
};

class MockFormManager : public IFormManager {
public:
    MockFormManager();
    ~MockFormManager() override;

    MOCK_METHOD(std::int32_t, Initialize, (), (override));
    MOCK_METHOD(std::int32_t, Activate, (), (override));
    MOCK_METHOD(void, SetAppObject, (ITaxAppObject* app), (override));
    MOCK_METHOD(void, SetFederalManager, (IFormManager* federal), (override));
    MOCK_METHOD(void, AttachState, (IFormManager* state), (override));
    MOCK_METHOD(void, DetachState, (IFormManager* state), (override));
    MOCK_METHOD(void, Reset, (), (override));
    MOCK_METHOD(void, RecalculateAll, (), (override));
    MOCK_METHOD(void, BeginBulkWrite, (), (override));
    MOCK_METHOD(void, EndBulkWrite, (), (override));
    MOCK_METHOD(void, Release, (), (override));
    MOCK_METHOD(std::int32_t, GetModuleName, (char* buffer, std::uint32_t size), (override));
    MOCK_METHOD(std::int32_t, GetModuleId, (char* buffer, std::uint32_t size), (override));
    MOCK_METHOD(std::int32_t, GetModuleTitle, (char* buffer, std::uint32_t size), (override));
    MOCK_METHOD(std::int32_t, IsFederal, (), (override));
    MOCK_METHOD(std::int32_t, IsStateModule, (), (override));
    MOCK_METHOD(std::int32_t, GetFormCount, (), (override));
    MOCK_METHOD(std::uint16_t, GetFormId, (const char* formName), (override));
    MOCK_METHOD(std::int32_t, GetFormName, (char* buffer, std::uint32_t size, std::uint16_t formId), (override));
    MOCK_METHOD(std::int32_t, GetFormTitle, (char* buffer, std::uint32_t size, std::uint16_t formId), (override));
    MOCK_METHOD(std::int32_t, GetFormSubtitle, (char* buffer, std::uint32_t size, std::uint16_t formId), (override));
    MOCK_METHOD(std::int32_t, GetFormAttribute, (char* buffer, std::uint32_t size, std::uint16_t formId),
                (override));
    MOCK_METHOD(std::int32_t, GetFormAttribute2, (char* buffer, std::uint32_t size, std::uint16_t formId),
                (override));
    MOCK_METHOD(std::int32_t, HasFormProperty, (std::uint16_t formId, std::uint32_t property), (override));
    MOCK_METHOD(std::int32_t, GetPrintSequence, (std::uint16_t formId, std::uint32_t printSet), (override));
    MOCK_METHOD(std::int32_t, GetFormInstructionTopic, (char* buffer, std::uint32_t size, std::uint16_t formId),
                (override));
    MOCK_METHOD(std::int32_t, GetFormGuidanceTopic, (char* buffer, std::uint32_t size, std::uint16_t formId),
                (override));
    MOCK_METHOD(std::int32_t, GetFieldInstructionTopic,
                (char* buffer, std::uint32_t size, std::uint16_t formId, std::uint16_t fieldId), (override));
    MOCK_METHOD(std::int32_t, GetQnaEntry, (char* buffer, std::uint32_t size, std::uint16_t formId), (override));
    MOCK_METHOD(std::int32_t, GetQnaReviewEntry, (char* buffer, std::uint32_t size, std::uint16_t formId),
                (override));
    MOCK_METHOD(std::int32_t, GetFieldCount, (std::uint16_t formId), (override));
    MOCK_METHOD(std::uint16_t, GetFieldId, (std::uint16_t formId, const char* fieldName, std::uint16_t row),
                (override));
    MOCK_METHOD(std::int32_t, GetFieldName,
                (char* buffer, std::uint32_t size, std::uint16_t formId, std::uint16_t fieldId), (override));
    MOCK_METHOD(std::int32_t, GetFieldLabel,
                (char* buffer, std::uint32_t size, std::uint16_t formId, std::uint16_t fieldId), (override));
    MOCK_METHOD(std::int32_t, GetFieldLinkCount, (std::uint16_t formId, std::uint16_t fieldId), (override));
    MOCK_METHOD(std::int32_t, GetFieldLink,
                (std::uint16_t formId, std::uint16_t fieldId, std::int32_t index, FieldLink& link), (override));
    MOCK_METHOD(std::int32_t, GetCopyCount, (std::uint16_t formId), (override));
    MOCK_METHOD(std::int32_t, GetMaxCopies, (std::uint16_t formId), (override));
    MOCK_METHOD(ICalcForm*, GetFormCopy, (std::uint16_t formId, std::uint16_t copyNumber), (override));
    MOCK_METHOD(ICalcForm*, GetFormCopyAt, (std::uint16_t formId, std::int32_t position), (override));
    MOCK_METHOD(ICalcForm*, AddFormCopy, (std::uint16_t formId, std::int32_t mode, ICalcForm* parent), (override));
    MOCK_METHOD(std::int32_t, DeleteFormCopy, (ICalcForm* copy, std::int32_t moreToFollow), (override));
    MOCK_METHOD(std::int32_t, IsModuleCopiedForm, (std::uint16_t formId), (override));
    MOCK_METHOD(std::int32_t, IsChildForm, (std::uint16_t formId), (override));
    MOCK_METHOD(std::int32_t, IsChildFormOf, (std::uint16_t parentFormId, std::uint16_t childFormId), (override));
    MOCK_METHOD(std::int32_t, IsChildOfFederalForm, (std::uint16_t federalParentFormId, std::uint16_t childFormId),
                (override));
    MOCK_METHOD(std::int32_t, IsLinkedOnlyForm, (std::uint16_t formId), (override));
    MOCK_METHOD(std::int32_t, NeedsParentForm, (std::uint16_t formId), (override));
    MOCK_METHOD(std::int32_t, NeedsFederalParentForm, (std::uint16_t formId), (override));
    MOCK_METHOD(std::int32_t, HasParentForms, (std::uint16_t formId), (override));
    MOCK_METHOD(std::int32_t, HasFederalParentForms, (std::uint16_t formId), (override));
    MOCK_METHOD(std::int32_t, GetMaxChildCopies, (std::uint16_t parentFormId, std::uint16_t childFormId),
                (override));
    MOCK_METHOD(std::int32_t, GetMaxChildCopiesOfFederal,
                (std::uint16_t federalParentFormId, std::uint16_t childFormId), (override));
    MOCK_METHOD(std::int32_t, GetChildCopiesOf, (ICalcForm* parent, std::uint16_t childFormId), (override));
    MOCK_METHOD(ICalcForm*, GetChildCopyOf, (ICalcForm* parent, std::uint16_t childFormId, std::int32_t index),
                (override));
    MOCK_METHOD(std::int32_t, GetChildCopyCount, (ICalcForm* copy), (override));
    MOCK_METHOD(ICalcForm*, GetChildCopyAt, (ICalcForm* copy, std::int32_t index), (override));
    MOCK_METHOD(std::int32_t, GetParentFormCount, (std::uint16_t formId), (override));
    MOCK_METHOD(std::uint16_t, GetParentFormAt, (std::uint16_t formId, std::int32_t index), (override));
    MOCK_METHOD(std::int32_t, GetFederalSourceFormCount, (std::uint16_t formId), (override));
    MOCK_METHOD(std::uint16_t, GetFederalSourceFormAt, (std::uint16_t formId, std::int32_t index), (override));
    MOCK_METHOD(std::int32_t, GetRecreatingFormCount, (std::uint16_t formId), (override));
    MOCK_METHOD(std::uint16_t, GetRecreatingFormAt, (std::uint16_t formId, std::int32_t index), (override));
    MOCK_METHOD(std::int32_t, GetFederalRecreatingFormCount, (std::uint16_t formId), (override));
    MOCK_METHOD(std::uint16_t, GetFederalRecreatingFormAt, (std::uint16_t formId, std::int32_t index), (override));
    MOCK_METHOD(std::int32_t, GetNamedInt, (const char* name), (override));
    MOCK_METHOD(std::int64_t, GetNamedAmount, (const char* name), (override));
    MOCK_METHOD(std::int32_t, GetNamedDate, (const char* name), (override));
    MOCK_METHOD(ICalcField*, GetNameValuePair, (const char* name), (override));
    MOCK_METHOD(ICalcField*, GetNamedFieldAt, (const char* name, std::uint16_t row), (override));
    MOCK_METHOD(std::int32_t, GetCopyNamedInt, (const char* name, std::int32_t copyPosition), (override));
    MOCK_METHOD(std::uint32_t, GetModuleMapSize, (), (override));
    MOCK_METHOD(std::int32_t, GetModuleMap, (std::span<unsigned char> buffer), (override));
    MOCK_METHOD(std::uint32_t, GetFormMapSize, (std::uint16_t formId), (override));
    MOCK_METHOD(std::int32_t, GetFormMap, (std::uint16_t formId, std::span<unsigned char> buffer), (override));
    MOCK_METHOD(ICalcForm*, ImportOldFormData,
                (const char* formName, std::int32_t savedDate, std::span<const unsigned char> moduleMap,
                 std::span<const unsigned char> federalModuleMap, std::span<const unsigned char> formMap,
                 std::span<const unsigned char> formData),
                (override));
    MOCK_METHOD(std::int32_t, ImportFormData,
                (const char* formName, std::int32_t savedDate, std::span<const unsigned char> moduleMap,
                 std::span<const unsigned char> formMap, std::span<const unsigned char> formData,
                 std::int32_t flags),
                (override));
    MOCK_METHOD(std::int32_t, GetPrintListCount, (std::int32_t list), (override));
    MOCK_METHOD(std::int32_t, GetPrintListItem, (std::int32_t list, std::int32_t index, PrintListItem& item),
                (override));
    MOCK_METHOD(ICalcForm*, GetReportCopy, (std::uint16_t reportFormId, ICalcForm* assetCopy), (override));
    MOCK_METHOD(void, FinishReport, (), (override));

    // The overload that forwards to IsChildFormOf is hidden by the mocked
    // one-argument IsChildForm; keep it callable on the mock too.
    using IFormManager::IsChildForm;
};

class MockPrintElement : public IPrintElement {
public:
    MockPrintElement();
    ~MockPrintElement() override;

    MOCK_METHOD(std::uint16_t, GetType, (), (override));
    MOCK_METHOD(std::int32_t, HasFlag, (std::uint32_t value), (override));
    MOCK_METHOD(std::int32_t, GetPage, (), (override));
    MOCK_METHOD(std::int32_t, GetRow, (), (override));
    MOCK_METHOD(std::int32_t, GetColumn, (), (override));
    MOCK_METHOD(std::int32_t, GetWidth, (), (override));
    MOCK_METHOD(const char*, GetText, (), (override));
};

class MockPrintItem : public IPrintItem {
public:
    MockPrintItem();
    ~MockPrintItem() override;

    MOCK_METHOD(IPrintManager*, GetPrintManager, (), (override));
    MOCK_METHOD(std::uint16_t, GetKind, (), (override));
    MOCK_METHOD(std::int32_t, HasFlag, (std::uint32_t bits), (override));
    MOCK_METHOD(std::int32_t, GetPageCount, (), (override));
    MOCK_METHOD(std::int32_t, GetElementCount, (), (override));
    MOCK_METHOD(IPrintElement*, GetElement, (std::int32_t index), (override));
    MOCK_METHOD(ICalcForm*, GetForm, (), (override));
    MOCK_METHOD(void*, GetWindow, (), (override));
    MOCK_METHOD(void, SetWindow, (void* window), (override));
    MOCK_METHOD(void, SetPageCount, (std::int32_t pages), (override));
    MOCK_METHOD(std::int32_t, GetFileName, (char* buffer, std::uint32_t size), (override));
    MOCK_METHOD(std::int32_t, GetFileNameLength, (), (override));
    MOCK_METHOD(std::int32_t, GetWatermark, (char* buffer, std::uint32_t size), (override));
};

class MockPrintManager : public IPrintManager {
public:
    MockPrintManager();
    ~MockPrintManager() override;

    MOCK_METHOD(std::int32_t, Initialize, (), (override));
    MOCK_METHOD(void, SetFormManager, (IFormManager* formManager), (override));
    MOCK_METHOD(void, SetFederalFormManager, (IFormManager* federal), (override));
    MOCK_METHOD(void, SetFederalPrintManager, (IPrintManager* federal), (override));
    MOCK_METHOD(void, SetAppObject, (ITaxAppObject* app), (override));
    MOCK_METHOD(IFormManager*, GetFormManager, (), (override));
    MOCK_METHOD(void, Release, (), (override));
    MOCK_METHOD(std::int32_t, GetItemCount, (), (override));
    MOCK_METHOD(std::int32_t, QueueReturn, (), (override));
    MOCK_METHOD(std::int32_t, QueueReturnDetails, (), (override));
    MOCK_METHOD(std::int32_t, HasPrintLayout, (std::uint16_t formId), (override));
    MOCK_METHOD(std::int32_t, QueueFormCopy, (ICalcForm* copy), (override));
    MOCK_METHOD(std::int32_t, QueueFormCopyWithoutLayout, (ICalcForm* copy), (override));
    MOCK_METHOD(std::int32_t, QueueFormCopyDetails, (ICalcForm* copy), (override));
    MOCK_METHOD(std::int32_t, QueuePage, (const char* page, std::uint32_t flags), (override));
    MOCK_METHOD(std::int32_t, AddHtmlItem, (const char* pageText, const char* itemText, std::uint32_t flags),
                (override));
    MOCK_METHOD(std::int32_t, AddNamedPage, (const char* name), (override));
    MOCK_METHOD(std::int32_t, RunPrintCommand, (const char* command, std::int32_t argument), (override));
    MOCK_METHOD(void, ClearPrintItems, (), (override));
    MOCK_METHOD(void, SetWatermark, (const char* text), (override));
    MOCK_METHOD(void, SetMaskIdNumbers, (std::int32_t on), (override));
    MOCK_METHOD(std::uint32_t, GetNamedListSize, (const char* listName), (override));
    MOCK_METHOD(std::int32_t, GetNamedList, (const char* listName, std::span<char> buffer), (override));
    MOCK_METHOD(std::uint32_t, GetPictureSize, (const char* name), (override));
    MOCK_METHOD(std::int32_t, GetPicture, (const char* name, std::span<unsigned char> buffer), (override));
};

class MockTaxAppObject : public ITaxAppObject {
public:
    MockTaxAppObject();
    ~MockTaxAppObject() override;

    MOCK_METHOD(std::uint32_t, GetFieldDetailsSize, (ICalcField* field, std::int32_t fieldValues), (override));
    MOCK_METHOD(std::int32_t, GetFieldDetails,
                (ICalcField* field, std::span<unsigned char> buffer, std::int32_t fieldValues), (override));
    MOCK_METHOD(std::uint32_t, GetFieldNoteSize, (ICalcField* field), (override));
    MOCK_METHOD(std::int32_t, GetFieldNote, (ICalcField* field, std::span<unsigned char> buffer), (override));
    MOCK_METHOD(std::int32_t, IsEdition, (std::int32_t editionCode), (override));
    MOCK_METHOD(std::int32_t, AlwaysTrue, (), (override));
    MOCK_METHOD(std::int32_t, IsStopped, (), (override));
    MOCK_METHOD(std::int32_t, AlwaysFalse, (), (override));
    MOCK_METHOD(std::int32_t, Print1040SS, (), (override));
    MOCK_METHOD(std::int32_t, Print1040NR, (), (override));
    MOCK_METHOD(std::int32_t, IsProductRange300, (), (override));
    MOCK_METHOD(std::int32_t, IsProductRange400, (), (override));
    MOCK_METHOD(IFormManager*, GetFederalFormManager, (), (override));
    MOCK_METHOD(IFormManager*, GetFormManager, (const char* moduleName), (override));
    MOCK_METHOD(void*, GetAppInstance, (), (override));
    MOCK_METHOD(void*, GetMainWindow, (), (override));
    MOCK_METHOD(std::int32_t, ShowFormInTree, (ICalcForm* copy), (override));
    MOCK_METHOD(void, AddPrintItem, (IPrintItem* item), (override));
    MOCK_METHOD(void, ClearPrintItems, (), (override));
    MOCK_METHOD(IPrintItem*, SelectPrintItem, (std::int32_t index), (override));
    MOCK_METHOD(std::int32_t, GetPrintItemCount, (), (override));
    MOCK_METHOD(IPrintItem*, GetSelectedPrintItem, (), (override));
    MOCK_METHOD(std::int32_t, RemovePrintItem, (std::int32_t index), (override));
};

// Copies text into a (buffer, size) output as the interfaces promise: cut to
// size - 1 bytes, NUL-terminated, answering the bytes written.
inline std::int32_t WriteText(const std::string& text, char* buffer, std::uint32_t size)
{
    if (buffer == nullptr || size == 0)
        return 0;
    const std::size_t n = std::min<std::size_t>(text.size(), size - 1);
    text.copy(buffer, n);
    buffer[n] = '\0';
    return static_cast<std::int32_t>(n);
}

}  // namespace ModuleMocks

// Compiled once, in ModuleMocks.cpp, instead of in every test source: the
// strictness wrappers the tests use, and gmock's call machinery of each
// signature above (the bulk of a mock's compile time). A signature missing
// from the list still works; its machinery is compiled where it is used.
#define MODULE_MOCK_SIGNATURES(X) \
    X(ICalcField*(const char*)) \
    X(ICalcField*(const char*, std::uint16_t)) \
    X(ICalcField*(std::uint16_t)) \
    X(ICalcForm*()) \
    X(ICalcForm*(ICalcForm*, std::int32_t)) \
    X(ICalcForm*(ICalcForm*, std::uint16_t, std::int32_t)) \
    X(ICalcForm*(const char*, std::int32_t, std::span<const unsigned char>, std::span<const unsigned char>, \
                 std::span<const unsigned char>, std::span<const unsigned char>)) \
    X(ICalcForm*(std::uint16_t, ICalcForm*)) \
    X(ICalcForm*(std::uint16_t, std::int32_t)) \
    X(ICalcForm*(std::uint16_t, std::int32_t, ICalcForm*)) \
    X(ICalcForm*(std::uint16_t, std::uint16_t)) \
    X(IFormManager*()) \
    X(IFormManager*(const char*)) \
    X(IPrintElement*(std::int32_t)) \
    X(IPrintItem*()) \
    X(IPrintItem*(std::int32_t)) \
    X(IPrintManager*()) \
    X(const char*()) \
    X(double()) \
    X(std::int32_t()) \
    X(std::int32_t(ICalcField*, std::span<unsigned char>)) \
    X(std::int32_t(ICalcField*, std::span<unsigned char>, std::int32_t)) \
    X(std::int32_t(ICalcForm*)) \
    X(std::int32_t(ICalcForm*, std::int32_t)) \
    X(std::int32_t(ICalcForm*, std::uint16_t)) \
    X(std::int32_t(char*, std::uint32_t)) \
    X(std::int32_t(char*, std::uint32_t, std::uint16_t)) \
    X(std::int32_t(char*, std::uint32_t, std::uint16_t, std::uint16_t)) \
    X(std::int32_t(const char*)) \
    X(std::int32_t(const char*, const char*, std::uint32_t)) \
    X(std::int32_t(const char*, std::int32_t)) \
    X(std::int32_t(const char*, std::int32_t, std::span<const unsigned char>, std::span<const unsigned char>, \
                   std::span<const unsigned char>, std::int32_t)) \
    X(std::int32_t(const char*, std::span<char>)) \
    X(std::int32_t(const char*, std::span<unsigned char>)) \
    X(std::int32_t(const char*, std::uint32_t)) \
    X(std::int32_t(double)) \
    X(std::int32_t(std::int32_t)) \
    X(std::int32_t(std::int32_t, char*, std::uint32_t)) \
    X(std::int32_t(std::int32_t, std::int32_t, PrintListItem&)) \
    X(std::int32_t(std::int64_t)) \
    X(std::int32_t(std::span<const unsigned char>)) \
    X(std::int32_t(std::span<unsigned char>)) \
    X(std::int32_t(std::uint16_t)) \
    X(std::int32_t(std::uint16_t, std::int32_t)) \
    X(std::int32_t(std::uint16_t, std::span<unsigned char>)) \
    X(std::int32_t(std::uint16_t, std::uint16_t)) \
    X(std::int32_t(std::uint16_t, std::uint16_t, std::int32_t, FieldLink&)) \
    X(std::int32_t(std::uint16_t, std::uint32_t)) \
    X(std::int32_t(std::uint32_t)) \
    X(std::int64_t()) \
    X(std::int64_t(const char*)) \
    X(std::uint16_t()) \
    X(std::uint16_t(const char*)) \
    X(std::uint16_t(std::uint16_t, const char*, std::uint16_t)) \
    X(std::uint16_t(std::uint16_t, std::int32_t)) \
    X(std::uint32_t()) \
    X(std::uint32_t(ICalcField*)) \
    X(std::uint32_t(ICalcField*, std::int32_t)) \
    X(std::uint32_t(const char*)) \
    X(std::uint32_t(std::uint16_t)) \
    X(void()) \
    X(void(IFormManager*)) \
    X(void(IPrintItem*)) \
    X(void(IPrintManager*)) \
    X(void(ITaxAppObject*)) \
    X(void(const char*)) \
    X(void(std::int32_t)) \
    X(void(std::uint16_t)) \
    X(void(std::uint32_t, std::int32_t)) \
    X(void(void*)) \
    X(void*())

#define MODULE_MOCK_EXTERN_SIGNATURE(...) \
    extern template class ::testing::internal::FunctionMocker<__VA_ARGS__>;
MODULE_MOCK_SIGNATURES(MODULE_MOCK_EXTERN_SIGNATURE)
#undef MODULE_MOCK_EXTERN_SIGNATURE

#define MODULE_MOCK_CLASSES(X) \
    X(MockCalcField) X(MockCalcForm) X(MockFormManager) X(MockPrintElement) X(MockPrintItem) X(MockPrintManager) \
    X(MockTaxAppObject)

#define MODULE_MOCK_EXTERN_WRAPPERS(Mock) \
    extern template class ::testing::NiceMock<ModuleMocks::Mock>; \
    extern template class ::testing::StrictMock<ModuleMocks::Mock>;
MODULE_MOCK_CLASSES(MODULE_MOCK_EXTERN_WRAPPERS)
#undef MODULE_MOCK_EXTERN_WRAPPERS
