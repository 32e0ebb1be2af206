// The site map of the return as a child window: a tab for the federal topics
// and one for each active state's, each a tree of links (CSiteMapTreeCtrl).
// The window loads the map, marks the topic of the question on screen and
// hands an opened topic to its owner, which decides whether it is followed
// (the topic list dialog ends with it).
#pragma once

#include <map>
#include <string>
#include <vector>

#include <QWidget>

#include "interview/pages/navigation/SiteMap.h"

class CSiteMapTreeCtrl;
class CTaxModuleManager;
class QTabWidget;
class QTreeWidgetItem;

// What the site map asks of the window it lives in.
class ISiteMapOwner {
public:
    virtual ~ISiteMapOwner() = default;
    // The user opened a topic; `target` is the location its selector chose.
    // False when the owner refuses it: the site map stays as it is.
    virtual bool OnSiteMapTopic(const SiteMapTopic& topic, const std::string& target) = 0;
};

class CSiteMapWnd : public QWidget {
    Q_OBJECT

public:
    // The federal tree's control id.
    static constexpr int kTreeId = 285;

    // `programFolder`: where a "SiteMap.ivs" replacing the modules' map may lie.
    CSiteMapWnd(CTaxModuleManager& host, ISiteMapOwner& owner, const std::string& programFolder = {},
                QWidget* parent = nullptr);
    ~CSiteMapWnd() override;

    // Clears the tabs and refills them from the modules (or "SiteMap.ivs"),
    // remembering the open return's type; answers 1.
    int LoadSiteMap();
    // The return type the map was loaded for; 0 before the first load.
    int GetLoadedReturnType() const { return loadedType_; }
    // No topic in any tree.
    bool IsTreeEmpty() const { return topicOf_.empty(); }
    // Marks the topic of the location ("SCRIPT_QUESTION") bold with the
    // current-topic image, selects it and shows its tab; every other topic's
    // image is refreshed from its answer field. A location no topic lists
    // falls back to its step's entry the first time only (SiteMap::FindCurrentTopic).
    void ShowCurrentTopic(const std::string& location);
    // Opens a topic (null: the selected item of the tab shown) through the
    // owner; false when there is no topic or the owner refused it.
    bool OpenTopic(const QTreeWidgetItem* item);
    // A folder whose record writes its level "Parent" shows open while
    // expanded with children; other folders stay closed.
    void OnItemExpanding(QTreeWidgetItem* item, bool expanding);
    // The integer value of "FORM.FIELD[.copy]" on copy 1 of the module ("FED"
    // the federal one); 0 when anything is missing.
    int GetFieldValue(const std::string& reference, const std::string& module) const;
    // The item after `item` in pre-order within its tree: its first child,
    // else its next sibling, else the next sibling of the nearest ancestor
    // that has one; null after the last and for null.
    static QTreeWidgetItem* GetNextTreeItem(QTreeWidgetItem* item);

    // The topic of a tree item of this window; null for any other item.
    const SiteMapTopic* TopicOf(const QTreeWidgetItem* item) const;
    // The tree item of the question on screen; null when none.
    QTreeWidgetItem* CurrentTopicItem() const { return currentItem_; }
    // The selected item of the tab shown; null when none.
    QTreeWidgetItem* SelectedItem() const;
    QTabWidget* Tabs() const { return tabs_; }
    const SiteMap& Map() const { return map_; }

private:
    CSiteMapTreeCtrl* AddTree(const std::string& name, const QString& caption);
    void RemoveTrees();
    void RefreshTopicImages();

    CTaxModuleManager& host_;
    ISiteMapOwner& owner_;
    std::string programFolder_;
    QTabWidget* tabs_ = nullptr;
    SiteMap map_;
    bool firstLookup_ = true;
    int loadedType_ = 0;
    QTreeWidgetItem* currentItem_ = nullptr;
    // The topic map: each tree item's topic index, and each topic's item.
    std::map<const QTreeWidgetItem*, std::size_t> topicOf_;
    std::vector<QTreeWidgetItem*> items_;
};
