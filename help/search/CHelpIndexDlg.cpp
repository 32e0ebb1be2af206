/*
 * Lets the user find a topic of a help book by typing or by picking from a list. OnInitDialog
 * builds the controls, reads the book and fills the list; after that the edit and the list drive
 * each other, with typing_ keeping one's update from setting off the other. OnOK turns the
 * selected name into a target, which stays in result_ for the caller to read once the dialog has
 * ended.
 */
#include "help/search/CHelpIndexDlg.h"

#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPainter>

#include "help/search/HelpDialogLook.h"
#include "view/controls/CDIBButton.h"

using HelpDialogLook::Dlu;

CHelpIndexDlg::CHelpIndexDlg(HelpSearch::IBookReader& reader, std::string book, QWidget* parent)
    : platform::ui::Dialog(parent, kTemplateId), reader_(reader), book_(std::move(book))
{
    setObjectName("CHelpIndexDlg");
}

CHelpIndexDlg::~CHelpIndexDlg() = default;

bool CHelpIndexDlg::OnInitDialog()
{
    // Reset ahead of the early exits below, so that GetResult is empty after any of them.
    topics_.clear();
    result_.clear();
    typing_ = false;
    if (!background_.Load("IDB_LTGRAY_NOGRADIENT")) {
        EndDialog(platform::IDCANCEL);
        return true;
    }
    setFixedSize(Dlu(0, 0, 340, 225).size());
    auto* label = new QLabel(QStringLiteral("Enter the topic you want to display."), this);
    label->setGeometry(Dlu(13, 5, 314, 10));
    edit_ = new QLineEdit(this);
    edit_->setObjectName("edit");
    edit_->setGeometry(Dlu(13, 20, 314, 12));
    list_ = new QListWidget(this);
    list_->setObjectName("list");
    list_->setGeometry(Dlu(13, 40, 314, 162));
    HelpDialogLook::MakeWhite(*edit_);
    HelpDialogLook::MakeWhite(*list_);

    display_ = HelpDialogLook::MakeButton(this, platform::IDOK, "Display Topic");
    close_ = HelpDialogLook::MakeButton(this, platform::IDCANCEL, "Close");
    if (display_ == nullptr || close_ == nullptr) {
        // Ends with 0, as an unreadable book does, where a missing background gives IDCANCEL; a
        // caller has a result to read only after IDOK.
        EndDialog(0);
        return true;
    }
    const int middle = width() / 2;
    // QRect::bottom is the last row inside the list, so 1 is added before the gap of 9. The
    // buttons keep 10 pixels either side of the middle: at a width of 600, one ends at 290 and the
    // other starts at 310.
    const int top = list_->geometry().bottom() + 1 + 9;
    display_->move(middle - 10 - display_->width(), top);
    close_->move(middle + 10, top);

    // A book that cannot be read closes the index without a word.
    const std::optional<HelpSearch::TopicTable> topics = reader_.Topics(book_);
    if (!topics) {
        EndDialog(0);
        return true;
    }
    topics_ = *topics;
    names_ = HelpSearch::IndexNames(topics_);
    // Rows are added in the order of names_, so a row number is also an index into names_.
    // OnEditChanged relies on this, so the list must not be sorted on its own.
    for (const std::string& name : names_) list_->addItem(QString::fromStdString(name));

    const std::string title = reader_.Title(book_);
    setWindowTitle(QString::fromStdString(title.empty() ? "Help Center - Index"
                                                        : "Help Center - " + title + " Index"));
    display_->setEnabled(false);
    // Connected only after the list is filled, so no handler runs while the dialog is still being
    // built.
    connect(edit_, &QLineEdit::textChanged, this, [this] { OnEditChanged(); });
    connect(list_, &QListWidget::itemSelectionChanged, this, [this] { OnSelectionChanged(); });
    connect(list_, &QListWidget::itemDoubleClicked, this, [this] { OnOK(); });
    edit_->setFocus();
    return false;
}

void CHelpIndexDlg::OnEditChanged()
{
    if (typing_) return;
    const std::optional<std::size_t> found = HelpSearch::TypeAhead(names_, edit_->text().toStdString());
    // The selection must not write the edit back while the user types.
    typing_ = true;
    if (found) {
        list_->setCurrentRow(static_cast<int>(*found));
        list_->scrollToItem(list_->currentItem());
    } else {
        // Without a match nothing stays selected, so an earlier choice cannot be displayed for
        // text that no longer fits it.
        list_->clearSelection();
        list_->setCurrentRow(-1);
    }
    typing_ = false;
    display_->setEnabled(found.has_value());
}

void CHelpIndexDlg::OnSelectionChanged()
{
    if (typing_) return;
    typing_ = true;
    const QList<QListWidgetItem*> selected = list_->selectedItems();
    // Setting the text fires OnEditChanged, which returns at once because typing_ is set; the
    // button therefore has to be updated here.
    if (!selected.isEmpty()) edit_->setText(selected.front()->text());
    display_->setEnabled(!selected.isEmpty());
    typing_ = false;
}

void CHelpIndexDlg::OnOK()
{
    // list_ is still null if the dialog ended before its controls were made, and that counts as no
    // selection.
    const QList<QListWidgetItem*> selected = list_ ? list_->selectedItems() : QList<QListWidgetItem*>();
    if (selected.isEmpty()) {
        EndDialog(platform::IDCANCEL);
        return;
    }
    // Looked up by the row's text because the rows follow names_, not topics_.
    result_ = HelpSearch::TargetOf(topics_, selected.front()->text().toStdString());
    EndDialog(platform::IDOK);
}

bool CHelpIndexDlg::OnCommand(platform::ui::WPARAM wParam, platform::ui::LPARAM lParam)
{
    switch (platform::ui::LowWord(wParam)) {
    case platform::IDOK: OnOK(); return true;
    case platform::IDCANCEL: OnCancel(); return true;
    default: return platform::ui::Dialog::OnCommand(wParam, lParam);
    }
}

void CHelpIndexDlg::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    HelpDialogLook::Tile(painter, background_, *this);
}
