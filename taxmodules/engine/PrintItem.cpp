#include "taxmodules/engine/PrintItem.h"

#include <utility>

#include "modules/interface/ModuleConstants.h"
#include "taxmodules/engine/EngineText.h"

namespace Engine {

PrintItem::PrintItem(IPrintManager& manager, std::uint16_t itemKind, std::uint32_t itemFlags, ICalcForm* copy,
                     std::string itemName, std::string mark)
    : owner(manager), kind(itemKind), flags(itemFlags), form(copy), name(std::move(itemName)),
      watermark(std::move(mark)), pages(itemKind == CalcModule::PrintItemKind::FormCopy ? 1 : 0)
{
}

std::int32_t PrintItem::GetFileName(char* buffer, std::uint32_t size)
{
    return Text::CopyOut(name, buffer, size);
}

std::int32_t PrintItem::GetWatermark(char* buffer, std::uint32_t size)
{
    return Text::CopyOut(watermark, buffer, size);
}

}  // namespace Engine
