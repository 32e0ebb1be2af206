#pragma once

#include <gmock/gmock.h>

#include <cstdint>
#include <map>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "tests/modules/interface/ModuleMocks.h"

namespace FakeModules {

using ::testing::_;
using ::testing::Invoke;
using ::testing::NiceMock;
using ::testing::Return;
using ModuleMocks::WriteText;

// A calculation module held in memory, behind the gmock form manager, with
// forms, copies and text fields. Copies serialise as "FIELD=value;" pairs
// headed by "COPY:"; a blob that does not start so is refused by LoadData.
// The module map is "MAP:" + version, a form map "FORMMAP:" + form name.
// Tests add expectations on `manager` as they need; everything else answers
// as a small but consistent module would. Its members are compiled once, in
// FakeModule.cpp.
class FakeModule {
public:
    struct Copy {
        NiceMock<ModuleMocks::MockCalcForm> form;
        std::uint16_t formId = 0;
        std::uint16_t copyNumber = 0;
        std::map<std::string, std::string> values;
        std::map<std::uint16_t, std::unique_ptr<NiceMock<ModuleMocks::MockCalcField>>> fields;
    };
    struct Form {
        std::string name;
        std::vector<std::string> fieldNames;
        std::uint32_t properties = 0;
        std::uint16_t nextCopyNumber = 1;
        std::vector<std::unique_ptr<Copy>> copies;
    };
    struct ImportCall {
        std::string formName;
        std::int32_t savedDate = 0;
        std::string moduleMap;
        std::string federalModuleMap;
        std::string formMap;
        std::string formData;
    };

    FakeModule(std::string moduleName, std::string versionText, bool federal);
    ~FakeModule();
    FakeModule(const FakeModule&) = delete;
    FakeModule& operator=(const FakeModule&) = delete;

    // Forms get ids 1, 2, ... in the order added.
    std::uint16_t AddForm(const std::string& formName, std::vector<std::string> fieldNames,
                          std::uint32_t properties = 0);
    ICalcForm* AddCopy(const std::string& formName, std::map<std::string, std::string> values = {});

    // The value of a field on the copy at a 1-based position; "" when absent.
    std::string Value(const std::string& formName, int position, const std::string& field) const;
    int CopyCount(const std::string& formName) const;
    std::vector<std::uint16_t> CopyNumbers(const std::string& formName) const;
    IFormManager* Manager() { return &manager; }

    NiceMock<ModuleMocks::MockFormManager> manager;
    std::string name;
    std::string version;
    bool isFederal;
    std::int32_t activateResult = 1;
    std::map<std::string, std::int64_t> amounts;
    std::map<std::string, std::string> namedTexts;
    std::vector<std::unique_ptr<Form>> forms;
    std::vector<ImportCall> imports;
    std::vector<IFormManager*> attached;
    IFormManager* federalManager = nullptr;
    int resets = 0;
    int recalculations = 0;
    int activations = 0;

private:
    static std::string Encode(const Copy& copy);
    static bool Decode(std::span<const unsigned char> data, std::map<std::string, std::string>& values);
    const Form* FindForm(const std::string& formName) const;
    std::uint16_t FormId(const char* formName) const;
    Form* FormAt(std::uint16_t id) const;
    std::uint16_t FieldId(std::uint16_t formId, const char* fieldName, std::uint16_t row) const;
    ICalcField* FieldOf(Copy& copy, std::uint16_t fieldId);
    Copy* NewCopy(std::uint16_t formId);
    void Wire();
    ICalcField* NamedField(const char* item);
    std::string ModuleMap() const { return "MAP:" + version; }

    std::map<std::string, std::unique_ptr<NiceMock<ModuleMocks::MockCalcField>>> namedFields;
};

}  // namespace FakeModules
