#pragma once

#include <cstdint>

// Numbers that cross the boundary between the program and the calculation and
// print modules: field and copy flags, form properties, field kinds, text
// formats, print sets and the codes of print items. Both sides compile against
// these values; a module that changes one breaks every caller.

namespace CalcModule {

// Field flag bits, tested with ICalcField::HasFlag and changed with
// ICalcField::SetFlags (32 bits; the name after each is the module's own name
// of the bit where it has one).
namespace FieldFlag {
// The user may not change the field or attach details to it ("protected").
inline constexpr std::uint32_t Protected = 0x1;
// The module calculates or transfers the value ("calc").
inline constexpr std::uint32_t Calculated = 0x2;
// A calculated default the user may type over without an override ("defcalc").
inline constexpr std::uint32_t DefaultCalc = 0x4;
// Hidden; the review alerts skip the field ("hidden").
inline constexpr std::uint32_t Hidden = 0x8;
// The field has supporting forms ("spawn").
inline constexpr std::uint32_t HasSupportingForms = 0x10;
// Cents are stored as typed ("storepennies").
inline constexpr std::uint32_t StorePennies = 0x20;
// Whole-dollar amount: cents are rounded away ("roundpennies").
inline constexpr std::uint32_t WholeDollars = 0x40;
// Cents are always shown ("forcepennies").
inline constexpr std::uint32_t ForcePennies = 0x80;
// An entry does not mark the return modified ("temporary").
inline constexpr std::uint32_t NoModify = 0x100;
// Preparer-information field; never overridden ("prepareronly").
inline constexpr std::uint32_t PreparerOnly = 0x400;
// A date field accepts only a real date, no words such as Various ("nostrings").
inline constexpr std::uint32_t RealDateOnly = 0x800;
// Entering a value creates a form copy ("createform").
inline constexpr std::uint32_t CreateForm = 0x1000;
// Line-item details are required for electronic filing; the details page hides
// its information note ("efiledetails").
inline constexpr std::uint32_t EfileDetails = 0x2000;
// The field takes part in quick entry ("quickentry").
inline constexpr std::uint32_t QuickEntry = 0x4000;
// Linked supporting form; the edit shows only the text after the first run of
// seven blanks ("spawnlink").
inline constexpr std::uint32_t SpawnLink = 0x8000;
// Paid-preparer field filled from the preparer list ("prepareronlyoinfo").
inline constexpr std::uint32_t PreparerInfo = 0x10000;
// The value came from a transfer or import, such as a prior-year PDF.
inline constexpr std::uint32_t Transferred = 0x1000000;
// A value typed over the module's calculation ("overridden").
inline constexpr std::uint32_t Overridden = 0x2000000;
// The field holds an entered value, typed or transferred ("modified").
inline constexpr std::uint32_t Entered = 0x4000000;
// The user marked the value as an estimate ("estimate").
inline constexpr std::uint32_t Estimate = 0x8000000;
// The value was imported ("imported").
inline constexpr std::uint32_t Imported = 0x10000000;
// The user typed the value ("usermodified").
inline constexpr std::uint32_t UserModified = 0x20000000;
// The value came from a converted prior-year PDF ("pdfimported").
inline constexpr std::uint32_t PdfImported = 0x40000000;
// The field has line-item details ("hasdetails").
inline constexpr std::uint32_t HasDetails = 0x80000000;
// The write flags: set after every value the program stores, before Commit,
// and cleared together when an entry is emptied.
inline constexpr std::uint32_t UserEntry = UserModified | Entered;
// A transferred value together with its entered mark.
inline constexpr std::uint32_t TransferEntry = Transferred | Entered;
}  // namespace FieldFlag

// Copy flag bits, tested with ICalcForm::HasFlag and changed with
// ICalcForm::SetFlags.
namespace CopyFlag {
// Entries on the copy do not mark the return modified.
inline constexpr std::uint32_t NoModify = 0x1;
// The copy is required: it cannot be deleted and counts as holding entries.
inline constexpr std::uint32_t Required = 0x2;
// The copy qualifies for the Q&A review (with QnaB).
inline constexpr std::uint32_t QnaA = 0x4;
// The copy qualifies for the Q&A review (with QnaA).
inline constexpr std::uint32_t QnaB = 0x8;
// A linked child copy that is not listed and does not count as a dependent.
inline constexpr std::uint32_t Unlisted = 0x40;
// The copy cannot be deleted (a second required mark).
inline constexpr std::uint32_t Undeletable = 0x400;
// The copy is shown in a form window right now.
inline constexpr std::uint32_t Shown = 0x20000;
// The copy holds user entries (also the bookmark mark of the interview pages).
inline constexpr std::uint32_t HoldsEntries = 0x40000;
// The copy was imported.
inline constexpr std::uint32_t Imported = 0x80000;
// The user edited the copy.
inline constexpr std::uint32_t UserModified = 0x100000;
// The copy offers supporting forms inside quick entry.
inline constexpr std::uint32_t QuickEntrySupport = 0x200000;
// The copy was created by an import of another return.
inline constexpr std::uint32_t ImportCreated = 0x400000;
// Set on a copy after any field edit and on a parent that gets a new child.
inline constexpr std::uint32_t Changed = UserModified | HoldsEntries;
// Set by an import on every copy it creates.
inline constexpr std::uint32_t ImportNew = ImportCreated | HoldsEntries;
// Set by the donation import on the Schedule A copy after the cash total.
inline constexpr std::uint32_t DonationImport = 0x20000000 | HoldsEntries;
}  // namespace CopyFlag

// Static form properties, tested with IFormManager::HasFormProperty. The folder
// properties double as print sets.
namespace FormProperty {
// The return always holds a copy; conversion of old data adds a missing one.
inline constexpr std::uint32_t Required = 0x2;
// Forms and Schedules folder.
inline constexpr std::uint32_t FormsAndSchedules = 0x4;
// Documents Received folder.
inline constexpr std::uint32_t DocumentsReceived = 0x8;
// Worksheets folder.
inline constexpr std::uint32_t Worksheets = 0x10;
// Hidden forms; left out of the lists of recreating forms.
inline constexpr std::uint32_t Hidden = 0x40;
// State planners of an individual return; the form may open beside the interview.
inline constexpr std::uint32_t StatePlanner = 0x400;
// The form can be filled online.
inline constexpr std::uint32_t FillableOnline = 0x200000;
}  // namespace FormProperty

// Print sets of IFormManager::GetPrintSequence: each folder of the forms tree
// takes its forms in the print order of one set.
namespace PrintSet {
// Forms and schedules (also the custom-forms print job).
inline constexpr std::uint32_t FormsAndSchedules = 0x4;
// Documents received.
inline constexpr std::uint32_t DocumentsReceived = 0x8;
// Worksheets.
inline constexpr std::uint32_t Worksheets = 0x10;
// Hidden forms.
inline constexpr std::uint32_t Hidden = 0x40;
// State planners.
inline constexpr std::uint32_t StatePlanners = 0x400;
}  // namespace PrintSet

// Folder kinds kept in the category byte of a FormRec by the forms tree.
namespace FolderKind {
// Not in a folder (module entries, records made elsewhere).
inline constexpr std::uint8_t None = 0;
// "Forms and Schedules".
inline constexpr std::uint8_t FormsAndSchedules = 1;
// "Documents Received".
inline constexpr std::uint8_t DocumentsReceived = 2;
// "Worksheets".
inline constexpr std::uint8_t Worksheets = 3;
// "State Planners" on an individual return, "Hidden Forms" on the others.
inline constexpr std::uint8_t StatePlanners = 4;
// "Hidden Forms" on an individual return; never built on the others.
inline constexpr std::uint8_t HiddenForms = 5;
}  // namespace FolderKind

// Field kinds answered by ICalcField::GetKind (16 bits).
namespace FieldKind {
// No kind: the module does not describe the field.
inline constexpr std::uint16_t None = 0;
// Amount in signed 64-bit cents (GetAmount, SetAmount).
inline constexpr std::uint16_t Amount = 1;
// Whole number (GetInt, SetInt).
inline constexpr std::uint16_t Integer = 2;
// Date as a day number, 0 blank (GetDate, SetDate).
inline constexpr std::uint16_t Date = 3;
// Real number with GetLength decimals (GetFloat, SetDouble).
inline constexpr std::uint16_t Decimal = 4;
// Option button: one of a check group (HasValue, SetCheck, SelectInGroup).
inline constexpr std::uint16_t Option = 5;
// Check box (HasValue, SetCheck); its text reads "X" when checked.
inline constexpr std::uint16_t CheckBox = 6;
// Text with a format code (GetFormat).
inline constexpr std::uint16_t Text = 7;
// Social security number.
inline constexpr std::uint16_t Ssn = 8;
// Employer identification number.
inline constexpr std::uint16_t Ein = 9;
// Telephone number.
inline constexpr std::uint16_t Phone = 10;
// Pick list.
inline constexpr std::uint16_t List = 11;
// Pick list whose text is validated as text.
inline constexpr std::uint16_t TextList = 12;
// List whose entries the module builds at run time.
inline constexpr std::uint16_t DynamicList = 13;
}  // namespace FieldKind

// Format codes of text fields, answered by ICalcField::GetFormat.
namespace TextFormat {
// Any text.
inline constexpr std::int32_t String = 0;
// No digits allowed.
inline constexpr std::int32_t NoNumbers = 1;
// Digits only.
inline constexpr std::int32_t NumbersOnly = 2;
// ZIP code: ##### or #####-####.
inline constexpr std::int32_t ZipCode = 3;
// Letters only.
inline constexpr std::int32_t LettersOnly = 4;
// E-mail address.
inline constexpr std::int32_t Email = 5;
// Five-digit PIN.
inline constexpr std::int32_t Pin = 6;
// Letters and digits only.
inline constexpr std::int32_t Alphanumeric = 7;
// Password; shown masked.
inline constexpr std::int32_t Password = 8;
// PTIN or SIDN: P or S and eight digits.
inline constexpr std::int32_t Ptin = 9;
// Four groups of four letters or digits: XXXX-XXXX-XXXX-XXXX.
inline constexpr std::int32_t Grouped4x4 = 10;
}  // namespace TextFormat

// The mode argument of IFormManager::AddFormCopy.
namespace AddCopyMode {
// An empty copy about to take saved data (ICalcForm::LoadData follows).
inline constexpr std::int32_t ForData = 0;
// A new copy the program adds for the user; the module fills its defaults.
inline constexpr std::int32_t New = 1;
}  // namespace AddCopyMode

// Link kinds of a field's supporting-form list (FieldLink::kind); any other
// value is the most copies the link offers.
namespace FieldLinkKind {
// As many copies as the child form's maximum (IFormManager::GetMaxCopies).
inline constexpr std::int32_t UpToMaxCopies = 10002;
// Only the copies that exist; no entry for a new copy.
inline constexpr std::int32_t ExistingOnly = 10003;
}  // namespace FieldLinkKind

// Kinds of PrintListItem::kind, the entries of a module's print list.
namespace PrintListKind {
// A form by name, its first copy.
inline constexpr std::int32_t Form = 1;
// An HTML page by help path.
inline constexpr std::int32_t HtmlPage = 2;
// A named print command of the module.
inline constexpr std::int32_t PrintCommand = 3;
// The module's whole return.
inline constexpr std::int32_t WholeReturn = 4;
}  // namespace PrintListKind

// Print-item kinds answered by IPrintItem::GetKind; any other kind is drawn
// element by element.
namespace PrintItemKind {
// A form copy painted by the forms view.
inline constexpr std::uint16_t FormCopy = 2;
// An HTML page generated by name.
inline constexpr std::uint16_t GeneratedHtml = 4;
// An existing HTML window (IPrintItem::GetWindow).
inline constexpr std::uint16_t HtmlWindow = 7;
// An HTML file or address, captured as pictures.
inline constexpr std::uint16_t HtmlFile = 8;
// An HTML text, captured as pictures.
inline constexpr std::uint16_t HtmlText = 9;
}  // namespace PrintItemKind

// Print-item flag bits, tested with IPrintItem::HasFlag; also the flags of
// IPrintManager::QueuePage and IPrintManager::AddHtmlItem.
namespace PrintItemFlag {
// Draw the watermark.
inline constexpr std::uint32_t Watermark = 0x2;
// Watermark at the top of the page.
inline constexpr std::uint32_t WatermarkTop = 0x800;
// Watermark at the bottom of the page.
inline constexpr std::uint32_t WatermarkBottom = 0x1000;
// Landscape page (3300 x 2550 dots instead of 2550 x 3300).
inline constexpr std::uint32_t Landscape = 0x4000;
// Number the pages.
inline constexpr std::uint32_t PageNumbers = 0x8000;
// Handed to the form painter; identification numbers print masked.
inline constexpr std::uint32_t MaskIds = 0x10000;
}  // namespace PrintItemFlag

// Values tested with IPrintElement::HasFlag.
namespace PrintElementFlag {
// Right-aligned in its width.
inline constexpr std::uint32_t AlignRight = 0x2;
// Centred in its width.
inline constexpr std::uint32_t AlignCentre = 0x4;
// The value 5 itself: a label shifted 15 dots left.
inline constexpr std::uint32_t ShiftLeft = 0x5;
// Bold label.
inline constexpr std::uint32_t Bold = 0x8;
// Italic label.
inline constexpr std::uint32_t Italic = 0x10;
// Shrink the text to fit its width.
inline constexpr std::uint32_t ShrinkToFit = 0x10000;
// Raise the text by half a row (25 dots).
inline constexpr std::uint32_t RaiseHalfRow = 0x1000000;
}  // namespace PrintElementFlag

// Element types of IPrintElement::GetType that the interface itself relies on;
// the printer knows the rest (1 to 47).
namespace PrintElementType {
// A named picture of the print manager (IPrintManager::GetPicture).
inline constexpr std::uint16_t NamedPicture = 2;
// PDF417 symbol; its text may be null.
inline constexpr std::uint16_t Pdf417 = 41;
// Data Matrix symbol; its text may be null.
inline constexpr std::uint16_t DataMatrix = 47;
// Highest type that draws anything.
inline constexpr std::uint16_t Last = 47;
}  // namespace PrintElementType

// The argument of IPrintManager::RunPrintCommand for every command except
// "PrintSchK1Copies", which takes the position of a K-1 copy.
inline constexpr std::int32_t PrintCommandDefaultArgument = 10002;

}  // namespace CalcModule
