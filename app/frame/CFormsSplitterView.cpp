#include "app/frame/CFormsSplitterView.h"

#include <QSplitter>
#include <QVBoxLayout>
#include <algorithm>

#include "app/frame/CFormsView.h"
#include "forms/explorer/CFormsTreeCtrl.h"
#include "forms/explorer/CFormsTreeView.h"
#include "forms/window/CFormWnd.h"
#include "foundation/constants/WindowMessages.h"
#include "foundation/services/AppServices.h"
#include "forms/explorer/ExplorerTree.h"
#include "modules/host/CTaxModule.h"
#include "modules/host/CTaxModuleManager.h"
#include "modules/interface/ICalcForm.h"
#include "modules/interface/IFormManager.h"

namespace {

// The explorer's width the first time it is shown, by the view's width.
int DefaultTreeWidth(int clientWidth)
{
    if (clientWidth < 900)
        return 140;
    return clientWidth >= 1100 ? 450 : 350;
}

}  // namespace

CFormsSplitterView::CFormsSplitterView(QWidget* parent)
    : View(parent),
      splitter_(new QSplitter(Qt::Horizontal, this)),
      tree_(new CFormsTreeView(splitter_)),
      formsView_(new CFormsView(splitter_))
{
    splitter_->setObjectName(QStringLiteral("FormsSplitter"));
    splitter_->setChildrenCollapsible(true);
    splitter_->setCollapsible(1, false);
    tree_->SetExplorerHost(this);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(splitter_);
    splitter_->setStretchFactor(1, 1);
    // The explorer starts at its remembered width; none keeps it hidden
    // until it is shown.
    const int width = std::max(0, Tax::AppServices().GetProfileInt("FORMSTREE", "FORMSSPLITTERWIDTH", 0));
    splitter_->setSizes({width, std::max(CFormsView::kMinimumWidth, 800 - width)});
}

CFormsSplitterView::~CFormsSplitterView() = default;

void CFormsSplitterView::SetModuleHost(CTaxModuleManager* host)
{
    host_ = host;
    formsView_->SetModuleHost(host);
    tree_->SetModuleHost(host);
}

void CFormsSplitterView::SetServices(IFormsViewServices* services)
{
    formsView_->SetServices(services);
}

void CFormsSplitterView::OnInitialUpdate()
{
    View::OnInitialUpdate();
    formsView_->OnInitialUpdate();
    tree_->Reload();
    if (!IsTreeShown() && Tax::AppServices().GetProfileInt("FORMSTREE", "SHOWFORMSTREE", 1) != 0)
        OnShowTree(1);
}

void CFormsSplitterView::OnUpdate(platform::ui::View* sender, std::intptr_t hint)
{
    View::OnUpdate(sender, hint);
    formsView_->OnUpdate(sender, hint);
    // Hint 0 is a new return; the others (a save among them) leave the
    // explorer as the user had it.
    tree_->Reload(hint != 0);
}

void CFormsSplitterView::OnDestroy()
{
    formsView_->DestroyWindow();
    View::OnDestroy();
}

void CFormsSplitterView::RefreshTree()
{
    ++treeRefreshes_;
    tree_->Reload();
}

void CFormsSplitterView::SelectForm(const FormRec& form)
{
    FormRec record = form;
    // The tree files a form under the folder of its copies.
    if (record.category == 0 && host_ != nullptr)
        if (CTaxModule* module = host_->GetModuleAt(record.moduleIndex))
            if (IFormManager* forms = module->GetFormManager())
                if (ICalcForm* first = forms->GetFormCopyAt(record.formId, 1))
                    record.category = Explorer::MakeTreeRecord(*host_, first).category;
    tree_->SelectForm(record);
}

// --- the explorer's column ---

bool CFormsSplitterView::IsTreeShown() const
{
    const QList<int> sizes = splitter_->sizes();
    return !sizes.isEmpty() && sizes.front() > 0;
}

void CFormsSplitterView::OnShowTree(int how)
{
    const QList<int> sizes = splitter_->sizes();
    const int total = std::max(sizes.value(0) + sizes.value(1), width());
    const bool shown = IsTreeShown();
    if (how == 1 || (how == 0 && !shown)) {
        const int stored = Tax::AppServices().GetProfileInt("FORMSTREE", "FORMSSPLITTERWIDTH", DefaultTreeWidth(width()));
        const int tree = std::clamp(stored > 0 ? stored : DefaultTreeWidth(width()), 0,
                                    std::max(0, total - CFormsView::kMinimumWidth));
        splitter_->setSizes({tree, total - tree});
        if (how == 0)
            tree_->GetTreeCtrl()->setFocus();
    } else {
        splitter_->setSizes({0, total});
        formsView_->GetFormWindow()->setFocus();
    }
}

void CFormsSplitterView::HideTree()
{
    OnShowTree(2);
}

bool CFormsSplitterView::OnCmdMsg(platform::ui::CommandId id, platform::ui::CmdCode code, platform::ui::CmdUI* ui)
{
    return formsView_->OnCmdMsg(id, code, ui) || View::OnCmdMsg(id, code, ui);
}

// --- what the explorer asks ---

FormRec CFormsSplitterView::ShownForm()
{
    return formsView_->ShownForm();
}

bool CFormsSplitterView::CommitPendingEntry()
{
    return formsView_->CommitPendingEntry();
}

void CFormsSplitterView::OpenForm(const FormRec& form)
{
    formsView_->OpenForm(form);
}

void CFormsSplitterView::StartQna(const FormRec& form, const Explorer::QnaEntry& entry, bool w2c)
{
    formsView_->StartQna(form, entry.script, entry.question, w2c);
}

bool CFormsSplitterView::DeleteCopies(const std::vector<FormRec>& copies)
{
    return formsView_->DeleteCopies(copies);
}

void CFormsSplitterView::CopiesDeleted()
{
    formsView_->CopiesDeleted();
}

void CFormsSplitterView::QuickEntry(const FormRec& copy)
{
    formsView_->QuickEntry(copy);
    tree_->DropVanishedCopies();
    tree_->RefreshCopyTitles();
}

platform::ui::LRESULT CFormsSplitterView::WindowProc(unsigned int message, platform::ui::WPARAM wParam,
                                                     platform::ui::LPARAM lParam)
{
    switch (message) {
    // The form pane's messages.
    case WindowMessage::ValuesChanged:
    case WindowMessage::CommitEntry:
    case WindowMessage::CurrentFormRec:
    case WindowMessage::GoToField:
    case WindowMessage::CurrentModule: return formsView_->SendMessage(message, wParam, lParam);
    // The explorer's.
    case WindowMessage::ShowFormsTree: OnShowTree(static_cast<int>(wParam)); return 0;
    case WindowMessage::ShowFormInTree: return tree_->SendMessage(message, wParam, lParam);
    case WindowMessage::DropVanishedCopies: tree_->DropVanishedCopies(); return 1;
    case WindowMessage::RebuildFormsTree: RefreshTree(); return 1;
    case WindowMessage::CopyTitleChanged:
        if (wParam != 0)
            tree_->OnCopyTitleChanged(reinterpret_cast<ICalcForm*>(wParam));
        return 1;
    // Both: the explorer lists the attachments again, the toolbar's attach
    // button follows.
    case WindowMessage::RefreshAttachments:
        tree_->SendMessage(message, wParam, lParam);
        formsView_->SendMessage(message, wParam, lParam);
        return 1;
    default: return View::WindowProc(message, wParam, lParam);
    }
}
