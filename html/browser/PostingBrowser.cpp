// Posts handed on to one handler, after the page's call or at once.

#include "html/browser/PostingBrowser.h"

#include <utility>

PostingBrowser::PostingBrowser(QObject& owner, Handler handler, Delivery delivery)
    : owner_(&owner), handler_(std::move(handler)), delivery_(delivery)
{
}

void PostingBrowser::OnPostForm(HtmlBrowser::PostedFields fields)
{
    // At once the owner is whole: the browser is its child and goes first.
    if (delivery_ == Delivery::AtOnce) {
        handler_(fields);
        return;
    }
    RunAfterCall([owner = owner_, handler = handler_, fields = std::move(fields)] {
        if (owner) handler(fields);
    });
}

namespace HtmlBrowser {

std::map<std::string, std::string> PlainPostedFields(const PostedFields& fields)
{
    std::map<std::string, std::string> plain;
    for (const auto& [name, value] : fields) plain.emplace(name.c_str(), value.c_str());
    return plain;
}

}  // namespace HtmlBrowser
