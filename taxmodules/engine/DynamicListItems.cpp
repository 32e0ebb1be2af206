// The items of a dynamic list that follows the copies of another form: one
// item per copy, in position order, shown by the copy's text of the named
// field (or "Copy n" while that is empty), its value the copy number, so a
// choice keeps naming its copy when copies before it go.
#include "taxmodules/engine/Field.h"
#include "taxmodules/engine/FormCopy.h"
#include "taxmodules/engine/Module.h"

namespace Engine {

std::vector<CatalogListItem> Field::ListItems() const
{
    if (def.itemsForm.empty())
        return def.items;
    std::vector<CatalogListItem> items;
    for (FormCopy* source : copy.Owner().Copies(def.itemsForm)) {
        CatalogListItem item;
        item.value = std::to_string(source->GetCopyNumber());
        item.text = source->Text(def.itemsField);
        if (item.text.empty())
            item.text = "Copy " + item.value;
        items.push_back(std::move(item));
    }
    return items;
}

}  // namespace Engine
