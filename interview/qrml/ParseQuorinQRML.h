#pragma once

#include <string>
#include <string_view>

#include "interview/qrml/InterviewState.h"
#include "interview/qrml/QRMLPageElements.h"
#include "interview/qrml/QRMLProcessor.h"

class CTaxModuleManager;
class FilterOutputBuffer;
class ICalcField;
class ICalcForm;

// The elements that answer their source tag, so the element reaches the page
// as written (the pass-through case): the styles and blocks the page script
// draws from the source.
#define QUORIN_QRML_PASS_THROUGH_HANDLERS(X)                                                                     \
    X(AddMoreBlock)                                                                                              \
    X(AddMoreLayout)                                                                                             \
    X(Alert)                                                                                                     \
    X(Bold)                                                                                                      \
    X(CollapsibleItem)                                                                                           \
    X(Color)                                                                                                     \
    X(ColumnLayout)                                                                                              \
    X(Conditional)                                                                                               \
    X(Custom)                                                                                                    \
    X(FreeText)                                                                                                  \
    X(Info)                                                                                                      \
    X(Italic)                                                                                                    \
    X(LayoutText)                                                                                                \
    X(List)                                                                                                      \
    X(ListItem)                                                                                                  \
    X(MainText)                                                                                                  \
    X(Outline)                                                                                                   \
    X(QnaItem)                                                                                                   \
    X(RadioGroupLayout)                                                                                          \
    X(MoreInfoBlock)                                                                                             \
    X(SubText)                                                                                                   \
    X(Subscript)                                                                                                 \
    X(Superscript)                                                                                               \
    X(TipBox)                                                                                                    \
    X(Underline)                                                                                                 \
    X(UploadFile)

#define QUORIN_DECLARE_QRML_OVERRIDE(Name) std::string Name() override;

namespace Quorin {

// FORM.FIELD[(index)][,copy] against the loaded modules: "US" forms in the
// federal module, others in the active state module of their first two
// letters; copy empty (`current` when it is a copy of that form, else the
// first), "CurrentCopy" (the copy of `current`'s number; the first when there
// is no current copy, and also when that copy is missing if
// `missingCurrentIsFirst`) or a position. True when the copy exists and the
// form has the field (which the copy may still lack); false leaves both null.
bool ResolveFieldReference(CTaxModuleManager* modules, ICalcForm* current, const std::string& fieldPath,
                           bool missingCurrentIsFirst, ICalcForm*& copy, ICalcField*& field);

// A text as the value of a JSON string inside a single-quoted attribute: the
// page script restores "#QUOT;" and "#SOL;"; tab (and, when kept, backspace
// and form feed) become JSON escapes, line ends go; then escaped for HTML.
std::string EncodeForJsonAttribute(const std::string& text, bool keepControlEscapes);

// The page renderer: turns each QRML element into the element the interview
// page's script draws, tied to its return field by JSON in a single-quoted
// `priv-attrs` attribute. Lives for one filtering pass; every member is
// borrowed. Handlers read the source at the shared cursor and answer the
// replacement of the opening tag; one that replaces the whole element moves
// the cursor to its closing tag itself. Nothing here fails: a field that
// does not resolve gives empty field data or a warning in the page.
class ParseQuorinQRML : public QRMLProcessor {
public:
    ParseQuorinQRML(const char** cursor, ICalcForm* formCopy, CTaxModuleManager* moduleManager,
                    IInterviewState* interviewManager, FilterOutputBuffer* output, bool printing);

    void Emit(std::string_view text) override;

    std::string Input() override;
    std::string InputDynamicBlock() override;
    std::string InputGroupLayout() override;
    std::string ShowField() override;
    std::string ShowText() override;
    QUORIN_QRML_PASS_THROUGH_HANDLERS(QUORIN_DECLARE_QRML_OVERRIDE)
    QUORIN_QRML_PAGE_ELEMENT_HANDLERS(QUORIN_DECLARE_QRML_OVERRIDE)

    // ----- field operations shared by the element handlers -----

    // The named attribute of the tag at the cursor; a value holding '<' comes
    // back rendered by a nested pass and escaped for the page, any other
    // value as written.
    virtual std::string ReadAttribute(std::string_view name);
    // The element's content up to the closing text; content holding '<' is
    // rendered by a nested pass (mark-up, not escaped). With advance the
    // cursor ends on the closing text.
    virtual std::string ReadElementContent(std::string_view open, std::string_view close, bool advance);
    // The field's value for showing in text: "$" and the amount for money,
    // else the field's text (masked when it looks like a social security
    // number, escaped unless the tag says " ISHTML").
    virtual std::string FieldDisplayText(const std::string& fieldPath);
    // {"modulestring","formid","formfieldid","copyid"}; "{}" when unresolved.
    virtual std::string FieldLocationData(const std::string& fieldPath);
    // The field's address, "curval", "copyindex" and its parent copy; empty
    // when unresolved.
    virtual std::string ButtonFieldData(const std::string& fieldPath);
    // The same members without braces, each name behind the prefix; empty
    // when unresolved.
    std::string ButtonFieldMembers(const std::string& fieldPath, std::string_view prefix);
    // Two fields' addresses and values; empty unless the second is written.
    virtual std::string TwoFieldData(const std::string& firstPath, const std::string& secondPath);
    // All the page needs to draw and check an entry control for the field:
    // type, limits, options, flags, value, address, and the trigger field
    // when one is given. Empty when the field does not resolve or its kind
    // has no control.
    virtual std::string FieldTypeData(const std::string& fieldPath, const std::string& triggerPath);
    // The field type data of the e-file consent fields by their references,
    // and the names as shown; styled JSON.
    virtual std::string ConsentData(const std::string& yes, const std::string& no, const std::string& optionalYes,
                                    const std::string& taxpayerSignature, const std::string& taxpayerName,
                                    const std::string& taxpayerDate, const std::string& spouseSignature,
                                    const std::string& spouseName, const std::string& spouseDate);

    // The copy list of the form for the page's copy: names, limits and one
    // row per listed copy; "{}" when the form or the page's copy is missing.
    virtual std::string CopyListData(const std::string& formName, const std::string& hideModuleName);

    // The field's value as shown in text, encoded for priv-attrs; empty when
    // the reference is empty or names no field.
    std::string FieldValueText(const std::string& fieldPath);
    // The source code stored with the return; empty when it has none.
    std::string ReturnSourceCode() const;
    std::string FormsNotificationAddress() const;

    // FORM.FIELD[(index)][,copy] against the loaded modules: "US" forms in
    // the federal module, others in the active state module of their first
    // two letters; copy empty (the page's copy when it is of that form, else
    // the first), "CurrentCopy" (the page copy's copy number) or a position.
    // False leaves copy and field null.
    bool ResolveFieldPath(const std::string& fieldPath, ICalcForm*& copy, ICalcField*& field) const;
    // The field's value encoded for a JSON string inside a single-quoted
    // attribute (the page script restores "#QUOT;" and "#SOL;").
    std::string CurrentValueText(ICalcField* field, int display) const;
    void AppendTriggerData(std::string& json, const std::string& triggerPath);

    ICalcForm* GetFormCopy() const { return formCopy; }
    CTaxModuleManager* GetModuleManager() const { return moduleManager; }
    IInterviewState* GetInterviewManager() const { return interviewManager; }

private:
    std::string NestedPass(const std::string& markup) const;

    ICalcForm* formCopy;
    CTaxModuleManager* moduleManager;
    IInterviewState* interviewManager;
    FilterOutputBuffer* output;
    bool printing;
};

}  // namespace Quorin
