/*
 * Turns the loaded topic list into one Qt tree per tab and keeps two lookups between them:
 * topicOf_ leads from an item to its topic's index, items_ from the index back to the item.
 * LoadSiteMap rebuilds the tabs and both lookups; ShowCurrentTopic then finds the item of a
 * location, repaints the images and brings its tab forward, so it needs a load first. The signals
 * of each tree come back to OpenTopic and OnItemExpanding, and an opened topic is passed to the
 * owner, whose answer decides what happens.
 */
#include "interview/pages/sitemap/CSiteMapWnd.h"

#include <QTabWidget>
#include <QTreeWidget>
#include <QVBoxLayout>
#include <algorithm>

#include "interview/pages/sitemap/CSiteMapTreeCtrl.h"
#include "modules/host/CTaxModuleManager.h"
#include "modules/product/QuorinProductInfo.h"
#include "view/controls/DialogControls.h"

CSiteMapWnd::CSiteMapWnd(CTaxModuleManager& host, ISiteMapOwner& owner, const std::string& programFolder,
                         QWidget* parent)
    : QWidget(parent), host_(host), owner_(owner), programFolder_(programFolder)
{
    setObjectName("siteMap");
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    tabs_ = new QTabWidget(this);
    tabs_->setObjectName("siteMapTabs");
    layout->addWidget(tabs_);
}

CSiteMapWnd::~CSiteMapWnd() = default;

CSiteMapTreeCtrl* CSiteMapWnd::AddTree(const std::string& name, const QString& caption)
{
    auto* tree = new CSiteMapTreeCtrl(tabs_);
    tree->setObjectName(QString::fromStdString(name));
    connect(tree, &CSiteMapTreeCtrl::openRequested, this, [this](QTreeWidgetItem* item) { OpenTopic(item); });
    connect(tree, &QTreeWidget::itemExpanded, this, [this](QTreeWidgetItem* item) { OnItemExpanding(item, true); });
    connect(tree, &QTreeWidget::itemCollapsed, this, [this](QTreeWidgetItem* item) { OnItemExpanding(item, false); });
    tabs_->addTab(tree, caption);
    return tree;
}

// Deleting a page destroys its tree items too, so both lookups and currentItem_ have to be emptied
// in the same go: they hold raw pointers to those items.
void CSiteMapWnd::RemoveTrees()
{
    // QTabWidget::clear() keeps the pages alive; a reload must not leave the old trees behind.
    while (tabs_->count() > 0) {
        QWidget* page = tabs_->widget(0);
        tabs_->removeTab(0);
        delete page;
    }
    topicOf_.clear();
    items_.clear();
    currentItem_ = nullptr;
}

int CSiteMapWnd::LoadSiteMap()
{
    RemoveTrees();
    const Tax::QuorinProductInfo* product = host_.GetProductInfo();
    loadedType_ = product != nullptr ? product->getReturnType() : 0;
    map_.Load(host_, programFolder_, FederalMarkupFilter(host_));
    CSiteMapTreeCtrl* federal = AddTree("siteMapFederal", "Federal");
    Controls::SetControlId(federal, kTreeId);
    std::vector<CSiteMapTreeCtrl*> stateTrees;
    for (const std::string& state : map_.States())
        stateTrees.push_back(AddTree("siteMap" + state, QString::fromStdString(state)));
    const std::vector<SiteMapTopic>& topics = map_.Topics();
    // Filled with nulls up front, so that a topic listed before its parent finds a null entry
    // there and goes to the top of the federal tree instead.
    items_.assign(topics.size(), nullptr);
    for (std::size_t i = 0; i < topics.size(); ++i) {
        const SiteMapTopic& topic = topics[i];
        auto* item = new QTreeWidgetItem(QStringList(QString::fromStdString(topic.caption)));
        item->setData(0, CSiteMapTreeCtrl::kImageRole, static_cast<int>(SiteMap::ImageOf(topic, false, false, false)));
        items_[i] = item;
        topicOf_[item] = i;
        // For example, a "NY" topic whose parent is a "FED" topic becomes a top item of the NY
        // tab, while a "NY" topic below another "NY" topic is hung under that one's item.
        const bool state = topic.module != "FED";
        const SiteMapTopic* parent = topic.parent >= 0 ? &topics[static_cast<std::size_t>(topic.parent)] : nullptr;
        // A state's top topics stand on its own tab rather than under the federal state folder.
        if (state && (parent == nullptr || parent->module == "FED")) {
            // stateTrees was filled in the order of States(), so the position of a state there is
            // also the index of its tree.
            const auto at = std::find(map_.States().begin(), map_.States().end(), topic.module);
            stateTrees[static_cast<std::size_t>(at - map_.States().begin())]->addTopLevelItem(item);
        } else if (parent != nullptr && items_[static_cast<std::size_t>(topic.parent)] != nullptr) {
            items_[static_cast<std::size_t>(topic.parent)]->addChild(item);
        } else {
            federal->addTopLevelItem(item);
        }
    }
    for (int t = 0; t < tabs_->count(); ++t) static_cast<CSiteMapTreeCtrl*>(tabs_->widget(t))->expandAll();
    // Expanding them all reports no item, so the folders' images follow here.
    RefreshTopicImages();
    return 1;
}

int CSiteMapWnd::GetFieldValue(const std::string& reference, const std::string& module) const
{
    return SiteMap::FieldValue(host_, reference, module);
}

void CSiteMapWnd::ShowCurrentTopic(const std::string& location)
{
    const int current = map_.FindCurrentTopic(location, firstLookup_);
    // A location without a topic leaves the earlier mark, selection and tab as they were.
    if (current < 0) return;
    // Set before the refresh, which compares each item with currentItem_: the same pass makes the
    // new item bold and takes the bold off the previous one.
    currentItem_ = items_[static_cast<std::size_t>(current)];
    RefreshTopicImages();
    QTreeWidget* tree = currentItem_->treeWidget();
    tree->setCurrentItem(currentItem_);
    currentItem_->setExpanded(true);
    tree->scrollToItem(currentItem_, QAbstractItemView::PositionAtTop);
    tabs_->setCurrentWidget(tree);
}

// Walks the tabs one after the other, each tree in pre-order through GetNextTreeItem, and works
// out font and image afresh from the present state. It can be called at any time after a load.
void CSiteMapWnd::RefreshTopicImages()
{
    for (int t = 0; t < tabs_->count(); ++t) {
        auto* tree = static_cast<QTreeWidget*>(tabs_->widget(t));
        for (QTreeWidgetItem* item = tree->topLevelItem(0); item != nullptr; item = GetNextTreeItem(item)) {
            const SiteMapTopic* topic = TopicOf(item);
            if (topic == nullptr) continue;
            const bool isCurrent = item == currentItem_;
            QFont font = item->font(0);
            font.setBold(isCurrent);
            item->setFont(0, font);
            // Answers given while the window is open show from here on.
            SiteMapTopic shown = *topic;
            // The answer is read from the host at each refresh and goes into the copy, so the
            // loaded topic is not changed. A topic without an answer field shows as unchecked.
            shown.checked = !topic->answerRef.empty() && GetFieldValue(topic->answerRef, topic->module) != 0;
            item->setData(0, CSiteMapTreeCtrl::kImageRole,
                          static_cast<int>(SiteMap::ImageOf(shown, isCurrent, item->isExpanded(), item->childCount() > 0)));
        }
    }
}

QTreeWidgetItem* CSiteMapWnd::GetNextTreeItem(QTreeWidgetItem* item)
{
    if (item == nullptr) return nullptr;
    if (item->childCount() > 0) return item->child(0);
    // Climbs until an ancestor has a following sibling. With top items A and D, and B and C under
    // A, the step from C finds no sibling at index 2, climbs to A at top index 0 and returns D.
    for (QTreeWidgetItem* at = item; at != nullptr; at = at->parent()) {
        QTreeWidgetItem* parent = at->parent();
        if (parent == nullptr) {
            QTreeWidget* tree = at->treeWidget();
            // An item that belongs to no tree has no top-level neighbours, so the walk ends there.
            if (tree == nullptr) return nullptr;
            const int index = tree->indexOfTopLevelItem(at);
            return index >= 0 && index + 1 < tree->topLevelItemCount() ? tree->topLevelItem(index + 1) : nullptr;
        }
        const int index = parent->indexOfChild(at);
        if (index + 1 < parent->childCount()) return parent->child(index + 1);
    }
    return nullptr;
}

void CSiteMapWnd::OnItemExpanding(QTreeWidgetItem* item, bool expanding)
{
    const SiteMapTopic* topic = TopicOf(item);
    // Topics below depth 0 keep the image that RefreshTopicImages gave them.
    if (topic == nullptr || topic->depth != 0) return;
    item->setData(0, CSiteMapTreeCtrl::kImageRole,
                  static_cast<int>(SiteMap::ImageOf(*topic, false, expanding, item->childCount() > 0)));
}

const SiteMapTopic* CSiteMapWnd::TopicOf(const QTreeWidgetItem* item) const
{
    // Searches by address and does not touch the item, so null or an item of another tree just
    // finds nothing. The pointer returned leads into the topic list of map_; do not keep it across
    // a reload.
    const auto found = topicOf_.find(item);
    return found != topicOf_.end() ? &map_.Topics()[found->second] : nullptr;
}

QTreeWidgetItem* CSiteMapWnd::SelectedItem() const
{
    // With no tab there is no current widget; the cast then gives null and so does the method.
    auto* tree = qobject_cast<QTreeWidget*>(tabs_->currentWidget());
    return tree != nullptr ? tree->currentItem() : nullptr;
}

bool CSiteMapWnd::OpenTopic(const QTreeWidgetItem* item)
{
    // False stands for two cases here: no topic behind the item, or a refusal by the owner. The
    // target is worked out at the moment of opening, with the host at hand, and not stored with
    // the item.
    const SiteMapTopic* topic = TopicOf(item != nullptr ? item : SelectedItem());
    if (topic == nullptr) return false;
    return owner_.OnSiteMapTopic(*topic, map_.TargetOf(*topic, &host_));
}
