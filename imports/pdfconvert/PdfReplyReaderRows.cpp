// The readers of repeated groups: Form 2441's care providers, the statement
// of more providers and the statement of more dependents.
#include <string_view>

#include "foundation/strings/StrHelpers.h"
#include "imports/pdfconvert/ImportText.h"
#include "imports/pdfconvert/PdfReplyReader.h"
#include "imports/pdfmodel/ImportForms.h"
#include "modules/importmodel/ImportForm.h"

namespace ImportModel {

namespace {

// Holds one provider's texts while they are split and cleaned; a row is made only after the
// duplicate check, so a skipped entry leaves nothing in the form.
struct Provider {
    std::string first;
    std::string last;
    std::string tin;
    std::string street;
    std::string city;
    std::string state;
    std::string zip;
};

// The text before the last space and the last word; one word is all
// before (a person's last name then becomes ".").
void SplitBeforeLastWord(const std::string& text, std::string& first, std::string& last)
{
    // City lines pass through here as well as names: "Austin TX" gives "Austin" and "TX". When the
    // split fails, the output strings are set here, so callers need not clear them first.
    if (!SplitAtLastSpace(text, first, last)) {
        first = StrTrimmed(text);
        last.clear();
    }
}

// Stores the provider at the place unless the place already holds one.
void AddProvider(IForm& form, int place, const Provider& provider)
{
    std::unique_ptr<IFormComplexProperty> made = CreateComplexProperty(RowKind::CareProvider);
    IFormComplexProperty* row = made.get();
    // The form takes ownership through the move, so the raw pointer fetched before it is the way
    // to fill the row. It may be used only once SetRow has succeeded; after a refusal the row may
    // be gone.
    if (!row || !form.SetRow(std::move(made), RowKind::CareProvider, place))
        return;
    row->SetValue(FieldId::ProviderFirstName, provider.first);
    row->SetValue(FieldId::ProviderLastName, provider.last);
    row->SetValue(FieldId::ProviderTin, provider.tin);
    row->SetValue(FieldId::ProviderStreet, provider.street);
    row->SetValue(FieldId::ProviderCity, provider.city);
    row->SetValue(FieldId::ProviderState, provider.state);
    row->SetValue(FieldId::ProviderZip, provider.zip);
}

}  // namespace

// Compares names only, so two providers with the same name and different numbers count as one.
// Callers must pass finished names, with the "." already filled in, because that is how the rows
// hold them.
bool PdfReplyReader::IsDuplicateProvider(const IForm& form, const std::string& first, const std::string& last) const
{
    const int count = form.GetRowCount(RowKind::CareProvider);
    for (int i = 0; i < count; ++i) {
        IFormComplexProperty* row = form.GetRow(RowKind::CareProvider, i);
        if (row && row->GetValue(FieldId::ProviderFirstName) == first &&
            row->GetValue(FieldId::ProviderLastName) == last)
            return true;
    }
    return false;
}

// Matches on the number alone, whatever the names say. The caller cleans the number first, since
// one with other punctuation would not equal the stored text.
bool PdfReplyReader::DependentRowExists(const IForm& form, const std::string& ssn)
{
    const int count = form.GetRowCount(RowKind::Dependent);
    for (int i = 0; i < count; ++i) {
        IFormComplexProperty* row = form.GetRow(RowKind::Dependent, i);
        if (row && row->GetValue(FieldId::DependentSsn1) == ssn)
            return true;
    }
    return false;
}

// Works in two passes: the first turns a one-line address into the separate Address_ and City_
// entries, the second reads those entries whichever way they got there. That is why the page is
// not const here.
bool PdfReplyReader::Read2441(ImportPage& page, IForm& form, int pageNumber)
{
    for (const std::string n : {"1", "2"}) {
        const std::string* oneLine = PageValue(page, "AddressWithCity_" + n);
        if (!oneLine)
            continue;
        std::string street;
        std::string city;
        std::string state;
        std::string zip;
        SplitOneLineAddress(*oneLine, street, city, state, zip);
        page.emplace("Address_" + n, street);
        // Puts the parts back into one line, so "Austin", "TX" and "78701" become "Austin TX
        // 78701", the form of city line that the second pass takes apart.
        page.emplace("City_" + n, city + " " + state + " " + zip);
    }
    // Counts the providers handed to AddProvider, not the form's lines: if entry 1 is incomplete,
    // entry 2 goes to place 0 and no gap is left.
    int place = 0;
    for (const std::string n : {"1", "2"}) {
        const std::string* address = PageValue(page, "Address_" + n);
        const std::string* cityLine = PageValue(page, "City_" + n);
        const std::string* tin = PageValue(page, "ProviderSSN_EIN_" + n);
        const std::string* name = PageValue(page, "ProviderName_" + n);
        const std::string* lines[3];
        bool anyLine = false;
        // The |= evaluates its right side on each turn, so all three pointers are filled even
        // after the first line was found; the name code below reads them all.
        for (int k = 0; k < 3; ++k)
            anyLine |= (lines[k] = PageValue(page, "ProviderName_" + n + "_Line" + std::to_string(k + 1))) != nullptr;
        // An entry needs an address, a city line, a number and a name in either of its two shapes;
        // otherwise it is passed over and the next one is still read.
        if (!address || !cityLine || !tin || (!name && !anyLine))
            continue;

        Provider provider;
        // The number decides how the name is stored: one that passes as an SSN makes a person with
        // first and last name, anything else a business with its whole name in first.
        const bool person = IsValidSsnText(*tin, true);
        // With a zip of its own, the city line ends in the state: "Austin, TX" splits into
        // "Austin," and "TX", and the comma goes further down. Without it, all three parts must
        // come out of the city line.
        if (const std::string* zip = PageValue(page, "ZipCode_" + n)) {
            provider.zip = *zip;
            SplitBeforeLastWord(*cityLine, provider.city, provider.state);
        } else {
            provider.city = *cityLine;
            SplitCityStateZip(provider.city, provider.state, provider.zip, "");
        }
        // Commas go before the trimming: "Austin ," first becomes "Austin " and then "Austin". The
        // other way round the space would stay.
        std::erase(provider.city, ',');
        provider.city = StrTrimmed(provider.city);
        provider.state = StrTrimmed(provider.state);
        provider.zip = StrTrimmed(provider.zip);

        const std::string nameValue = name ? StrTrimmed(*name) : std::string();
        std::vector<std::string> nameLines;
        // The separate lines count only when there is no single name entry. Blank ones are
        // dropped, so the sizes tested below count lines that hold text.
        if (!name)
            for (const std::string* line : lines)
                if (line && !StrTrimmed(*line).empty())
                    nameLines.push_back(StrTrimmed(*line));
        if (person && !nameValue.empty()) {
            SplitBeforeLastWord(nameValue, provider.first, provider.last);
        } else if (person) {
            if (nameLines.size() == 1) {
                SplitBeforeLastWord(nameLines[0], provider.first, provider.last);
            } else if (nameLines.size() >= 2) {
                provider.first = nameLines[0];
                // The first line is the first name and the rest the last name: "Mary", "Ann",
                // "Lee" gives "Mary" and "Ann Lee".
                provider.last = nameLines[1] + (nameLines.size() == 3 ? " " + nameLines[2] : "");
            }
        } else {
            provider.first = nameValue;
            // A business name is joined with single spaces, so "Sunny" and "Day Care" become
            // "Sunny Day Care"; the last name stays empty.
            for (const std::string& line : nameLines)
                provider.first += (provider.first.empty() ? "" : " ") + line;
        }
        // Must come before the duplicate check, or a repeated one-word name would not match the
        // "." in the stored row.
        if (person && provider.last.empty())
            provider.last = ".";
        // The right single quotation mark of code page 1252 the conversion leaves in names.
        for (std::string* text : {&provider.first, &provider.last})
            std::erase(*text, '\x92');
        if (IsDuplicateProvider(form, provider.first, provider.last))
            continue;
        provider.tin = *tin;
        provider.street = *address;
        AddProvider(form, place++, provider);
    }
    // The page is marked as read even when no provider was found on it; a page number other than 1
    // or 2 marks neither.
    if (pageNumber == 1)
        form2441Read_[0] = true;
    else if (pageNumber == 2)
        form2441Read_[1] = true;
    return true;
}

bool PdfReplyReader::ReadAdditionalCareProviders(const ImportPage& page, IForm& form)
{
    // Continues after the rows already in the form, so the form's own providers must be read
    // first: Read2441 starts at place 0.
    int place = form.GetRowCount(RowKind::CareProvider);
    for (int k = 1; k <= 15; ++k) {
        const std::string n = std::to_string(k);
        const std::string* line1 = PageValue(page, "ProviderName" + n + "_Line1");
        const std::string* line2 = PageValue(page, "ProviderName" + n + "_Line2");
        const std::string* address = PageValue(page, "ProviderNameAddress" + n + "_Line1");
        const std::string* cityLine = PageValue(page, "ProviderNameCity" + n + "_Line1");
        const std::string* tin = PageValue(page, "SSN_EIN_" + n);
        if ((!line1 && !line2) || !address || !cityLine || !tin)
            continue;

        bool decided = false;
        bool person = false;
        const std::string* type = PageValue(page, "SSN_EIN_Type_" + n);
        // The type letter counts only when the number passes the SSN text check; "S" then means a
        // person and "E" a business. Another letter leaves the question to the fallback below.
        if (type && IsValidSsnText(*tin, false)) {
            const std::string kind = StrTrimmed(*type);
            decided = kind == "E" || kind == "S";
            person = kind == "S";
        }
        // Without a usable letter the number's own form decides, SSN before EIN. A number that is
        // neither drops the entry.
        if (!decided) {
            if (IsValidSsnText(*tin, true))
                person = true;
            else if (!IsValidEinText(*tin, true))
                continue;
        }

        Provider provider;
        provider.city = *cityLine;
        SplitCityStateZip(provider.city, provider.state, provider.zip, "");
        provider.street = StrTrimmed(*address);
        std::erase(provider.city, ',');
        provider.city = StrTrimmed(provider.city);
        provider.state = StrTrimmed(provider.state);
        provider.zip = StrTrimmed(provider.zip);
        // A doubtful zip is blanked, but the provider is kept.
        if (!LooksLikeZipCode(provider.zip))
            provider.zip.clear();

        const std::string first = line1 ? StrTrimmed(*line1) : std::string();
        const std::string second = line2 ? StrTrimmed(*line2) : std::string();
        // Two filled lines are taken as first and last name unsplit; a single filled line,
        // whichever it is, is split at its last space, so "Mary Lee" gives "Mary" and "Lee".
        if (person) {
            if (!first.empty() && second.empty()) {
                SplitBeforeLastWord(first, provider.first, provider.last);
            } else if (!first.empty()) {
                provider.first = first;
                provider.last = second;
            } else {
                SplitBeforeLastWord(second, provider.first, provider.last);
            }
            if (provider.last.empty())
                provider.last = ".";
        } else {
            provider.first = first.empty() ? second : second.empty() ? first : first + " " + second;
        }
        // Sees the rows from Form 2441 and those added earlier in this loop, so a repeat from
        // either is skipped without using up a place.
        if (IsDuplicateProvider(form, provider.first, provider.last))
            continue;
        provider.tin = *tin;
        AddProvider(form, place++, provider);
    }
    return true;
}

bool PdfReplyReader::ReadAdditionalDependents(const ImportPage& page, IForm& form)
{
    for (int k = 1; k <= 30; ++k) {
        const std::string n = std::to_string(k);
        const std::string* name = PageValue(page, "DepName_" + n);
        const std::string* ssnText = PageValue(page, "DepSSN_" + n);
        const std::string* relationText = PageValue(page, "DepRelationship_" + n);
        if (!name || !ssnText || !relationText)
            continue;
        std::string first;
        std::string last;
        // With a last name entry of its own, the other entry is taken whole as the first name;
        // otherwise the full name is split and its middle part is not stored.
        if (const std::string* lastName = PageValue(page, "DepLName_" + n)) {
            first = *name;
            last = *lastName;
        } else {
            std::string middle;
            SplitFullName(*name, first, middle, last, false);
        }
        std::string relationship = *relationText;
        CompleteRelationship(relationship);
        std::string ssn = *ssnText;
        CleanIdNumber(ssn);
        // Runs after the number is cleaned and before the names are trimmed, since taking digits
        // off "Lee 12" can leave a space at the end.
        MoveTrailingDigitsToSsn(last, ssn);
        first = StrTrimmed(first);
        last = StrTrimmed(last);
        // A misread number, or a dependent the Form 1040's page listed already.
        if (!IsValidSsnText(ssn, false) || DependentRowExists(form, ssn))
            continue;
        // The index comes from a member counter, so numbering goes on from earlier dependents. It
        // is taken only after the checks, so a rejected entry uses none, but a refused SetRow does
        // use one up.
        const int index = dependentRows_++;
        std::unique_ptr<IFormComplexProperty> made = CreateComplexProperty(RowKind::Dependent);
        IFormComplexProperty* row = made.get();
        if (!row || !form.SetRow(std::move(made), RowKind::Dependent, index))
            continue;
        row->SetValue(FieldId::DependentFirstName, first);
        row->SetValue(FieldId::DependentLastName, last);
        row->SetValue(FieldId::DependentRelationship, relationship);
        row->SetValue(FieldId::DependentSsn1, ssn);
    }
    return true;
}

}  // namespace ImportModel
