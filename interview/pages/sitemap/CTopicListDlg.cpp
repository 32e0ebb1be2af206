#include "interview/pages/sitemap/CTopicListDlg.h"

#include <QFontMetrics>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>
#include <algorithm>
#include <vector>

#include "foundation/log/ILogger.h"
#include "interview/pages/sitemap/CQASearch.h"
#include "interview/pages/sitemap/CSiteMapTreeCtrl.h"
#include "interview/scripts/InterviewManager.h"
#include "modules/host/CTaxModuleManager.h"
#include "modules/product/QuorinProductInfo.h"

namespace {

// The topic's index in the site map, kept on its tree item.
constexpr int kTopicRole = Qt::UserRole + 1;
// The search list's width beyond its longest term.
constexpr int kListMargin = 21;
constexpr int kListHeight = 200;

bool Is1040(CTaxModuleManager& host)
{
    const Tax::QuorinProductInfo* product = host.GetProductInfo();
    return product != nullptr && product->is1040();
}

}  // namespace

CTopicListDlg::CTopicListDlg(CTaxModuleManager& host, InterviewManager& interview, const std::string& programFolder,
                             QWidget* parent)
    : Dialog(parent, kTemplateId), host_(host), interview_(interview), programFolder_(programFolder)
{
    setObjectName("CTopicListDlg");
    setWindowTitle("Topic List");
    auto* layout = new QVBoxLayout(this);
    auto* top = new QHBoxLayout;
    auto* title = new QLabel("Topic List", this);
    QFont font(QStringLiteral("Arial"));
    font.setPixelSize(26);
    font.setWeight(QFont::ExtraBold);
    title->setFont(font);
    top->addWidget(title);
    top->addStretch();
    search_ = new CQASearchEdit(this);
    search_->setObjectName("qaSearch");
    search_->setPlaceholderText("Search");
    search_->setFixedWidth(200);
    top->addWidget(search_);
    layout->addLayout(top);
    tabs_ = new QTabWidget(this);
    tabs_->setObjectName("siteMapTabs");
    layout->addWidget(tabs_, 1);
    auto* buttons = new QHBoxLayout;
    auto* close = new QPushButton("Close", this);
    close->setAutoDefault(false);
    buttons->addStretch();
    buttons->addWidget(close);
    buttons->addStretch();
    layout->addLayout(buttons);
    connect(close, &QPushButton::clicked, this, [this] { OnCancel(); });
    connect(search_, &CQASearchEdit::showListRequested, this, &CTopicListDlg::OnShowSearchList);
}

CTopicListDlg::~CTopicListDlg()
{
    if (CQASearchList* list = search_->List()) list->Close();
}

QLineEdit* CTopicListDlg::SearchEdit() const
{
    return search_;
}

QListWidget* CTopicListDlg::SearchList() const
{
    return search_->List();
}

void CTopicListDlg::SetLocation(const std::string& script, const std::string& question)
{
    location_ = script + "_" + question;
}

bool CTopicListDlg::OnInitDialog()
{
    if (QWidget* main = parentWidget() != nullptr ? parentWidget()->window() : nullptr) {
        // 80 % of the main window's width, as high as 80 % of that width at most 90 % of its height.
        const int width = main->width() * 8 / 10;
        resize(width, std::min(width * 8 / 10, main->height() * 9 / 10));
    }
    Fill();
    return true;
}

void CTopicListDlg::Fill()
{
    const SiteMap::RecordFilter filter = FederalMarkupFilter(host_);
    map_.Load(host_, programFolder_, filter);
    terms_.Load(host_, filter);
    tabs_->clear();
    auto makeTree = [this](const QString& name) {
        auto* tree = new CSiteMapTreeCtrl(tabs_);
        tree->setObjectName(name);
        connect(tree, &CSiteMapTreeCtrl::openRequested, this, [this](QTreeWidgetItem* item) { OpenTopic(item); });
        return tree;
    };
    CSiteMapTreeCtrl* federal = makeTree("siteMapFederal");
    tabs_->addTab(federal, "Federal");
    items_.assign(map_.Topics().size(), nullptr);
    std::vector<CSiteMapTreeCtrl*> stateTrees;
    for (const std::string& state : map_.States()) {
        stateTrees.push_back(makeTree(QString::fromStdString("siteMap" + state)));
        tabs_->addTab(stateTrees.back(), QString::fromStdString(state));
    }
    for (std::size_t i = 0; i < map_.Topics().size(); ++i) {
        const SiteMapTopic& topic = map_.Topics()[i];
        auto* item = new QTreeWidgetItem(QStringList(QString::fromStdString(topic.caption)));
        item->setData(0, kTopicRole, static_cast<int>(i));
        item->setData(0, CSiteMapTreeCtrl::kImageRole, static_cast<int>(SiteMap::ImageOf(topic, false, false, false)));
        item->setData(0, CSiteMapTreeCtrl::kMayOpenRole, topic.depth == 0 && topic.level == "Parent");
        items_[i] = item;
        const bool state = topic.module != "FED";
        const SiteMapTopic* parent = topic.parent >= 0 ? &map_.Topics()[static_cast<std::size_t>(topic.parent)] : nullptr;
        if (state && (parent == nullptr || parent->module == "FED")) {
            const auto at = std::find(map_.States().begin(), map_.States().end(), topic.module);
            stateTrees[static_cast<std::size_t>(at - map_.States().begin())]->addTopLevelItem(item);
        } else if (topic.parent >= 0 && items_[static_cast<std::size_t>(topic.parent)] != nullptr) {
            items_[static_cast<std::size_t>(topic.parent)]->addChild(item);
        } else {
            federal->addTopLevelItem(item);
        }
    }
    for (int t = 0; t < tabs_->count(); ++t) static_cast<CSiteMapTreeCtrl*>(tabs_->widget(t))->expandAll();
    MarkCurrentTopic();
}

void CTopicListDlg::MarkCurrentTopic()
{
    const int current = map_.FindCurrentTopic(location_, firstLookup_);
    currentItem_ = current >= 0 ? items_[static_cast<std::size_t>(current)] : nullptr;
    for (std::size_t i = 0; i < items_.size(); ++i) {
        QTreeWidgetItem* item = items_[i];
        const bool isCurrent = item == currentItem_;
        QFont font = item->font(0);
        font.setBold(isCurrent);
        item->setFont(0, font);
        item->setData(0, CSiteMapTreeCtrl::kImageRole,
                      static_cast<int>(SiteMap::ImageOf(map_.Topics()[i], isCurrent, item->isExpanded(),
                                                        item->childCount() > 0)));
    }
    if (currentItem_ == nullptr) return;
    QTreeWidget* tree = currentItem_->treeWidget();
    tree->setCurrentItem(currentItem_);
    currentItem_->setExpanded(true);
    tree->scrollToItem(currentItem_, QAbstractItemView::PositionAtTop);
    tabs_->setCurrentWidget(tree);
}

const SiteMapTopic* CTopicListDlg::TopicOf(const QTreeWidgetItem* item) const
{
    if (item == nullptr) return nullptr;
    bool ok = false;
    const int index = item->data(0, kTopicRole).toInt(&ok);
    if (!ok || index < 0 || static_cast<std::size_t>(index) >= map_.Topics().size()) return nullptr;
    return &map_.Topics()[static_cast<std::size_t>(index)];
}

bool CTopicListDlg::Choose(const std::string& location, const char* caller, const SiteMapTopic* topic)
{
    std::string script, question;
    const bool command = topic != nullptr && SiteMap::CommandOf(*topic, Is1040(host_)).command != 0;
    // A target is followed only when its script has that question.
    if (!command && (!SplitInterviewLocation(location, script, question) || !interview_.QuestionExists(location))) {
        Tax::Log(2, (std::string(caller) + " refused a target that names no question: " + location).c_str());
        return false;
    }
    chosen_ = location;
    if (topic != nullptr) chosenTopic_ = *topic;
    EndDialog(platform::IDOK);
    return true;
}

bool CTopicListDlg::OpenTopic(const QTreeWidgetItem* item)
{
    const SiteMapTopic* topic = TopicOf(item);
    if (topic == nullptr) return false;
    return Choose(map_.TargetOf(*topic, &host_), "CTopicListDlg::OpenTopic", topic);
}

void CTopicListDlg::OnShowSearchList()
{
    if (search_->List() != nullptr) return;
    auto* list = new CQASearchList(this, search_);
    int longest = 0;
    const QFontMetrics metrics(list->font());
    for (const auto& [term, target] : terms_.Terms()) {
        const QString text = QString::fromStdString(term);
        if (list->AddTerm(text, QString::fromStdString(target)))
            longest = std::max(longest, metrics.horizontalAdvance(text));
    }
    connect(list, &CQASearchList::picked, this, [this](const QString& target) { OnSearchPick(target.toStdString()); });
    // Its top right corner at the edit's bottom right corner.
    const QRect edit(search_->mapTo(this, QPoint(0, 0)), search_->size());
    const int width = std::min(longest + kListMargin, edit.right() + 1);
    list->setGeometry(edit.right() + 1 - width, edit.bottom() + 1, width, kListHeight);
    list->show();
    list->raise();
}

void CTopicListDlg::OnSearchPick(const std::string& target)
{
    CQASearchList* list = search_->List();
    if (!Choose(target, "CTopicListDlg::PickSearchTerm", nullptr)) return;
    if (list != nullptr) list->Close();
}

bool CTopicListDlg::PickSearchTerm()
{
    CQASearchList* list = search_->List();
    return list != nullptr && list->Pick() && chosen_.has_value();
}

void CTopicListDlg::OnOK()
{
    if (!search_->text().isEmpty() && PickSearchTerm()) return;
    if (auto* tree = qobject_cast<QTreeWidget*>(tabs_->currentWidget())) OpenTopic(tree->currentItem());
}
