#include "interview/pages/sitemap/CTopicListDlg.h"

#include <QHBoxLayout>
#include <algorithm>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTabWidget>
#include <QTreeWidget>
#include <QVBoxLayout>
#include <vector>

#include "foundation/log/ILogger.h"
#include "interview/scripts/InterviewManager.h"

namespace {

// The topic's index in the site map, kept on its tree item.
constexpr int kTopicRole = Qt::UserRole + 1;
// The term's target, kept on its search-list entry.
constexpr int kTargetRole = Qt::UserRole + 2;

QTreeWidget* MakeTree(QWidget* parent, const QString& name)
{
    auto* tree = new QTreeWidget(parent);
    tree->setObjectName(name);
    tree->setHeaderHidden(true);
    tree->setColumnCount(1);
    return tree;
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
    QFont font = title->font();
    font.setPointSize(font.pointSize() * 2);
    font.setBold(true);
    title->setFont(font);
    top->addWidget(title);
    top->addStretch();
    search_ = new QLineEdit(this);
    search_->setObjectName("qaSearch");
    search_->setPlaceholderText("Search");
    search_->setMaxLength(100);
    top->addWidget(search_);
    layout->addLayout(top);
    results_ = new QListWidget(this);
    results_->setObjectName("qaResults");
    results_->setVisible(false);
    layout->addWidget(results_);
    tabs_ = new QTabWidget(this);
    tabs_->setObjectName("siteMapTabs");
    layout->addWidget(tabs_, 1);
    auto* buttons = new QHBoxLayout;
    auto* close = new QPushButton("Close", this);
    buttons->addStretch();
    buttons->addWidget(close);
    buttons->addStretch();
    layout->addLayout(buttons);
    connect(close, &QPushButton::clicked, this, [this] { OnCancel(); });
    connect(search_, &QLineEdit::textChanged, this, &CTopicListDlg::OnSearchTextChanged);
    connect(search_, &QLineEdit::returnPressed, this, [this] { PickSearchTerm(); });
    connect(results_, &QListWidget::itemActivated, this, [this](QListWidgetItem*) { PickSearchTerm(); });
}

CTopicListDlg::~CTopicListDlg() = default;

void CTopicListDlg::SetLocation(const std::string& script, const std::string& question)
{
    location_ = script + "_" + question;
}

bool CTopicListDlg::OnInitDialog()
{
    Fill();
    return true;
}

void CTopicListDlg::Fill()
{
    map_.Load(host_, programFolder_);
    terms_.Load(host_);
    tabs_->clear();
    QTreeWidget* federal = MakeTree(tabs_, "siteMapFederal");
    tabs_->addTab(federal, "Federal");
    std::vector<QTreeWidgetItem*> items(map_.Topics().size(), nullptr);
    std::vector<QTreeWidget*> stateTrees;
    for (const std::string& state : map_.States()) {
        stateTrees.push_back(MakeTree(tabs_, QString::fromStdString("siteMap" + state)));
        tabs_->addTab(stateTrees.back(), QString::fromStdString(state));
    }
    for (std::size_t i = 0; i < map_.Topics().size(); ++i) {
        const SiteMapTopic& topic = map_.Topics()[i];
        auto* item = new QTreeWidgetItem(QStringList(QString::fromStdString(topic.caption)));
        item->setData(0, kTopicRole, static_cast<int>(i));
        if (topic.depth > 0) item->setCheckState(0, topic.checked ? Qt::Checked : Qt::Unchecked);
        items[i] = item;
        const bool state = topic.module != "FED";
        const SiteMapTopic* parent = topic.parent >= 0 ? &map_.Topics()[static_cast<std::size_t>(topic.parent)] : nullptr;
        if (state && (parent == nullptr || parent->module == "FED")) {
            const auto at = std::find(map_.States().begin(), map_.States().end(), topic.module);
            stateTrees[static_cast<std::size_t>(at - map_.States().begin())]->addTopLevelItem(item);
        } else if (topic.parent >= 0 && items[static_cast<std::size_t>(topic.parent)] != nullptr) {
            items[static_cast<std::size_t>(topic.parent)]->addChild(item);
        } else {
            federal->addTopLevelItem(item);
        }
    }
    for (int t = 0; t < tabs_->count(); ++t) {
        auto* tree = static_cast<QTreeWidget*>(tabs_->widget(t));
        tree->expandAll();
        connect(tree, &QTreeWidget::itemActivated, this, [this](QTreeWidgetItem* item) { OpenTopic(item); });
    }
    const int current = map_.FindTopic(location_);
    if (current >= 0 && items[static_cast<std::size_t>(current)] != nullptr) {
        QTreeWidgetItem* item = items[static_cast<std::size_t>(current)];
        QFont bold = item->font(0);
        bold.setBold(true);
        item->setFont(0, bold);
        item->treeWidget()->setCurrentItem(item);
        tabs_->setCurrentWidget(item->treeWidget());
    }
}

const SiteMapTopic* CTopicListDlg::TopicOf(const QTreeWidgetItem* item) const
{
    if (item == nullptr) return nullptr;
    bool ok = false;
    const int index = item->data(0, kTopicRole).toInt(&ok);
    if (!ok || index < 0 || static_cast<std::size_t>(index) >= map_.Topics().size()) return nullptr;
    return &map_.Topics()[static_cast<std::size_t>(index)];
}

bool CTopicListDlg::Choose(const std::string& location, const char* caller)
{
    std::string script, question;
    // A target is followed only when its script has that question.
    if (!SplitInterviewLocation(location, script, question) || !interview_.QuestionExists(location)) {
        Tax::Log(2, (std::string(caller) + " refused a target that names no question: " + location).c_str());
        return false;
    }
    chosen_ = location;
    EndDialog(platform::IDOK);
    return true;
}

bool CTopicListDlg::OpenTopic(const QTreeWidgetItem* item)
{
    const SiteMapTopic* topic = TopicOf(item);
    if (topic == nullptr) return false;
    return Choose(map_.TargetOf(*topic, &host_), "CTopicListDlg::OpenTopic");
}

void CTopicListDlg::OnSearchTextChanged(const QString& text)
{
    if (results_->count() == 0) {
        for (const auto& [term, target] : terms_.Terms()) {
            auto* entry = new QListWidgetItem(QString::fromStdString(term), results_);
            entry->setData(kTargetRole, QString::fromStdString(target));
        }
    }
    results_->setVisible(true);
    const int found = terms_.FindPrefix(text.toStdString());
    if (found < 0) {
        results_->setCurrentRow(-1);
        return;
    }
    results_->setCurrentRow(found);
    results_->scrollToItem(results_->item(found), QAbstractItemView::PositionAtTop);
}

bool CTopicListDlg::PickSearchTerm()
{
    const QListWidgetItem* entry = results_->currentItem();
    if (entry == nullptr || results_->isHidden()) return false;
    const std::string target = entry->data(kTargetRole).toString().toStdString();
    if (!Choose(target, "CTopicListDlg::PickSearchTerm")) return false;
    search_->clear();
    return true;
}

void CTopicListDlg::OnOK()
{
    if (!search_->text().isEmpty() && PickSearchTerm()) return;
    if (auto* tree = qobject_cast<QTreeWidget*>(tabs_->currentWidget())) OpenTopic(tree->currentItem());
}
