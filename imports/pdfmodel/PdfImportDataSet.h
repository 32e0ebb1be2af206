#pragma once

#include <array>
#include <map>
#include <memory>
#include <string>

#include "modules/importmodel/ImportForm.h"

class CTaxModuleManager;

namespace ImportModel {

// The forms of one prior-year import, kept by form type, and the catalogue
// of field-id names. Filled by the conversion reply's reader or from the open
// return (LoadFromReturn); read by the return importer. Owns every form it
// holds. One thread at a time; never copied.
class PdfImportDataSet {
public:
    // Places of the form types that may hold several forms.
    static constexpr int kForm2441Places = 8;
    static constexpr int kScheduleCPlaces = 200;  // types 3 and 4 share them
    static constexpr int kScheduleEPlaces = 24;
    static constexpr int kScheduleFPlaces = 200;

    // Origins: made for a converted PDF, or filled from the open return.
    static constexpr int kOriginPdf = 1;
    static constexpr int kOriginReturn = 2;

    PdfImportDataSet() = default;
    PdfImportDataSet(const PdfImportDataSet&) = delete;
    PdfImportDataSet& operator=(const PdfImportDataSet&) = delete;
    ~PdfImportDataSet();

    // Stores the form. Multi-form types take the first free place (a place
    // RemoveForm emptied included); the 1040 family (0-2), Schedule D (6) and
    // the supporting schedules (14) replace the form held before. False, the
    // form freed, for a null form, another type or no free place.
    bool AddForm(std::unique_ptr<IForm> form, int formType);
    // The form at the place (multi-form types) or the single form of the type
    // whatever the index; null otherwise.
    IForm* GetForm(int formType, int index) const;
    // Forms held of the type (1 or 0 for single-form types).
    int GetFormCount(int formType) const;
    // Deletes the form when a multi-form type holds it; else changes nothing.
    void RemoveForm(const IForm* form, int formType);
    // Deletes every form.
    void Clear();

    // Fills the catalogue of field-id names.
    void BuildFieldNames();
    // The catalogue name of the id, or "" (several ids share one name).
    std::string GetFieldName(int fieldId) const;
    // The form type holding the field id and its copy number: 0 and 1 for
    // ids 1-51 and 64-112; -1 (copy number untouched) for any other id.
    static int LocateField(int fieldId, int& copyNumber);

    int GetOrigin() const { return origin_; }
    int GetFormVariant() const { return formVariant_; }
    void SetFormVariant(int variant) { formVariant_ = variant; }

    // Fills the data set with the open return's 1040 values of the
    // catalogue (ids 0-119) from the federal module of the host; nothing
    // when host is null. Module calls: user-interface thread only.
    void LoadFromReturn(CTaxModuleManager* host, int origin);

private:
    template <int N>
    struct Places {
        std::array<std::unique_ptr<IForm>, N> forms;
        int count = 0;
    };

    void LoadField(CTaxModuleManager& host, const std::string& name, int fieldId);

    Places<kForm2441Places> form2441_;
    Places<kScheduleCPlaces> scheduleC_;
    Places<kScheduleEPlaces> scheduleE_;
    Places<kScheduleFPlaces> scheduleF_;
    std::unique_ptr<IForm> form1040_;
    std::unique_ptr<IForm> scheduleD_;
    std::unique_ptr<IForm> supporting_;
    std::map<int, std::string> fieldNames_;
    int origin_ = kOriginPdf;
    int formVariant_ = 0;
};

}  // namespace ImportModel
