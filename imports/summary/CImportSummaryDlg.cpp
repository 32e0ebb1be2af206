/*
 * Shows the summary model's lines as a tree of check boxes and passes clicks back to the model,
 * which holds the ticks that count. Each tree item carries the index of its line, so a click finds
 * its line and a redraw finds its tick. FillTree rebuilds model and tree from the return, while
 * ShowTicks only copies the ticks back to the boxes. Both raise showing_ meanwhile, because a box
 * set by code sends the same signal as a click. A deletion works on records taken from the ticks
 * and then fills again, as the old indexes no longer match the return.
 */
#include "imports/summary/CImportSummaryDlg.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>
#include <map>

#include "forms/supporting/FormDeletion.h"
#include "forms/supporting/SupportingForms.h"
#include "modules/access/BulkWrite.h"
#include "modules/host/CTaxModuleManager.h"
#include "platform/core/Prompt.h"
#include "view/controls/DialogControls.h"
#include "view/controls/WaitCursor.h"

namespace {

// The item's index in the model's lines.
constexpr int kNodeRole = Qt::UserRole + 1;

// Callers must test for a negative result before indexing the lines. An item without the role
// would read as 0, the first line, because an empty QVariant converts to 0.
int NodeOf(const QTreeWidgetItem* item) { return item != nullptr ? item->data(0, kNodeRole).toInt() : -1; }

}  // namespace

CImportSummaryDlg::CImportSummaryDlg(CTaxModuleManager& host, QWidget* parent)
    : platform::ui::Dialog(parent, IDD), host_(host)
{
    setObjectName(QStringLiteral("CImportSummaryDlg"));
    setWindowTitle(QStringLiteral("Import Successful!"));
    auto* layout = new QVBoxLayout(this);
    auto* intro = new QLabel(QString::fromUtf8(kIntro), this);
    intro->setWordWrap(true);
    intro->setTextFormat(Qt::PlainText);
    layout->addWidget(intro);
    tree_ = new QTreeWidget(this);
    tree_->setHeaderHidden(true);
    tree_->setRootIsDecorated(true);
    Controls::SetControlId(tree_, kTree);
    layout->addWidget(tree_, 1);
    auto* buttons = new QHBoxLayout;
    auto* remove = new QPushButton(QStringLiteral("Delete Selected Forms"), this);
    Controls::SetControlId(remove, kDeleteSelected);
    done_ = new QPushButton(QStringLiteral("Done"), this);
    Controls::SetControlId(done_, platform::IDOK);
    done_->setDefault(true);
    buttons->addStretch(1);
    buttons->addWidget(remove);
    buttons->addWidget(done_);
    layout->addLayout(buttons);
    resize(620, 470);
    connect(remove, &QPushButton::clicked, this, [this] { OnDeleteSelected(); });
    connect(done_, &QPushButton::clicked, this, [this] { OnOK(); });
    connect(tree_, &QTreeWidget::itemChanged, this, [this](QTreeWidgetItem* item, int) { OnItemChanged(item); });
}

bool CImportSummaryDlg::OnInitDialog()
{
    FillTree();
    if (tree_->topLevelItemCount() > 0) tree_->scrollToItem(tree_->topLevelItem(0));
    done_->setFocus();
    return false;
}

void CImportSummaryDlg::FillTree()
{
    // Held until the tree is complete: setText, setData and setCheckState each emit itemChanged,
    // which would reach OnItemChanged with half-built items.
    showing_ = true;
    tree_->clear();
    // The model keeps this callback, which captures the dialog; as a member, the model does not
    // outlive it.
    model_.Fill(host_.GetFederalModule(),
                [this](ICalcForm* copy) { return Forms::GetFormCopyTitle(host_, copy); });
    const std::vector<Imports::SummaryNode>& nodes = model_.Nodes();
    std::vector<QTreeWidgetItem*> items(nodes.size(), nullptr);
    // Lines come parent first, so an item's parent already exists.
    for (std::size_t i = 0; i < nodes.size(); ++i) {
        const Imports::SummaryNode& node = nodes[i];
        QTreeWidgetItem* item = node.parent < 0 ? new QTreeWidgetItem(tree_)
                                                : new QTreeWidgetItem(items[static_cast<std::size_t>(node.parent)]);
        item->setText(0, QString::fromStdString(node.text));
        item->setData(0, kNodeRole, static_cast<int>(i));
        // Qt draws a box only where a check state is set, so group lines, which get none, offer
        // nothing to tick.
        if (node.group == 0) {
            item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
            item->setCheckState(0, Qt::Unchecked);
        }
        items[i] = item;
    }
    tree_->expandAll();
    showing_ = false;
}

// Walks the whole tree, because one click can change ticks both above and below the clicked item.
void CImportSummaryDlg::ShowTicks()
{
    showing_ = true;
    const std::vector<Imports::SummaryNode>& nodes = model_.Nodes();
    for (QTreeWidgetItemIterator it(tree_); *it != nullptr; ++it) {
        const int node = NodeOf(*it);
        if (node >= 0 && nodes[static_cast<std::size_t>(node)].group == 0)
            (*it)->setCheckState(0, nodes[static_cast<std::size_t>(node)].ticked ? Qt::Checked : Qt::Unchecked);
    }
    showing_ = false;
}

void CImportSummaryDlg::OnItemChanged(QTreeWidgetItem* item)
{
    if (showing_) return;
    const int node = NodeOf(item);
    if (node < 0) return;
    const bool wanted = item->checkState(0) == Qt::Checked;
    // ToggleTick flips the tick rather than setting it, so it may run only when box and model
    // differ. A signal that leaves the box as it was would otherwise reverse the tick.
    if (wanted != model_.Nodes()[static_cast<std::size_t>(node)].ticked &&
        model_.ToggleTick(node) == Imports::ImportSummaryModel::Toggle::Required)
        platform::MessageBox(Imports::ImportSummaryModel::kRequiredText, "Quorin",
                             platform::MB_OK | platform::MB_ICONINFORMATION);
    // Needed after a refusal too: the box of a required form already shows the user's tick and is
    // put back here. After ticking a parent with two linked copies, this sets the other two boxes.
    ShowTicks();
}

void CImportSummaryDlg::OnDeleteSelected()
{
    const std::vector<FormRec> ticked = model_.TickedCopies();
    if (ticked.empty()) return;
    if (platform::MessageBox(Imports::ImportSummaryModel::kConfirmText, "Quorin",
                             platform::MB_YESNO | platform::MB_ICONEXCLAMATION | platform::MB_DEFBUTTON2) !=
        platform::IDYES)
        return;
    Controls::WaitCursor wait;
    // The deletion takes the copies of one form at a time.
    std::map<std::uint16_t, Forms::FormRecList> byForm;
    // The map sorts by form id, so this list keeps the order in which forms first appear. Ticked
    // copies of forms 30, 12, 30 give the order 30, 12, with both copies of 30 in one list.
    std::vector<std::uint16_t> order;
    for (const FormRec& copy : ticked) {
        if (byForm.find(copy.formId) == byForm.end()) order.push_back(copy.formId);
        byForm[copy.formId].Add(copy);
    }
    {
        // One recalculation for every form deleted, not one per form.
        ModuleAccess::BulkWrite bulk(&host_);
        for (std::uint16_t formId : order) Forms::DeleteFormsWithDependents(host_, byForm[formId], true);
    }
    // Comes after the scope that holds the bulk write has ended, so the tree is read from the
    // return once that object is gone.
    FillTree();
}
