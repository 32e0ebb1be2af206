/*
 * Shows the last search again, runs new ones and turns the chosen line into a help address.
 * OnInitDialog builds the controls and fills them from state_, which has to be set before the
 * dialog runs. OnSearch copies the controls back into state_, lets RunSearch fill state_.results
 * and has ShowResults list them; OnOK then looks the selected text up in those results. The list
 * shows sorted text while state_.results keeps the search order, so a row number is no index into
 * the results.
 */
#include "help/search/CHelpSearchDlg.h"

#include <QComboBox>
#include <QFontMetrics>
#include <QLabel>
#include <QListWidget>
#include <QPainter>
#include <QRadioButton>
#include <algorithm>

#include "foundation/constants/CommandIds.h"
#include "help/search/CSearchEdit.h"
#include "help/search/HelpDialogLook.h"
#include "platform/core/Prompt.h"
#include "view/controls/CDIBButton.h"
#include "view/controls/WaitCursor.h"

using HelpDialogLook::Dlu;

// `reader` is kept by reference and must outlive the dialog. The control pointers stay null until
// OnInitDialog calls MakeControls.
CHelpSearchDlg::CHelpSearchDlg(HelpSearch::IBookReader& reader, HelpSearch::SearchScope scope, QWidget* parent)
    : platform::ui::Dialog(parent, kTemplateId), reader_(reader), scope_(std::move(scope))
{
    setObjectName("CHelpSearchDlg");
}

CHelpSearchDlg::~CHelpSearchDlg() = default;

bool CHelpSearchDlg::MakeControls()
{
    // The size comes first because PlaceFitted and the button row below measure against it: 340 by
    // 266 units become 510 by 432 pixels.
    setFixedSize(Dlu(0, 0, 340, 266).size());
    auto* prompt = new QLabel(QStringLiteral("Enter the phrase to search for:"), this);
    prompt->setGeometry(Dlu(13, 5, 314, 10));
    phrase_ = new CSearchEdit(this);
    phrase_->setObjectName("phrase");
    phrase_->setGeometry(Dlu(13, 20, 314, 12));
    results_ = new QListWidget(this);
    results_->setObjectName("results");
    results_->setGeometry(Dlu(13, 40, 314, 162));
    auto* typeLabel = new QLabel(QStringLiteral("Search help type:"), this);
    typeLabel->setGeometry(Dlu(13, 199, 75, 8));
    helpType_ = new QComboBox(this);
    helpType_->setObjectName("helpType");
    helpType_->setGeometry(Dlu(13, 212, 141, 14));
    topicsOnly_ = new QRadioButton(QStringLiteral("Search topics only"), this);
    topicsOnly_->setObjectName("topicsOnly");
    HelpDialogLook::PlaceFitted(*topicsOnly_, Dlu(231, 203, 73, 10));
    allContent_ = new QRadioButton(QStringLiteral("Search all content"), this);
    allContent_->setObjectName("allContent");
    HelpDialogLook::PlaceFitted(*allContent_, Dlu(231, 215, 73, 10));
    HelpDialogLook::MakeWhite(*phrase_);
    HelpDialogLook::MakeWhite(*results_);

    search_ = HelpDialogLook::MakeButton(this, ProgramCommand::HelpSearch, "Search");
    display_ = HelpDialogLook::MakeButton(this, platform::IDOK, "Display Topic");
    close_ = HelpDialogLook::MakeButton(this, platform::IDCANCEL, "Close");
    if (search_ == nullptr || display_ == nullptr || close_ == nullptr) return false;
    // At 510 pixels a third is 170: Search ends at 170, Close starts at 340 and Display Topic is
    // centred between them.
    const int third = width() / 3;
    const int y = height() - search_->height() - 15;
    search_->move(third - search_->width(), y);
    display_->move(third + (third - display_->width()) / 2, y);
    close_->move(2 * third, y);
    return true;
}

bool CHelpSearchDlg::OnInitDialog()
{
    // Covers the whole set-up, since testing the books below reads a topic table from each.
    Controls::WaitCursor wait;
    if (!background_.Load("IDB_LTGRAY_NOGRADIENT")) {
        EndDialog(platform::IDCANCEL);
        return true;
    }
    if (!MakeControls()) {
        // Ends with 0 rather than IDCANCEL, the same result OnSearch gives when a book cannot be
        // read.
        EndDialog(0);
        return true;
    }
    for (const std::string& type : HelpSearch::HelpTypes(scope_)) helpType_->addItem(QString::fromStdString(type));
    // A type remembered from a return with more state modules falls back to all.
    helpType_->setCurrentIndex(state_.helpType >= 0 && state_.helpType < helpType_->count() ? state_.helpType : 0);
    (state_.topicsOnly ? topicsOnly_ : allContent_)->setChecked(true);
    setWindowTitle(QStringLiteral("Help Center - Search"));
    // Connected only after MakeControls has succeeded, so display_ and results_ are set whenever
    // the handlers run.
    connect(results_, &QListWidget::itemSelectionChanged, this,
            [this] { display_->setEnabled(!results_->selectedItems().isEmpty()); });
    connect(results_, &QListWidget::itemDoubleClicked, this, [this] { OnOK(); });

    // The three books every search may reach must be readable.
    std::vector<std::string> books{"FEDERAL INSTRUCTIONS"};
    // State books are not tested here; one that cannot be read makes RunSearch return Failed when
    // a search reaches it.
    if (scope_.hasGuidance) books.emplace_back("GUIDANCE");
    books.emplace_back("PROGRAM HELP");
    for (const std::string& book : books) {
        if (!reader_.Topics(book)) {
            platform::MessageBox(kResourceUnavailable, "Help Center - Search", platform::MB_OK | platform::MB_ICONSTOP);
            return true;
        }
    }

    ShowResults();
    // The remembered number is a row of the sorted list. ShowResults sorts the same entries the
    // same way, so it points at the same line again; -1 selects nothing.
    results_->setCurrentRow(state_.selected);
    // Set by hand as well, because restoring no selection need not raise itemSelectionChanged.
    display_->setEnabled(!results_->selectedItems().isEmpty());
    phrase_->setText(QString::fromStdString(state_.phrase));
    phrase_->setMaxLength(127);
    phrase_->setFocus();
    return false;
}

void CHelpSearchDlg::ShowResults()
{
    // Sorting works on the shown text alone, without the page part after the bar, and leaves
    // state_.results untouched.
    std::vector<std::string> shown;
    for (const std::string& entry : state_.results) shown.push_back(HelpSearch::ShownText(entry));
    results_->clear();
    const QFontMetrics metrics(font());
    for (const std::string& text : HelpSearch::ListOrder(shown)) {
        const QString line = QString::fromStdString(text);
        results_->addItem(line);
        // Only ever grows here; OnSearch sets it back to 0 before a new search, while reopening
        // the dialog goes on from the remembered width.
        state_.widest = std::max(state_.widest, metrics.horizontalAdvance(line));
    }
}

void CHelpSearchDlg::OnSearch()
{
    results_->clear();
    state_.results.clear();
    state_.widest = 0;
    // RunSearch reads the phrase and the topics-only choice from state_, so both must be copied
    // before the call.
    state_.topicsOnly = topicsOnly_->isChecked();
    state_.phrase = phrase_->text().toStdString();
    state_.helpType = helpType_->currentIndex();
    HelpSearch::SearchOutcome outcome;
    {
        Controls::WaitCursor wait;
        // The help type goes in as its text, since its position in the combo box shifts with
        // guidance and the active states.
        outcome = HelpSearch::RunSearch(reader_, scope_, helpType_->currentText().toStdString(), state_);
        ShowResults();
    }
    // A new list starts without a selection, so there is no topic to display yet.
    display_->setEnabled(false);
    if (outcome == HelpSearch::SearchOutcome::Failed) {
        EndDialog(0);
        return;
    }
    // Found and Empty have no message, so an empty phrase just clears the list.
    const std::string message = HelpSearch::OutcomeMessage(outcome);
    if (!message.empty()) platform::MessageBox(message, "Help Center - Search", platform::MB_OK);
}

void CHelpSearchDlg::OnOK()
{
    // Stored before the selection is tested, so the row is remembered even when the dialog ends
    // with IDCANCEL below. results_ is null if the controls were never made.
    state_.selected = results_ ? results_->currentRow() : -1;
    const QList<QListWidgetItem*> selected = results_ ? results_->selectedItems() : QList<QListWidgetItem*>();
    if (selected.isEmpty()) {
        EndDialog(platform::IDCANCEL);
        return;
    }
    // Goes by text and not by row, because the rows are sorted and state_.results is not.
    result_ = HelpSearch::ResultAddress(selected.front()->text().toStdString(), state_.results, scope_);
    EndDialog(platform::IDOK);
}

bool CHelpSearchDlg::OnCommand(platform::ui::WPARAM wParam, platform::ui::LPARAM lParam)
{
    // CSearchEdit sends HelpSearch through WM_COMMAND, so Enter in the phrase field arrives here
    // too.
    switch (platform::ui::LowWord(wParam)) {
    case ProgramCommand::HelpSearch: OnSearch(); return true;
    case platform::IDOK: OnOK(); return true;
    case platform::IDCANCEL: OnCancel(); return true;
    default: return platform::ui::Dialog::OnCommand(wParam, lParam);
    }
}

void CHelpSearchDlg::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    HelpDialogLook::Tile(painter, background_, *this);
}
