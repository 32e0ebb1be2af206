// The readers that finish a Form 1040 family page and the schedules' pages
// after their mapped values were copied into the form.
#include <algorithm>
#include <string_view>
#include <vector>

#include "foundation/strings/StrHelpers.h"
#include "imports/pdfconvert/ImportTables.h"
#include "imports/pdfconvert/ImportText.h"
#include "imports/pdfconvert/PdfReplyReader.h"
#include "imports/pdfconvert/ReplyFieldIds.h"
#include "imports/pdfmodel/ImportForms.h"
#include "imports/pdfmodel/PdfImportDataSet.h"
#include "modules/importmodel/ImportForm.h"

namespace ImportModel {

namespace F = ReplyField;

namespace {

// The value of a property the form has, or null.
const std::string* FormValue(const IForm& form, int fieldId)
{
    // The pointer looks into the property itself. Callers must take what they need before they set
    // or remove that property.
    const IFormProperty* property = form.FindProperty(fieldId, 0);
    return property ? &property->GetValue() : nullptr;
}

std::vector<std::string> Words(const std::string& text)
{
    return StrSplitNonEmpty(text, ' ');
}

std::string Join(const std::vector<std::string>& words, std::size_t count)
{
    std::string joined;
    for (std::size_t i = 0; i < count; ++i)
        joined += (i ? " " : "") + words[i];
    return joined;
}

struct FullName {
    std::string first;
    std::string middle;
    std::string last;
};

// The Form 1040's rule: the first word is the first name.
FullName NameFromStart(const std::string& text)
{
    FullName name;
    SplitFullName(text, name.first, name.middle, name.last, true);
    return name;
}

// The Form 1040EZ's rule: the last word is the last name; one letter before
// it is the middle initial, a longer word belongs to the last name.
FullName NameFromEnd(const std::string& text)
{
    FullName name;
    // "ANNA B COLE" gives first ANNA, middle B, last COLE; "ANNA DE COLE" gives last "DE COLE" and
    // no middle. A single word is a first name, and an empty line leaves all three parts empty.
    const std::vector<std::string> words = Words(text);
    if (words.size() == 1) {
        name.first = words[0];
    } else if (words.size() == 2) {
        name.first = words[0];
        name.last = words[1];
    } else if (words.size() > 2) {
        name.last = words.back();
        const std::string& before = words[words.size() - 2];
        if (before.size() == 1)
            name.middle = before;
        else
            name.last = before + " " + name.last;
        name.first = Join(words, words.size() - 2);
    }
    return name;
}

// A line of rule dashes the conversion filled an empty line with.
bool IsDashLine(const std::string& value)
{
    // "----" counts as a rule line but "---" alone does not, and text after the first three dashes
    // is not looked at.
    return value.size() > 3 && value.starts_with("---");
}

// Rest and last word of a foreign line; one word is all last word.
void SplitLastWord(const std::string& text, std::string& rest, std::string& last)
{
    // Callers store rest as well, so it is cleared: "CANADA" must give country CANADA with an
    // empty province, not a leftover.
    if (!SplitAtLastSpace(text, rest, last)) {
        rest.clear();
        last = StrTrimmed(text);
    }
}

// A city line as the forms print it ("SPRINGFIELD, IL 62704-1234"): the
// ZIP code when it ends the line, then the state as the last word; a line of
// one word is the city alone.
void SplitCityLine(const std::string& line, std::string& city, std::string& state, std::string& zip)
{
    // Commas go first so that they do not cling to the city. "SPRINGFIELD, IL 62704-1234" then
    // gives ZIP code 62704-1234 and rest "SPRINGFIELD IL", and from that state IL and city
    // SPRINGFIELD. Without a ZIP code at the end, zip keeps what the caller passed.
    std::string text = line;
    std::erase(text, ',');
    text = StrTrimmed(text);
    std::string rest = text;
    if (EndsWithZipCode(text))
        SplitTrailingNumber(text, zip, rest);
    if (!SplitAtLastSpace(rest, city, state))
        city = rest;
}

}  // namespace

bool PdfReplyReader::IsOtherYear(const ImportPage& page, bool ez) const
{
    const std::string* found = PageValue(page, "FormYear_Found");
    if (!found)
        return false;
    const std::string year = StrTrimmed(*found);
    // The Form 1040 tests the first four characters, the Form 1040EZ the whole value.
    const std::string test = ez ? year : year.substr(0, 4);
    // Only a value made of digits can turn the page down: "2014" does, "2015" does not, and a
    // misread "2O15" with a letter in it passes.
    const bool allDigits = std::all_of(test.begin(), test.end(), AsciiIsDigit);
    return allDigits && year.find("15") == std::string::npos;
}

void PdfReplyReader::CheckNumbers(IForm& form)
{
    // A number that fails the test is blanked, not removed, and one that passes is stored trimmed.
    // Only DesigneePINPDF also loses its inner blanks.
    for (int fieldId : {F::BankRoute, F::BankAcct, F::DesigneePINPDF}) {
        IFormProperty* property = form.FindProperty(fieldId, 0);
        if (!property)
            continue;
        std::string number = StrTrimmed(property->GetValue());
        if (fieldId == F::DesigneePINPDF)
            std::erase_if(number, [](char c) { return c == ' ' || c == '\t'; });
        double ones = 0;
        // A number of mostly ones is a misread rule or box edge.
        if (!IsPlausibleOcrNumber(number, ones) || ones > 45.0)
            number.clear();
        property->SetValue(number);
    }
}

void PdfReplyReader::CleanDesigneePhone(IForm& form)
{
    // "(555) 123-4567" keeps its digits and hyphens.
    if (IFormProperty* phone = form.FindProperty(F::DesigneePhone, 0)) {
        std::string text = phone->GetValue();
        CleanAmount(text);
        phone->SetValue(text);
    }
}

void PdfReplyReader::ReadNameBlock(const ImportPage& page, IForm& form, bool ez)
{
    std::vector<std::string> lines;
    int first = 0;
    int last = 0;
    for (int n = 1; n <= 6; ++n) {
        const std::string* line = PageValue(page, "MainBlock_" + std::to_string(n));
        if (line) {
            first = first ? first : n;
            last = n;
        }
        lines.push_back(line ? *line : std::string());
    }
    const int count = first ? last + 1 - first : 0;
    if (count < 3)
        return;
    // The first line found moves to index 0; padding back to six entries keeps each index used
    // below in range.
    lines.erase(lines.begin(), lines.begin() + (first - 1));
    lines.resize(6);
    // All three parts are written, empty ones too, so a mapped middle name does not survive beside
    // a new first name.
    const auto setName = [&](const std::string& text, int firstId, int middleId, int lastId) {
        const FullName name = ez ? NameFromEnd(text) : NameFromStart(text);
        SetValue(form, firstId, name.first);
        SetValue(form, middleId, name.middle);
        SetValue(form, lastId, name.last);
    };
    setName(lines[0], F::TaxpayerFName, F::TaxpayerMName, F::TaxpayerLName);
    // Three lines are name, street and city; from four on, the second is the spouse and the street
    // comes third.
    if (count >= 4)
        setName(lines[1], F::SpouseFName, F::SpouseMName, F::SpouseLName);
    SetValue(form, F::ClientStreet, count == 3 ? lines[1] : lines[2]);
    if (count <= 4) {
        SetValue(form, F::ClientCity, count == 3 ? lines[2] : lines[3]);
        return;
    }
    std::string rest;
    std::string postal;
    std::string province;
    std::string country;
    // With five or six lines the last one is read from its end as a foreign line: "ONTARIO CANADA
    // K1A0B1" gives postal code K1A0B1, then country CANADA and province ONTARIO. Setting the
    // country also keeps SplitClientCity from splitting the city line.
    SplitLastWord(count == 6 ? lines[5] : lines[4], rest, postal);
    SplitLastWord(rest, province, country);
    SetValue(form, F::ClientCountry, country);
    SetValue(form, F::ClientProvince, province);
    SetValue(form, F::ClientForeignZip, postal);
}

void PdfReplyReader::ReadDependents(IForm& form)
{
    for (int n = 1; n <= 6; ++n) {
        const std::string* nameText = FormValue(form, F::DependentFirstName(n));
        const std::string* relationText = FormValue(form, F::DependentRelationship(n));
        const std::string* ssnText = FormValue(form, F::DependentSsn(n));
        // The first place that lacks one of the three fields ends the list. A field with empty
        // text still counts as present.
        if (!nameText || !relationText || !ssnText)
            return;
        // The place comes from a counter of the reader, not from n, so rows go on across calls. It
        // is used up even when the row cannot be stored.
        const int index = dependentRows_++;
        const FullName name = NameFromStart(*nameText);
        // The row is given no separate middle name, so it is joined to the first name: ANNA and B
        // become "ANNA B".
        const std::string firstName = StrTrimmed(name.middle.empty() ? name.first : name.first + " " + name.middle);
        std::string relationship = *relationText;
        CompleteRelationship(relationship);
        std::string ssn = *ssnText;
        CleanIdNumber(ssn);
        IFormComplexProperty* row = form.GetRow(RowKind::Dependent, index);
        if (!row) {
            std::unique_ptr<IFormComplexProperty> made = CreateComplexProperty(RowKind::Dependent);
            row = made.get();
            // A place past the form's dependent rows stores nothing.
            if (!row || !form.SetRow(std::move(made), RowKind::Dependent, index))
                row = nullptr;
        }
        if (row) {
            row->SetValue(FieldId::DependentFirstName, firstName);
            row->SetValue(FieldId::DependentLastName, StrTrimmed(name.last));
            row->SetValue(FieldId::DependentRelationship, relationship);
            row->SetValue(FieldId::DependentSsn1, ssn);
        }
        // The numbered fields only carry the values to the row and are dropped even when no row
        // could be stored. The three text pointers must not be used after this.
        form.RemoveProperty(F::DependentFirstName(n), 0);
        form.RemoveProperty(F::DependentRelationship(n), 0);
        form.RemoveProperty(F::DependentSsn(n), 0);
    }
}

bool PdfReplyReader::Read1040(ImportPage& page, IForm& form, int pageNumber)
{
    const bool ez = false;
    // Any number but 1, 0 included, is read as the second page, which has no year check of its
    // own.
    if (pageNumber != 1) {
        CheckNumbers(form);
        CleanDesigneePhone(form);
        form1040Read_[1] = true;
        return true;
    }
    // The flag set here makes ReadPages stop the whole reply, so the check comes before the steps
    // that rework the form.
    if (IsOtherYear(page, ez)) {
        wrongYear_ = true;
        return false;
    }
    if (const std::string* hoh = FormValue(form, F::HOHFName)) {
        std::string first;
        std::string last;
        if (SplitAtLastSpace(*hoh, first, last)) {
            SetValue(form, F::HOHFName, first);
            SetValue(form, F::HOHLName, last);
        }
    }
    // This field holds a name followed by an SSN. The number goes to the spouse's field, where
    // CheckIdNumbers later tests it, and the name is put in the page under the key that the next
    // step reads.
    if (const std::string* withSsn = PageValue(page, "FilingStatus_Separately_FullName_SSN")) {
        if (GetOrCreateProperty(form, F::MFSFName)) {
            const std::string text = *withSsn;
            std::string number;
            std::string name;
            if (SplitTrailingNumber(text, number, name)) {
                page.emplace("FilingStatus_Separately_FullName", name);
                SetValue(form, F::SpouseSSN, number);
            } else {
                page.emplace("FilingStatus_Separately_FullName", text);
            }
        }
    }
    const std::string* separate = PageValue(page, "FilingStatus_Separately_FullName");
    if (!separate)
        separate = PageValue(page, "FilingStatus_Separately_Name");
    if (separate) {
        const std::string* box = PageValue(page, "Check_FilingStatus_Separately");
        // A name in this place is enough to set the filing status, even when the page's box
        // carries no mark.
        if (!box || (*box != "X" && *box != "1"))
            SetValue(form, F::FilingStatusMFS, "X");
        const FullName name = NameFromStart(*separate);
        SetValue(form, F::MFSFName, name.first);
        SetValue(form, F::MFSMName, name.middle);
        SetValue(form, F::MFSLName, name.last);
    }
    // From here a later source overwrites an earlier one: the block of lines, then the full-name
    // fields, the address line and the foreign line. Changing the order changes which value wins.
    ReadNameBlock(page, form, false);
    ReadStreetApartment(form);
    for (const auto& [key, ids] : {std::pair{"FullName_1", std::array{F::TaxpayerFName, F::TaxpayerMName, F::TaxpayerLName}},
                                   std::pair{"FullName_2", std::array{F::SpouseFName, F::SpouseMName, F::SpouseLName}}}) {
        if (const std::string* full = PageValue(page, key)) {
            const FullName name = NameFromStart(*full);
            SetValue(form, ids[0], name.first);
            SetValue(form, ids[1], name.middle);
            SetValue(form, ids[2], name.last);
        }
    }
    ReadAddressLine(page, form);
    if (const std::string* foreign = PageValue(page, "AllForeignInformation")) {
        std::string postal;
        std::string names;
        for (const std::string& word : Words(*foreign)) {
            // Words with a digit make up the postal code, whatever their place: "ONTARIO CANADA
            // K1A 0B1" gives "K1A 0B1" and leaves "ONTARIO CANADA" for province and country.
            const bool hasDigit = std::any_of(word.begin(), word.end(), AsciiIsDigit);
            (hasDigit ? postal : names) += word + " ";
        }
        for (std::string* text : {&postal, &names})
            if (!text->empty())
                text->pop_back();
        std::string province;
        std::string country;
        SplitLastWord(names, province, country);
        SetValue(form, F::ClientCountry, country);
        SetValue(form, F::ClientProvince, province);
        SetValue(form, F::ClientForeignZip, postal);
    }
    CheckIdNumbers(form);
    // This follows the steps that may set the country or province, since either one marks the
    // address as foreign. On failure form1040Read_[0] stays false, so a later page 1 can still be
    // read.
    if (!SplitClientCity(form, ez))
        return false;
    SplitMiddleInitials(form, ez);
    ReadDependents(form);
    form1040Read_[0] = true;
    ExpandCountryCode(form);
    return true;
}

bool PdfReplyReader::Read1040EZ(ImportPage& page, IForm& form)
{
    const bool ez = true;
    CleanDesigneePhone(form);
    if (IsOtherYear(page, ez)) {
        wrongYear_ = true;
        return false;
    }
    CheckNumbers(form);
    ReadNameBlock(page, form, true);
    ReadStreetApartment(form);
    // The name is cut only into first and last here; the initial stays with the first name until
    // SplitMiddleInitials. "ANNA B COLE" becomes "ANNA B" and COLE, then ANNA, B and COLE.
    for (const auto& [key, firstId, lastId] : {std::tuple{"FullName_1", F::TaxpayerFName, F::TaxpayerLName},
                                                std::tuple{"FullName_2", F::SpouseFName, F::SpouseLName}}) {
        if (const std::string* full = PageValue(page, key)) {
            std::string first;
            std::string last;
            if (!SplitAtLastSpace(*full, first, last))
                first = StrTrimmed(*full);
            SetValue(form, firstId, first);
            SetValue(form, lastId, last);
        }
    }
    ReadAddressLine(page, form);
    if (const std::string* foreign = PageValue(page, "AllForeignInformation")) {
        std::string rest;
        std::string postal;
        std::string province;
        std::string country;
        SplitLastWord(*foreign, rest, postal);
        SplitLastWord(rest, province, country);
        SetValue(form, F::ClientCountry, country);
        SetValue(form, F::ClientProvince, province);
        SetValue(form, F::ClientForeignZip, postal);
    }
    SplitClientCity(form, ez);
    SplitMiddleInitials(form, ez);
    CheckIdNumbers(form);
    // The form is read as a single page, so both flags are set and a later Form 1040 or 1040A page
    // of either number is skipped.
    form1040Read_[0] = form1040Read_[1] = true;
    ExpandCountryCode(form);
    return true;
}

void PdfReplyReader::ReadStreetApartment(IForm& form)
{
    const std::string* street = FormValue(form, F::ClientStreet);
    if (!street)
        return;
    std::string rest = *street;
    std::string apartment;
    if (SplitApartmentMarker(rest, apartment)) {
        SetValue(form, F::ClientStreet, rest);
        SetValue(form, F::ClientApt, apartment);
    }
}

void PdfReplyReader::ReadAddressLine(const ImportPage& page, IForm& form)
{
    const std::string* line = PageValue(page, "AddressWithAptNumber");
    if (!line)
        return;
    std::string street = *line;
    std::string apartment;
    if (SplitAddressApartment(street, apartment)) {
        SetValue(form, F::ClientStreet, street);
        SetValue(form, F::ClientApt, apartment);
    } else {
        // The line is stored as it came, not the copy that the failed split was given. ClientApt
        // is left as it was.
        SetValue(form, F::ClientStreet, *line);
    }
}

void PdfReplyReader::CheckIdNumbers(IForm& form)
{
    for (int fieldId : {F::TaxpayerSSN, F::SpouseSSN}) {
        IFormProperty* property = form.FindProperty(fieldId, 0);
        if (!property)
            continue;
        // The cleaned copy serves the test alone: a valid number keeps its text as it was, and an
        // invalid one is blanked.
        std::string cleaned = property->GetValue();
        CleanIdNumber(cleaned);
        if (!IsValidSsnText(cleaned, false))
            property->SetValue("");
    }
}

bool PdfReplyReader::SplitClientCity(IForm& form, bool ez)
{
    const std::string* cityLine = FormValue(form, F::ClientCity);
    // A foreign address keeps its city line whole. The presence of the country field decides, even
    // when its text is empty; only the Form 1040 also looks at the province.
    if (!cityLine || form.FindProperty(F::ClientCountry, 0) || (!ez && form.FindProperty(F::ClientProvince, 0)))
        return true;
    std::string city;
    std::string state;
    std::string zip;
    SplitCityLine(*cityLine, city, state, zip);
    SetValue(form, F::ClientCity, city);
    // Only the Form 1040 reader fails when it cannot make these two.
    const bool stateSet = SetValue(form, F::ClientState, state);
    const bool zipSet = SetValue(form, F::ClientZipCode, zip);
    return ez || (stateSet && zipSet);
}

void PdfReplyReader::SplitMiddleInitials(IForm& form, bool ez)
{
    for (const auto& [firstId, middleId] : {std::pair{F::TaxpayerFName, F::TaxpayerMName},
                                            std::pair{F::SpouseFName, F::SpouseMName}}) {
        const std::string* firstName = FormValue(form, firstId);
        if (!firstName)
            continue;
        std::string before;
        std::string last;
        if (!SplitAtLastSpace(*firstName, before, last))
            continue;
        // The Form 1040 takes "ANNA B." as ANNA and B. The Form 1040EZ keeps the period, so "B."
        // has two characters and stays in the first name.
        if (!ez)
            std::erase(last, '.');
        if (last.size() == 1) {
            SetValue(form, firstId, before);
            SetValue(form, middleId, last);
        }
    }
}

void PdfReplyReader::ExpandCountryCode(IForm& form)
{
    IFormProperty* country = form.FindProperty(F::ClientCountry, 0);
    if (!country)
        return;
    const std::string code = StrTrimmed(country->GetValue());
    // Only a two-character value is taken as a code, and one without a name in the table stays as
    // it is.
    if (code.size() != 2)
        return;
    const std::string_view name = CountryNameOfCode(code);
    if (!name.empty())
        country->SetValue(std::string(name));
}

bool PdfReplyReader::SplitBusinessCity(IForm& form)
{
    const std::string* cityLine = FormValue(form, F::BusinessCity);
    if (!cityLine)
        return false;
    std::string city;
    std::string state;
    std::string zip;
    SplitCityLine(*cityLine, city, state, zip);
    SetValue(form, F::BusinessCity, city);
    SetValue(form, F::BusinessState, state);
    SetValue(form, F::BusinessZip, zip);
    return true;
}

void PdfReplyReader::ClearDashLines(IForm& form, int firstId, int lastId)
{
    // Both ends are included, so the ids between them must all be lines that may be blanked. Ids
    // the form lacks are passed over.
    for (int fieldId = firstId; fieldId <= lastId; ++fieldId)
        if (IFormProperty* property = form.FindProperty(fieldId, 0); property && IsDashLine(property->GetValue()))
            property->SetValue("");
}

bool PdfReplyReader::ReadScheduleC(IForm& form, int pageNumber)
{
    if (pageNumber == 1) {
        // The name property is made even when there is nothing to fill it; an empty name takes the
        // principal business text if the form has one.
        if (IFormProperty* name = GetOrCreateProperty(form, F::BusinessName); name && name->GetValue().empty())
            if (const std::string* principal = FormValue(form, F::PrincipalBusiness))
                name->SetValue(*principal);
        if (SplitBusinessCity(form))
            ClearDashLines(form, F::BusOtherAcctDesc, F::BusOtherAcctDesc);
    }
    ClearDashLines(form, F::OtherExpenseA, F::OtherExpenseI);
    return true;
}

bool PdfReplyReader::ReadScheduleCEZ(IForm& form)
{
    SplitBusinessCity(form);
    return true;
}

bool PdfReplyReader::ReadScheduleD(IForm& form, int pageNumber)
{
    // "(3000)" loses its parentheses and becomes "-3000"; a value that already begins with a minus
    // gets no second one.
    if (const std::string* loss = FormValue(form, F::CapLoss)) {
        std::string text = *loss;
        std::erase_if(text, [](char c) { return c == '(' || c == ')'; });
        text = StrTrimmed(text);
        // A loss is printed without its sign.
        if (!text.starts_with('-'))
            text.insert(0, "-");
        SetValue(form, F::CapLoss, text);
    }
    if (pageNumber == 1)
        scheduleDRead_[0] = true;
    else if (pageNumber == 2)
        scheduleDRead_[1] = true;
    return true;
}

bool PdfReplyReader::ReadScheduleE(const ImportPage& page, IForm& form)
{
    const std::string* ownerSsn = PageValue(page, "SSN");
    const std::string owner = ownerSsn ? *ownerSsn : std::string();
    for (const char* property : {"A", "B", "C"}) {
        const std::string* address = PageValue(page, std::string("Line1A_") + property);
        // An address of nine characters or fewer is passed over and takes no row place.
        if (!address || address->size() <= 9)
            continue;
        std::string street;
        std::string city;
        std::string state;
        std::string zip;
        SplitOneLineAddress(*address, street, city, state, zip);
        std::unique_ptr<IFormComplexProperty> made = CreateComplexProperty(RowKind::RentalProperty);
        IFormComplexProperty* row = made.get();
        // A place already taken, or past the list, keeps what it had.
        if (row && !form.SetRow(std::move(made), RowKind::RentalProperty, scheduleERow_))
            row = nullptr;
        // The place is used up even when the row was refused, so the next address tries the one
        // after it.
        ++scheduleERow_;
        if (!row)
            continue;
        if (const std::string* type = PageValue(page, std::string("Line1B_") + property))
            row->SetValue(FieldId::PropertyTypeNumber, *type);
        row->SetValue(FieldId::PropertyStreet, street);
        row->SetValue(FieldId::PropertyCity, city);
        row->SetValue(FieldId::PropertyState, state);
        row->SetValue(FieldId::PropertyZip, zip);
        row->SetValue(FieldId::PropertyOwnerSsn, owner);
    }
    return true;
}

bool PdfReplyReader::ReadScheduleF(IForm& form)
{
    std::string code;
    if (const std::string* agCode = FormValue(form, F::AgCode))
        code = *agCode;
    CleanAmount(code);
    // The cleaned code is only measured: six characters must remain. The text in the form is not
    // replaced by it.
    if (form.FindProperty(F::AgCode, 0) && code.size() == 6) {
        ClearDashLines(form, F::FarmOtherExpenseA, F::FarmOtherExpenseF);
        return true;
    }
    // A farm without its activity code is no Schedule F the return can take.
    if (currentCopy_[ScheduleFCopies] == &form)
        currentCopy_[ScheduleFCopies] = nullptr;
    // The pointer to this copy is cleared first, because a page that continues the copy would
    // otherwise reach a form the data set no longer holds. The form must not be used after this
    // call.
    dataSet_->RemoveForm(&form, FormType::ScheduleF);
    return false;
}

}  // namespace ImportModel
