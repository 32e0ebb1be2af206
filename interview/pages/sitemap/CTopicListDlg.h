// The topic list: the site map of the return (a tab for the federal topics
// and one for each active state's) and a type-ahead search over the Q&A
// terms. Opening a topic or picking a term ends the dialog with IDOK and
// leaves the question in Chosen(); a topic whose target names no question of
// its script is refused (logged) and the dialog stays open.
#pragma once

#include <optional>
#include <string>

#include "interview/pages/navigation/SiteMap.h"
#include "platform/ui/Dialog.h"

class CTaxModuleManager;
class InterviewManager;
class QLineEdit;
class QListWidget;
class QTabWidget;
class QTreeWidget;
class QTreeWidgetItem;

class CTopicListDlg : public platform::ui::Dialog {
    Q_OBJECT

public:
    static constexpr int kTemplateId = 1995;

    // `programFolder`: where a "SiteMap.ivs" replacing the modules' map may lie.
    CTopicListDlg(CTaxModuleManager& host, InterviewManager& interview, const std::string& programFolder = {},
                  QWidget* parent = nullptr);
    ~CTopicListDlg() override;

    // The location ("SCRIPT_QUESTION") of the question shown when opened; its
    // topic is selected.
    void SetLocation(const std::string& script, const std::string& question);
    // The question to go to, once the user chose one.
    const std::optional<std::string>& Chosen() const { return chosen_; }

    QTabWidget* Tabs() const { return tabs_; }
    QLineEdit* SearchEdit() const { return search_; }
    QListWidget* SearchList() const { return results_; }
    // The topic of a tree item; null for none.
    const SiteMapTopic* TopicOf(const QTreeWidgetItem* item) const;
    // Opens a topic: false (logged) when its target names no question.
    bool OpenTopic(const QTreeWidgetItem* item);
    // Picks the search list's current term.
    bool PickSearchTerm();

    void OnOK() override;

protected:
    bool OnInitDialog() override;

private:
    void Fill();
    void OnSearchTextChanged(const QString& text);
    bool Choose(const std::string& location, const char* caller);

    CTaxModuleManager& host_;
    InterviewManager& interview_;
    std::string programFolder_;
    std::string location_;
    SiteMap map_;
    QnaSearch terms_;
    QTabWidget* tabs_ = nullptr;
    QLineEdit* search_ = nullptr;
    QListWidget* results_ = nullptr;
    std::optional<std::string> chosen_;
};
