#include "foundation/constants/ReturnTypeTexts.h"

namespace Tax {

namespace {

struct TypeTexts {
    const char* name;
    const char* extension;
};

// Indexed by return type - 1.
constexpr TypeTexts kTypes[] = {
    {"1040", "qa6"}, {"1120S", "qs6"}, {"1120", "qc6"}, {"1065", "qp6"}, {"1041", "qe6"}, {"990", "qx6"},
};

const TypeTexts* TextsOf(int returnType)
{
    if (returnType < 1 || returnType > 6) return nullptr;
    return &kTypes[returnType - 1];
}

}  // namespace

const char* ReturnTypeName(int returnType)
{
    const TypeTexts* texts = TextsOf(returnType);
    return texts != nullptr ? texts->name : nullptr;
}

const char* ReturnFileExtension(int returnType)
{
    const TypeTexts* texts = TextsOf(returnType);
    return texts != nullptr ? texts->extension : nullptr;
}

}  // namespace Tax
