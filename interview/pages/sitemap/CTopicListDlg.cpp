/*
 * Builds the topic list dialog and leads both ways of choosing, a site map topic and a search
 * term, into Choose. That method either records the choice and ends the dialog with IDOK, or logs
 * a refusal and leaves the dialog open. SetLocation must be called before the dialog is shown,
 * because OnInitDialog uses the location to mark the current topic. The search list is made on
 * demand and reached through search_->List(), which the other methods test for null.
 */
#include "interview/pages/sitemap/CTopicListDlg.h"

#include <QFontMetrics>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>
#include <algorithm>

#include "foundation/log/ILogger.h"
#include "interview/pages/sitemap/CQASearch.h"
#include "interview/scripts/InterviewManager.h"
#include "modules/host/CTaxModuleManager.h"
#include "modules/product/QuorinProductInfo.h"
#include "view/controls/DialogControls.h"

namespace {

// The search list's width beyond its longest term.
constexpr int kListMargin = 21;
constexpr int kListHeight = 200;

bool Is1040(CTaxModuleManager& host)
{
    const Tax::QuorinProductInfo* product = host.GetProductInfo();
    return product != nullptr && product->is1040();
}

int ReturnType(CTaxModuleManager& host)
{
    const Tax::QuorinProductInfo* product = host.GetProductInfo();
    return product != nullptr ? product->getReturnType() : 0;
}

}  // namespace

CTopicListDlg::CTopicListDlg(CTaxModuleManager& host, InterviewManager& interview, const std::string& programFolder,
                             QWidget* parent)
    : Dialog(parent, kTemplateId), host_(host), interview_(interview)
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
    siteMap_ = new CSiteMapWnd(host_, *this, programFolder, this);
    Controls::SetControlId(siteMap_, kSiteMapId);
    layout->addWidget(siteMap_, 1);
    auto* buttons = new QHBoxLayout;
    auto* close = new QPushButton("Close", this);
    // Otherwise Qt could treat Close as the default button, and Enter would cancel instead of
    // reaching the choice.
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
    // Closed here because the edit and the other child widgets still exist at this point; the base
    // class destroys them after this body.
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
        // A main window of 1500 by 900 gives a width of 1200 and a height of 810, the smaller of
        // 960 and 810. Without a parent the size is left alone.
        resize(width, std::min(width * 8 / 10, main->height() * 9 / 10));
    }
    terms_.Load(host_, FederalMarkupFilter(host_));
    // The window is new with each showing, so this loads it every time.
    if (siteMap_->IsTreeEmpty() && siteMap_->GetLoadedReturnType() != ReturnType(host_)) siteMap_->LoadSiteMap();
    siteMap_->ShowCurrentTopic(location_);
    return true;
}

bool CTopicListDlg::Choose(const std::string& location, const char* caller, const SiteMapTopic* topic)
{
    std::string script, question;
    // A topic that runs a command needs no question, so its location is accepted unchecked. A
    // search term comes with a null topic and therefore has to pass the question check.
    const bool command = topic != nullptr && SiteMap::CommandOf(*topic, Is1040(host_)).command != 0;
    // A target is followed only when its script has that question.
    if (!command && (!SplitInterviewLocation(location, script, question) || !interview_.QuestionExists(location))) {
        Tax::Log(2, (std::string(caller) + " refused a target that names no question: " + location).c_str());
        return false;
    }
    // Both results are stored before the dialog ends, so they are in place for whoever reads them
    // afterwards.
    chosen_ = location;
    if (topic != nullptr) chosenTopic_ = *topic;
    EndDialog(platform::IDOK);
    return true;
}

bool CTopicListDlg::OnSiteMapTopic(const SiteMapTopic& topic, const std::string& target)
{
    return Choose(target, "CTopicListDlg::OpenTopic", &topic);
}

void CTopicListDlg::OnShowSearchList()
{
    // One list at a time: a further request while it is open changes nothing.
    if (search_->List() != nullptr) return;
    auto* list = new CQASearchList(this, search_);
    int longest = 0;
    const QFontMetrics metrics(list->font());
    for (const auto& [term, target] : terms_.Terms()) {
        const QString text = QString::fromStdString(term);
        // Terms that the list does not take have no influence on its width.
        if (list->AddTerm(text, QString::fromStdString(target)))
            longest = std::max(longest, metrics.horizontalAdvance(text));
    }
    connect(list, &CQASearchList::picked, this, [this](const QString& target) { OnSearchPick(target.toStdString()); });
    // Its top right corner at the edit's bottom right corner.
    const QRect edit(search_->mapTo(this, QPoint(0, 0)), search_->size());
    // Capped so that the list does not start left of the dialog. With the edit's right edge at 599
    // and a longest term of 150, the width is 171 and the list starts at 429; a longest term of
    // 700 is cut to a width of 600 and starts at 0.
    const int width = std::min(longest + kListMargin, edit.right() + 1);
    list->setGeometry(edit.right() + 1 - width, edit.bottom() + 1, width, kListHeight);
    list->show();
    list->raise();
}

void CTopicListDlg::OnSearchPick(const std::string& target)
{
    CQASearchList* list = search_->List();
    // A refused term leaves the list open for another pick; it is closed once Choose has accepted.
    if (!Choose(target, "CTopicListDlg::PickSearchTerm", nullptr)) return;
    if (list != nullptr) list->Close();
}

bool CTopicListDlg::PickSearchTerm()
{
    CQASearchList* list = search_->List();
    // chosen_ is filled by Choose, so a pick whose target was refused still answers false here.
    return list != nullptr && list->Pick() && chosen_.has_value();
}

void CTopicListDlg::OnOK()
{
    // Typed text has precedence. When the box is empty or the pick comes to nothing, the selected
    // topic of the tab shown is opened instead.
    if (!search_->text().isEmpty() && PickSearchTerm()) return;
    siteMap_->OpenTopic(nullptr);
}
