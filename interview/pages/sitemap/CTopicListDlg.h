// The topic list: the site map window of the return (CSiteMapWnd: a tab for
// the federal topics and one for each active state's, drawn as trees of
// links), and a type-ahead search over the Q&A terms in a list that opens
// under the search box. Opening a topic or picking a term ends the dialog
// with IDOK and leaves the question in Chosen() (and the topic in
// ChosenTopic()); a topic whose target names no question of its script is
// refused (logged) and the dialog stays open. Topics that run a command of the program (the
// state step, e-filing, the extension, the amended return) are chosen
// without a question.
#pragma once

#include <optional>
#include <string>

#include "interview/pages/navigation/SiteMap.h"
#include "interview/pages/sitemap/CSiteMapWnd.h"
#include "platform/ui/Dialog.h"

class CQASearchEdit;
class CQASearchList;
class CTaxModuleManager;
class InterviewManager;
class QLineEdit;
class QListWidget;
class QTabWidget;
class QTreeWidgetItem;

class CTopicListDlg : public platform::ui::Dialog, private ISiteMapOwner {
    Q_OBJECT

public:
    static constexpr int kTemplateId = 1995;
    // The site map window's control id.
    static constexpr int kSiteMapId = 284;

    // `programFolder`: where a "SiteMap.ivs" replacing the modules' map may lie.
    CTopicListDlg(CTaxModuleManager& host, InterviewManager& interview, const std::string& programFolder = {},
                  QWidget* parent = nullptr);
    ~CTopicListDlg() override;

    // The location ("SCRIPT_QUESTION") of the question shown when opened; its
    // topic is selected.
    void SetLocation(const std::string& script, const std::string& question);
    // The question to go to, once the user chose one.
    const std::optional<std::string>& Chosen() const { return chosen_; }
    // The topic opened; none when a search term was picked.
    const std::optional<SiteMapTopic>& ChosenTopic() const { return chosenTopic_; }

    CSiteMapWnd* SiteMapWnd() const { return siteMap_; }
    // The site map's tabs, its topics and its current topic (CSiteMapWnd).
    QTabWidget* Tabs() const { return siteMap_->Tabs(); }
    const SiteMapTopic* TopicOf(const QTreeWidgetItem* item) const { return siteMap_->TopicOf(item); }
    QTreeWidgetItem* CurrentTopicItem() const { return siteMap_->CurrentTopicItem(); }
    // Opens a topic (null: the selected one): false (logged) when its target
    // names no question.
    bool OpenTopic(const QTreeWidgetItem* item) { return siteMap_->OpenTopic(item); }
    QLineEdit* SearchEdit() const;
    // The open search list; null while none is open.
    QListWidget* SearchList() const;
    // Picks the search list's current term.
    bool PickSearchTerm();

    void OnOK() override;

protected:
    bool OnInitDialog() override;

private:
    bool OnSiteMapTopic(const SiteMapTopic& topic, const std::string& target) override;
    void OnShowSearchList();
    void OnSearchPick(const std::string& target);
    bool Choose(const std::string& location, const char* caller, const SiteMapTopic* topic);

    CTaxModuleManager& host_;
    InterviewManager& interview_;
    std::string location_;
    QnaSearch terms_;
    CSiteMapWnd* siteMap_ = nullptr;
    CQASearchEdit* search_ = nullptr;
    std::optional<std::string> chosen_;
    std::optional<SiteMapTopic> chosenTopic_;
};
