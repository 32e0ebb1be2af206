// Return > Topic List: the site map of the return and the Q&A search. Only
// the application's command routing reaches it.
#pragma once

#include <string>

#include "platform/ui/CmdTarget.h"

class CTaxApp;
struct SiteMapTopic;

// Commands: Topic List.
class AppTopics final : public platform::ui::CmdTarget {
public:
    explicit AppTopics(CTaxApp& app) : app_(app) {}

    const platform::ui::MessageMap& GetMessageMap() const override;

private:
    void OnTopicList();
    // What opening a site-map topic or picking a search term sets in the
    // return before the question is shown (or the topic's command runs).
    void OpenSiteMapTopic(const SiteMapTopic& topic, const std::string& target);
    void OpenQnaSearchTarget(const std::string& target);

    CTaxApp& app_;
};
