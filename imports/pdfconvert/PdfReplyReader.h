// The reader half of the conversion client: the reply's pages turned into
// the forms of an import data set.
#pragma once

#include <array>
#include <string>
#include <vector>

#include "imports/pdfconvert/ImportDocumentReader.h"

namespace ImportModel {

class IForm;
class IFormProperty;
class PdfImportDataSet;

// Page types of the reply: the form types of the import model for the forms
// themselves, plus the pages that continue a form.
namespace PageType {
inline constexpr int Unknown = -1;
inline constexpr int Form2210 = 9;                 // read into the Schedule D form
inline constexpr int AdditionalCareProviders = 11; // the first Form 2441
inline constexpr int AdditionalDependents = 13;    // the Form 1040 family form
inline constexpr int AdditionalScheduleE = 15;     // the last Schedule E begun
}  // namespace PageType

// What a page says it is.
struct PageIdentity {
    int pageType = PageType::Unknown;
    // The producing software's id (3 for this program's own returns), -1 unknown.
    int sourceSoftware = -1;
    // "formPageNum"'s first character as a digit; 0 without one.
    int pageNumber = 0;
};

// Reads the pages of one reply into the data set (not owned), in document
// order. Its counters carry copy numbers and dependent places from page to
// page, so one reader serves one reply. One thread; no lock.
//
//   PdfReplyReader reader(&dataSet);
//   if (!reader.ReadPages(document.Pages()) && reader.IsWrongYear()) ... another year's return
class PdfReplyReader {
public:
    explicit PdfReplyReader(PdfImportDataSet* dataSet);

    // True when at least one page of the Form 1040 family was read; false at
    // once when a page is of another tax year. The pages' values are cleaned
    // in place.
    bool ReadPages(std::vector<ImportPage>& pages);
    bool IsWrongYear() const { return wrongYear_; }
    // The software the first recognised page named; -1 before.
    int SourceSoftware() const { return sourceSoftware_; }

    // False when the page's form or its software is not known.
    static bool IdentifyPage(const ImportPage& page, PageIdentity& identity);
    // Removes line feeds, tabs and carriage returns from every value.
    static void CleanPageValues(ImportPage& page);
    // The ids whose reply value is cleaned as an amount before it is stored.
    static bool IsAmountField(int fieldId);

private:
    // Copy counters of the forms that may come several times.
    enum Copies { Form2441Copies, ScheduleCCopies, ScheduleECopies, ScheduleFCopies, CopyKinds };

    bool IsPageUnread(int pageType, int pageNumber) const;
    bool ReadPage(ImportPage& page, int pageType, int pageNumber);
    int NextCopyIndex(int pageType, int& pageNumber);
    IForm* MakeForm(int formType, int index);
    IFormProperty* GetOrCreateProperty(IForm& form, int fieldId);
    bool ReadFormPage(ImportPage& page, int pageType, IForm& form, int pageNumber);

    bool Read1040(ImportPage& page, IForm& form, int pageNumber);
    bool Read1040EZ(ImportPage& page, IForm& form);
    bool ReadScheduleC(IForm& form, int pageNumber);
    bool ReadScheduleCEZ(IForm& form);
    bool ReadScheduleD(IForm& form, int pageNumber);
    bool ReadScheduleE(const ImportPage& page, IForm& form);
    bool ReadScheduleF(IForm& form);
    bool Read2441(ImportPage& page, IForm& form, int pageNumber);
    bool ReadAdditionalCareProviders(const ImportPage& page, IForm& form);
    bool ReadAdditionalDependents(const ImportPage& page, IForm& form);

    // Steps the Form 1040 family readers share; ez: the Form 1040EZ's variant.
    bool IsOtherYear(const ImportPage& page, bool ez) const;
    void CheckNumbers(IForm& form);
    void CleanDesigneePhone(IForm& form);
    void ReadNameBlock(const ImportPage& page, IForm& form, bool ez);
    void ReadStreetApartment(IForm& form);
    void ReadAddressLine(const ImportPage& page, IForm& form);
    void CheckIdNumbers(IForm& form);
    bool SplitClientCity(IForm& form, bool ez);
    void SplitMiddleInitials(IForm& form, bool ez);
    void ReadDependents(IForm& form);
    void ExpandCountryCode(IForm& form);
    // The schedules' shared steps.
    bool SplitBusinessCity(IForm& form);
    void ClearDashLines(IForm& form, int firstId, int lastId);
    // The rows' shared steps.
    bool IsDuplicateProvider(const IForm& form, const std::string& first, const std::string& last) const;
    static bool DependentRowExists(const IForm& form, const std::string& ssn);

    bool SetValue(IForm& form, int fieldId, const std::string& value);
    // The page's value of that name, or null.
    static const std::string* PageValue(const ImportPage& page, const std::string& name);

    PdfImportDataSet* dataSet_;
    int scheduleERow_ = 0;
    int sourceSoftware_ = -1;
    int dependentRows_ = 0;
    std::array<int, CopyKinds> copies_{};
    // The form of the copy begun last of each kind, so a continued page
    // finds its own form whatever place the data set gave it; null when
    // none (or it was dropped).
    std::array<IForm*, CopyKinds> currentCopy_{};
    bool wrongYear_ = false;
    bool form1040Read_[2] = {false, false};
    bool scheduleDRead_[2] = {false, false};
    bool form2441Read_[2] = {false, false};
};

}  // namespace ImportModel
