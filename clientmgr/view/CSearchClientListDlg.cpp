/*
 * Looks for the typed text in the client list, one step per click. Step() notes the text, asks the
 * controller for the rows' texts and returns; the answer is queued to the dialog, where Searched()
 * moves search_ forward or backward and then calls found_ or shows a message. SetList() must have
 * supplied a controller before a step does anything. search_ keeps the place between steps.
 */
#include "clientmgr/view/CSearchClientListDlg.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "clientmgr/list/ClientListController.h"
#include "platform/core/Prompt.h"
#include "platform/ui/Application.h"

namespace ClientMgr {

CSearchClientListDlg::CSearchClientListDlg(QWidget* parent)
    : QDialog(parent)
    , edit_(new QLineEdit(this))
    , next_(new QPushButton(QStringLiteral("&Next"), this))
    , previous_(new QPushButton(QStringLiteral("&Previous"), this))
{
    setObjectName(QStringLiteral("SearchClientListDlg"));
    setWindowTitle(QStringLiteral("Search Client List"));
    edit_->setObjectName(QStringLiteral("SearchText"));
    edit_->setMaxLength(static_cast<int>(ClientSearch::kMaxText));
    next_->setObjectName(QStringLiteral("SearchNext"));
    previous_->setObjectName(QStringLiteral("SearchPrevious"));
    next_->setDefault(true);
    auto* row = new QHBoxLayout;
    row->addWidget(new QLabel(QStringLiteral("Find:"), this));
    row->addWidget(edit_, 1);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(previous_);
    buttons->addWidget(next_);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(row);
    layout->addLayout(buttons);
    connect(next_, &QPushButton::clicked, this, [this] { Step(true); });
    connect(previous_, &QPushButton::clicked, this, [this] { Step(false); });
}

void CSearchClientListDlg::SetList(ClientListController* controller, std::vector<std::string> columns)
{
    controller_ = controller;
    columns_ = std::move(columns);
    // The remembered place belongs to the former list or columns, so the search starts over.
    search_.restart();
}

void CSearchClientListDlg::Step(bool forward)
{
    if (controller_ == nullptr || stepping_) return;
    stepping_ = true;
    // Taken now, so typing while the snapshot is on its way does not change this step.
    const std::string text = edit_->text().toStdString();
    // The controller belongs to the view that owns this dialog and ends its
    // worker before the dialog goes, so the worker may post to it.
    controller_->requestAllTexts([this, forward, text](std::vector<RowTexts> rows) {
        // Queued, so Searched() runs from the event loop of the dialog's thread even when the
        // callback comes from the worker; widgets may be used only there.
        QMetaObject::invokeMethod(
            this, [this, forward, text, rows = std::move(rows)] { Searched(forward, text, rows); },
            Qt::QueuedConnection);
    });
}

void CSearchClientListDlg::Searched(bool forward, const std::string& text, const std::vector<RowTexts>& rows)
{
    // Cleared before any return, so a match, a silent outcome and a message all let the next click
    // through. This is the one place that clears it, so each request must end in a callback.
    stepping_ = false;
    const SearchOutcome outcome =
        forward ? search_.next(rows, text, columns_) : search_.previous(rows, text, columns_);
    if (outcome == SearchOutcome::Found) {
        // lastRow() is a position in this snapshot; found_ gets the row number stored in that
        // entry.
        if (found_) found_(rows[static_cast<std::size_t>(search_.lastRow())].row);
        return;
    }
    const char* message = SearchMessage(outcome);
    if (*message == '\0') return;
    platform::ui::Application* app = platform::ui::Application::Instance();
    platform::MessageBox(message, app != nullptr ? app->GetAppName() : std::string(),
                         platform::MB_OK | platform::MB_ICONINFORMATION);
    // Back to the text, ready for another try.
    edit_->setFocus();
}

}  // namespace ClientMgr
