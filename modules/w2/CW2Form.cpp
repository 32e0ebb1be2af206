/*
 * Stores the form's properties in a fixed array that is filled from the front, with used_ marking
 * how far it has been filled. Every lookup walks the used places and has to pass over the null
 * ones that RemoveProperty leaves. The form owns the properties, so a pointer from FindProperty is
 * good only until that property is removed or the form is destroyed.
 */
#include "modules/w2/CW2Form.h"

ImportModel::IFormProperty* CW2Form::FindProperty(int fieldId, int copyIndex) const
{
    for (std::size_t i = 0; i < used_; ++i) {
        ImportModel::IFormProperty* property = properties_[i].get();
        if (property != nullptr && property->GetFieldId() == fieldId && property->GetCopyIndex() == copyIndex)
            return property;
    }
    return nullptr;
}

std::string CW2Form::GetPropertyText(int fieldId, int copyIndex) const
{
    const ImportModel::IFormProperty* property = FindProperty(fieldId, copyIndex);
    // A missing property and one with an empty value give the same answer.
    return property != nullptr ? property->GetValue() : std::string();
}

bool CW2Form::AddProperty(std::unique_ptr<ImportModel::IFormProperty> property)
{
    if (property == nullptr || used_ >= kMaxProperties)
        return false;
    // No check for duplicates is made; of two equal entries, lookups and removal take the earlier
    // one.
    properties_[used_++] = std::move(property);
    return true;
}

void CW2Form::RemoveProperty(int fieldId, int copyIndex)
{
    for (std::size_t i = 0; i < used_; ++i) {
        const ImportModel::IFormProperty* property = properties_[i].get();
        if (property != nullptr && property->GetFieldId() == fieldId && property->GetCopyIndex() == copyIndex) {
            properties_[i].reset();
            return;
        }
    }
}

void CW2Form::SetPropertyText(int fieldId, const std::string& text, int copyIndex)
{
    ImportModel::IFormProperty* property = FindProperty(fieldId, copyIndex);
    if (property == nullptr) {
        std::unique_ptr<ImportModel::IFormProperty> made =
            ImportModel::CreateFormProperty(ImportModel::kTextPropertyKind, fieldId, 0);
        // Taken before the move: ownership passes to the array but the object keeps its address.
        // If AddProperty refuses, the object is already freed, so the pointer must not be used.
        property = made.get();
        if (!AddProperty(std::move(made)))
            return;
    }
    property->SetValue(text);
}
