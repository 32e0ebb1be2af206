// The browser of the practice's page dialogs: each posted form is handed,
// after the page's call returns, to the dialog's handler as a name-value
// map (nothing when the dialog has gone meanwhile).
#pragma once

#include <QPointer>

#include <functional>
#include <map>
#include <string>
#include <utility>

#include "html/browser/CTaxBrowser.h"

namespace ClientMgr {

class PostingBrowser : public CTaxBrowser {
    Q_OBJECT

public:
    using Handler = std::function<void(const std::map<std::string, std::string>&)>;

    PostingBrowser(QObject& owner, Handler handler) : owner_(&owner), handler_(std::move(handler)) {}

    void OnPostForm(HtmlBrowser::PostedFields fields) override
    {
        RunAfterCall([owner = owner_, handler = handler_, fields = std::move(fields)] {
            if (!owner) return;
            std::map<std::string, std::string> posted;
            for (const auto& [name, value] : fields) posted.emplace(name.c_str(), value.c_str());
            handler(posted);
        });
    }

private:
    QPointer<QObject> owner_;
    Handler handler_;
};

}  // namespace ClientMgr
