/*
 * Turns the pages of a conversion reply, each a set of named text values, into forms held by the
 * import data set. ReadPages cleans and identifies a page, drops repeats and hands it to ReadPage,
 * which finds or makes the form, copies the mapped values in and passes it on to the reader for
 * that page type. Read flags, copy counters and pointers to the copies in progress are carried
 * from page to page, so pages must come in reply order. The data set owns the forms; the reader
 * keeps plain pointers to them.
 */
#include "imports/pdfconvert/PdfReplyReader.h"

#include <algorithm>
#include <map>
#include <string_view>

#include "foundation/strings/StrHelpers.h"
#include "imports/pdfconvert/ImportText.h"
#include "imports/pdfmodel/ImportFieldMaps.h"
#include "imports/pdfmodel/ImportForms.h"
#include "imports/pdfmodel/PdfImportDataSet.h"
#include "modules/importmodel/ImportForm.h"

namespace ImportModel {

namespace {

struct NamedId {
    std::string_view name;
    int id;
};

// "companyName" -> the producing software, compared exactly.
constexpr NamedId kSoftware[] = {
    {"Quorin", 3},         {"QuorinOnline", 3},   {"QuorinDesktop", 3},    {"QuoRIN", 3},
    {"QuoRINOnline", 3},   {"QuoRINDesktop", 3},  {"HRBlock", 6},          {"HRBlockOnline", 6},
    {"HRBlockDesktop", 7}, {"TurboTax", 4},       {"TurboTaxOnline", 4},   {"TurboTaxDesktop", 5},
    {"IntuitPrepOnline", 8}, {"TaxSlayer", 12},   {"ATX", 1},              {"ProSeries", 11},
    {"Crosslink", 2},      {"Drake", 9},          {"Taxwise", 10},         {"TaxWise", 10},
    {"Lacerte", 13},
};

// "formName" -> the page type.
constexpr NamedId kPageTypes[] = {
    {"1040", FormType::Form1040},
    {"1040A", FormType::Form1040A},
    {"1040EZ", FormType::Form1040EZ},
    {"SchC", FormType::ScheduleC},
    {"SchC-EZ", FormType::ScheduleCEZ},
    {"SchD", FormType::ScheduleD},
    {"SchE", FormType::ScheduleE},
    {"SchF", FormType::ScheduleF},
    {"2210", PageType::Form2210},
    {"2441", FormType::Form2441},
    {"AdditionalCareProviders", PageType::AdditionalCareProviders},
    {"AdditionalCareProviders1", PageType::AdditionalCareProviders},
    {"AdditionalDependents", PageType::AdditionalDependents},
    {"AdditionalDependents1", PageType::AdditionalDependents},
    {"AdditionalSchE", PageType::AdditionalScheduleE},
};

// Gives -1 both when the page lacks the key and when the table lacks the name. The match is exact,
// case and spaces included, which is why the software table lists both "Taxwise" and "TaxWise".
int Lookup(const ImportPage& page, const char* key, const NamedId* begin, const NamedId* end)
{
    const auto value = page.find(key);
    if (value == page.end())
        return -1;
    const auto found = std::find_if(begin, end, [&](const NamedId& entry) { return entry.name == value->second; });
    return found == end ? -1 : found->id;
}

bool IsForm1040Family(int pageType)
{
    return pageType == FormType::Form1040 || pageType == FormType::Form1040A || pageType == FormType::Form1040EZ;
}

}  // namespace

PdfReplyReader::PdfReplyReader(PdfImportDataSet* dataSet) : dataSet_(dataSet) {}

void PdfReplyReader::CleanPageValues(ImportPage& page)
{
    // This must run before IdentifyPage: a "formName" of "1040" with a line feed after it would
    // match no table row. Spaces stay.
    for (auto& [name, value] : page)
        std::erase_if(value, [](char c) { return c == '\n' || c == '\t' || c == '\r'; });
}

bool PdfReplyReader::IdentifyPage(const ImportPage& page, PageIdentity& identity)
{
    identity.pageType = Lookup(page, "formName", std::begin(kPageTypes), std::end(kPageTypes));
    identity.sourceSoftware = Lookup(page, "companyName", std::begin(kSoftware), std::end(kSoftware));
    const auto number = page.find("formPageNum");
    // Just the first character counts: "2 of 2" gives 50 - 48 = 2, and a letter such as "A" gives
    // 17, which is neither page 1 nor page 2.
    identity.pageNumber =
        number == page.end() || number->second.empty() ? 0 : static_cast<unsigned char>(number->second[0]) - '0';
    return identity.pageType != PageType::Unknown && identity.sourceSoftware != -1;
}

const std::string* PdfReplyReader::PageValue(const ImportPage& page, const std::string& name)
{
    const auto found = page.find(name);
    return found == page.end() ? nullptr : &found->second;
}

bool PdfReplyReader::IsAmountField(int id)
{
    return id == 23 || (id >= 100 && id <= 106) || id == 109 || id == 112 || id == 133 || id == 134 || id == 152 ||
           id == 162 || (id >= 175 && id <= 178) || (id >= 191 && id <= 193) || id == 197 || id == 208 ||
           (id >= 211 && id <= 213) || (id >= 275 && id <= 289);
}

bool PdfReplyReader::ReadPages(std::vector<ImportPage>& pages)
{
    int read1040Pages = 0;
    int acceptedPage1 = -1;
    for (std::size_t j = 0; j < pages.size(); ++j) {
        ImportPage& page = pages[j];
        CleanPageValues(page);
        PageIdentity identity;
        if (!IdentifyPage(page, identity))
            continue;
        // The first recognised page decides the software for the whole reply; MakeForm hands it to
        // each form it creates.
        if (sourceSoftware_ == -1)
            sourceSoftware_ = identity.sourceSoftware;
        const bool family = IsForm1040Family(identity.pageType);
        // A second page 1 is another return's; a page 2 belongs only right
        // after the page 1 taken (or first in the reply).
        if (family && identity.pageNumber == 1 && acceptedPage1 != -1)
            continue;
        // With page 1 taken at index 0, a page 2 passes only at index 1. With none taken, -1 + 1 =
        // 0 lets a page 2 through only as the first page of the reply.
        if (family && identity.pageNumber == 2 && static_cast<long>(j) != acceptedPage1 + 1L)
            continue;
        if (IsPageUnread(identity.pageType, identity.pageNumber) &&
            ReadPage(page, identity.pageType, identity.pageNumber)) {
            if (family) {
                ++read1040Pages;
                // Set only after a successful read, so a page 1 that failed does not shut out a
                // later one.
                if (identity.pageNumber == 1)
                    acceptedPage1 = static_cast<int>(j);
            }
        } else if (wrongYear_) {
            // Any other failure just skips the page; a wrong year ends the whole reply.
            return false;
        }
    }
    return read1040Pages >= 1;
}

bool PdfReplyReader::IsPageUnread(int pageType, int pageNumber) const
{
    const bool* flags = nullptr;
    switch (pageType) {
    case FormType::Form1040:
    case FormType::Form1040A:
        flags = form1040Read_;
        break;
    case FormType::Form1040EZ:
        // The Form 1040EZ shares the flags of the Form 1040 and 1040A: once the first page of one
        // is read, the others are skipped.
        return !form1040Read_[0];
    case FormType::ScheduleD:
        flags = scheduleDRead_;
        break;
    case FormType::Form2441:
        flags = form2441Read_;
        break;
    default:
        return true;
    }
    return !flags[pageNumber == 1 ? 0 : 1];
}

// Answers 1 when the page begins a copy, -1 when it continues one and 0 for a type without copies,
// whose pageNumber is left alone. Otherwise pageNumber comes back as the copy's number: Schedule C
// pages numbered 1, 2, 1 give copies 1, 1, 2.
int PdfReplyReader::NextCopyIndex(int pageType, int& pageNumber)
{
    int kind = -1;
    switch (pageType) {
    case FormType::ScheduleC:
    case FormType::ScheduleCEZ:
        kind = ScheduleCCopies;
        break;
    case FormType::ScheduleE:
        kind = ScheduleECopies;
        break;
    case FormType::ScheduleF:
        kind = ScheduleFCopies;
        break;
    case FormType::Form2441:
        kind = Form2441Copies;
        break;
    default:
        return 0;
    }
    const bool begins = pageNumber == 1;
    if (begins) {
        // A new Schedule E starts its rental rows at place 0 again. Additional Schedule E pages do
        // not come through here, so their rows go on from the last place used.
        ++copies_[kind];
        if (pageType == FormType::ScheduleE)
            scheduleERow_ = 0;
    }
    pageNumber = copies_[kind];
    return begins ? 1 : -1;
}

IForm* PdfReplyReader::MakeForm(int formType, int index)
{
    std::unique_ptr<IForm> made = CreateImportForm(formType, index, sourceSoftware_);
    // Taken before the move: the data set owns the form from then on, and callers work through
    // this plain pointer.
    IForm* form = made.get();
    // A data set with no place left refuses (and frees) the form: the page
    // then fails instead of overwriting another form.
    if (!form || !dataSet_->AddForm(std::move(made), formType))
        return nullptr;
    return form;
}

IFormProperty* PdfReplyReader::GetOrCreateProperty(IForm& form, int fieldId)
{
    // An existing property is reused, so a later value replaces an earlier one instead of adding a
    // second entry.
    if (IFormProperty* property = form.FindProperty(fieldId, 0))
        return property;
    std::unique_ptr<IFormProperty> made = CreateFormProperty(kTextPropertyKind, fieldId, 0);
    IFormProperty* property = made.get();
    if (!property || !form.AddProperty(std::move(made)))
        return nullptr;
    return property;
}

bool PdfReplyReader::SetValue(IForm& form, int fieldId, const std::string& value)
{
    IFormProperty* property = GetOrCreateProperty(form, fieldId);
    if (!property)
        return false;
    property->SetValue(value);
    return true;
}

bool PdfReplyReader::ReadPage(ImportPage& page, int pageType, int pageNumber)
{
    if (!dataSet_)
        return false;
    IForm* form = nullptr;
    // NextCopyIndex overwrites the number it is given with a copy number, so the page number is
    // kept here for the form's reader.
    int readAs = pageNumber;
    if (pageType == PageType::AdditionalDependents) {
        form = dataSet_->GetForm(FormType::Form1040, 0);
        readAs = -1;
    } else if (pageType == PageType::AdditionalScheduleE) {
        form = currentCopy_[ScheduleECopies];
        readAs = -1;
    } else if (pageType == PageType::AdditionalCareProviders) {
        form = dataSet_->GetForm(FormType::Form2441, 0);
        if (!form)
            form = MakeForm(FormType::Form2441, 0);
        readAs = 0;
    } else {
        // A Form 2210 page only borrows the Schedule D form; its own type still picks the field
        // names and the reader.
        const int formType = pageType == PageType::Form2210 ? FormType::ScheduleD : pageType;
        int copy = pageNumber;
        const int result = NextCopyIndex(pageType, copy);
        if (result == 0) {
            form = dataSet_->GetForm(formType, copy - 1);
            if (!form)
                form = MakeForm(formType, copy - 1);
        } else {
            const int kind = pageType == FormType::ScheduleC || pageType == FormType::ScheduleCEZ ? ScheduleCCopies
                             : pageType == FormType::ScheduleE                                    ? ScheduleECopies
                             : pageType == FormType::ScheduleF                                    ? ScheduleFCopies
                                                                                                  : Form2441Copies;
            // A page that continues a copy goes to that copy's form; when the form is gone, as
            // after ReadScheduleF drops one, a new form is made.
            form = result == 1 ? nullptr : currentCopy_[kind];
            if (!form)
                form = currentCopy_[kind] = MakeForm(formType, copy - 1);
        }
        if (form) {
            const std::map<int, std::string> names = ConverterFieldNames(pageType);
            if (names.empty() && pageType != FormType::ScheduleE && pageType != FormType::Form2441)
                return false;
            for (const auto& [fieldId, name] : names) {
                const auto found = page.find(name);
                if (found == page.end())
                    continue;
                // This is a reference into the page, so the form's reader sees the cleaned amounts
                // and check marks too.
                std::string& value = found->second;
                if (IsAmountField(fieldId))
                    CleanAmount(value);
                if (name.starts_with("Check_")) {
                    // "1", "X" and an empty value are all stored as "X"; other text such as "0"
                    // leaves the form's field untouched.
                    const std::string mark = StrTrimmed(value);
                    if (mark != "1" && mark != "X" && !value.empty())
                        continue;
                    // assign, not "= \"X\"": gcc 12 warns falsely (-Wrestrict) on the literal.
                    value.assign(1, 'X');
                }
                SetValue(*form, fieldId, StrTrimmed(value));
            }
        }
    }
    return form && ReadFormPage(page, pageType, *form, readAs);
}

bool PdfReplyReader::ReadFormPage(ImportPage& page, int pageType, IForm& form, int pageNumber)
{
    switch (pageType) {
    case FormType::Form1040:
    case FormType::Form1040A:
        return Read1040(page, form, pageNumber);
    case FormType::Form1040EZ:
        return Read1040EZ(page, form);
    case FormType::ScheduleC:
        return ReadScheduleC(form, pageNumber);
    case FormType::ScheduleCEZ:
        return ReadScheduleCEZ(form);
    case FormType::ScheduleD:
        return ReadScheduleD(form, pageNumber);
    case FormType::ScheduleE:
    case PageType::AdditionalScheduleE:
        return ReadScheduleE(page, form);
    case FormType::ScheduleF:
        return ReadScheduleF(form);
    case FormType::Form2441:
        return Read2441(page, form, pageNumber);
    case PageType::AdditionalCareProviders:
        return ReadAdditionalCareProviders(page, form);
    case PageType::AdditionalDependents:
        return ReadAdditionalDependents(page, form);
    default:
        // A Form 2210 page needs no finishing: its mapped values are already in the form.
        return true;
    }
}

}  // namespace ImportModel
