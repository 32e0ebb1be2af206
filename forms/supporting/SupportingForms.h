#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "modules/interface/FormRec.h"

class CTaxModule;
class CTaxModuleManager;
class ICalcForm;

// Supporting forms of a field (the forms whose copies feed a calculated or
// transferred value), the forms related to one that cannot be opened by
// itself, and the display titles of copies. Logic only: the chooser and the
// related-forms dialog (SupportingFormDialogs) show what this fills.
namespace Forms {

// One entry of the chooser: the copy to open, or copy 0 for a new one.
struct SupportingEntry {
    std::uint8_t moduleIndex = 0;
    std::uint8_t folderKind = 0;
    std::uint16_t formId = 0;
    std::uint16_t copyNumber = 0;
    // The module's value for the entry, handed back unchanged.
    std::uint16_t value = 0;
    // Nonzero: the copy is made under the field's copy (a linked form).
    std::uint16_t create = 0;

    friend bool operator==(const SupportingEntry&, const SupportingEntry&) = default;
};

// Images of the chooser's and the related-forms dialog's trees.
namespace TreeImage {
inline constexpr int AddCopy = 0;
inline constexpr int ExpandedEmpty = 1;
inline constexpr int CollapsedEmpty = 2;
inline constexpr int ExpandedWithCopies = 3;
inline constexpr int CollapsedWithCopies = 4;
inline constexpr int FormCopy = 5;
}  // namespace TreeImage

// One item of a tree: a heading (a form, or a module) or an entry under it.
struct TreeItem {
    bool heading = false;
    std::string text;
    int image = 0;
    SupportingEntry entry;
};

struct ChooserContents {
    std::vector<TreeItem> items;
    // On the first fill, a field with exactly one entry skips the dialog:
    // that entry is chosen at once.
    bool chosenAtOnce = false;
    SupportingEntry chosen;
};

// The chooser's tree for the field the address names (module index, form,
// copy and field id). Empty when the address resolves to nothing or the
// field has no supporting forms.
ChooserContents FillSupportingFormChooser(CTaxModuleManager& host, const FormRec& field, bool initialFill);

// The folder kind (CalcModule::FolderKind) the forms tree keeps a form in.
std::uint8_t FolderKindOf(CTaxModuleManager& host, int moduleIndex, std::uint16_t formId);

// Related-forms dialog: mode 0, the forms through which a form that cannot
// be opened directly is filled; mode 1, the forms that bring back a form
// just deleted. Headings are modules, entries forms.
inline constexpr int kCannotOpenDirectly = 0;
inline constexpr int kFormRecreated = 1;
std::vector<TreeItem> FillRelatedForms(CTaxModuleManager& host, const FormRec& form, int mode);

// A module's title ("Federal", "California"), a form's title, a copy's
// description (empty when it has none), as the module answers them.
std::string ModuleTitle(const CTaxModule& module);
std::string FormTitle(const CTaxModule& module, std::uint16_t formId);
std::string CopyDescription(ICalcForm* copy);
// A form as the forms' messages name it: its subtitle, or its title when it
// has none (not nothing).
std::string FormNamedInText(const CTaxModule& module, std::uint16_t formId);

// The display title of a copy: module title (unless the copy is one of the
// undeletable ones), form title, and " - " with the description or
// "Untitled copy". Empty for a null copy.
std::string GetFormCopyTitle(CTaxModuleManager& host, ICalcForm* copy);

// The title between "<qr-title ...>" and "</qr-title>" of a page's mark-up,
// trimmed, with " (n)" for a copy that is not the first of its form.
std::string GetFormCopyPageTitle(std::string_view pageMarkup, ICalcForm* copy);

}  // namespace Forms
