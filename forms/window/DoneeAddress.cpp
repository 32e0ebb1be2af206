/*
 * Copies a donee's name and address onto a worksheet copy from another copy that names the same
 * donee. FillDoneeFromOtherCopy first makes sure that the target is the right worksheet, has a
 * name and has an empty address, then walks the other copies and takes the first match that has
 * some address. TextOf and FieldOf read fields by name and turn a missing one into empty text or
 * null.
 */
#include "forms/window/DoneeAddress.h"

#include <array>
#include <string>

#include "foundation/strings/StrHelpers.h"
#include "modules/interface/ICalcField.h"
#include "modules/interface/ICalcForm.h"
#include "modules/interface/IFormManager.h"
#include "modules/interface/ModuleConstants.h"

namespace Forms {

namespace {

constexpr std::array<const char*, 5> kAddress = {"Address", "City", "St", "Zip", "ForeignCountry"};

ICalcField* FieldOf(ICalcForm& copy, const char* name)
{
    IFormManager* forms = copy.GetFormManager();
    const std::uint16_t id = forms != nullptr ? forms->GetFieldId(copy.GetFormId(), name, 0) : 0;
    // Id 0 stands for a name the form does not have, and becomes null here.
    return id != 0 ? copy.GetField(id) : nullptr;
}

std::string TextOf(ICalcForm& copy, const char* name)
{
    // The buffer starts zeroed, so a missing field reads as an empty string.
    char text[65] = {};
    if (ICalcField* field = FieldOf(copy, name))
        field->GetText(text, sizeof text);
    return text;
}

}  // namespace

bool FillDoneeFromOtherCopy(ICalcForm& copy)
{
    IFormManager* forms = copy.GetFormManager();
    char formName[64] = {};
    if (forms == nullptr || copy.GetFormName(formName, sizeof formName) <= 0 ||
        !StrEqualNoCase(formName, "USW8283WKS") || FieldOf(copy, "Name") == nullptr)
        return false;
    const std::string donee = TextOf(copy, "Name");
    if (donee.empty())
        return false;
    // One filled address field is enough to stop, so nothing the user has entered is overwritten.
    for (const char* name : kAddress)
        if (!TextOf(copy, name).empty())
            return false;
    const int copies = forms->GetCopyCount(copy.GetFormId());
    // Copies are numbered from 1, so the loop includes the count itself.
    for (int i = 1; i <= copies; ++i) {
        ICalcForm* other = forms->GetFormCopyAt(copy.GetFormId(), static_cast<std::uint16_t>(i));
        if (other == nullptr || other == &copy || !StrEqualNoCase(TextOf(*other, "Name"), donee))
            continue;
        bool known = false;
        // A copy with the same name but no address has nothing to give, and the search goes on to
        // the next one.
        for (const char* name : kAddress)
            known = known || !TextOf(*other, name).empty();
        if (!known)
            continue;
        // The name is taken too, so "city shelter" becomes "City Shelter" if the other copy spells
        // it that way. Empty source texts are skipped and leave their fields untouched.
        for (const char* name : {"Name", "Address", "City", "St", "Zip", "ForeignCountry"}) {
            ICalcField* field = FieldOf(copy, name);
            const std::string text = TextOf(*other, name);
            if (field == nullptr || text.empty())
                continue;
            field->SetText(text.c_str());
            field->SetFlags(CalcModule::FieldFlag::UserEntry, 1);
            field->Commit();
        }
        copy.SetFlags(CalcModule::CopyFlag::Changed, 1);
        copy.Recalculate();
        return true;
    }
    return false;
}

}  // namespace Forms
