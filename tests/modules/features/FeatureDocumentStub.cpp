// A federal calculation library reduced to its feature-switch document, built
// in several variants (STUB_VARIANT) so the loader meets each kind of
// document the way it meets a real library: by path, through GetResourceText.

#include <cstring>

#include "modules/interface/ModuleExports.h"

namespace {

#if STUB_VARIANT == 1
// Lower-case names, a final table and a form kept from printing.
const char kDocument[] = R"({"disabledFeatures":[{"version":2,"final":true,"features":[
    {"feature":"efile","stopFeature":true},
    {"feature":"pycomp","stopPrint":true,"disabledForms":["usf8879"]}]}]})";
#elif STUB_VARIANT == 3
const char kDocument[] = "switched off: EFILE";
#endif

}  // namespace

extern "C" {

IFormManager* MakeFormManager()
{
    return nullptr;
}

IPrintManager* MakePrintManager()
{
    return nullptr;
}

const char* GetResourceText(std::int32_t id, const char* type, std::size_t* length)
{
    if (length != nullptr)
        *length = 0;
#if STUB_VARIANT == 2
    (void)id;
    (void)type;
    return nullptr;
#else
    if (id != CalcModule::DisabledFeaturesResourceId || type == nullptr ||
        std::strcmp(type, CalcModule::DisabledFeaturesResourceType) != 0)
        return nullptr;
    if (length != nullptr)
        *length = sizeof(kDocument) - 1;
    return kDocument;
#endif
}
}
