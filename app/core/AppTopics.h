// Return > Topic List: the site map of the return and the Q&A search. Only
// the application's command routing reaches it.
#pragma once

#include <string>

#include "app/core/RoleContext.h"
#include "platform/ui/CmdTarget.h"

struct SiteMapTopic;

// Commands: Topic List.
class AppTopics final : public platform::ui::CmdTarget {
public:
    explicit AppTopics(const TaxApp::RoleContext& context)
        : app_(context.app), return_(context.openReturn), roles_(context.roles)
    {
    }

    const platform::ui::MessageMap& GetMessageMap() const override;

private:
    void OnTopicList();
    // What opening a site-map topic or picking a search term sets in the
    // return before the question is shown (or the topic's command runs).
    void OpenSiteMapTopic(const SiteMapTopic& topic, const std::string& target);
    void OpenQnaSearchTarget(const std::string& target);

    platform::ui::Application& app_;
    TaxApp::IAppReturn& return_;
    // The roles it uses.
    TaxApp::RoleUses<TaxApp::IViewsRole> roles_;
};
