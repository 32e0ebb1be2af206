/*
 * Builds the strip of buttons, filter combos and caption, and turns each click into an id on the
 * command signal. FillFilters offers the rows, ApplyFilter translates the rows shown into
 * filters_, and the owner reads them back through GetFilters. What is visible or enabled is
 * steered by words, passed to OnViewCommand directly or as message text through WindowProc. The
 * children have no Qt layout, so a resize, a new caption or a switch of view has to end in LayOut,
 * which places them by hand.
 */
#include "forms/explorer/CExpBar.h"

#include <QLabel>
#include <QToolButton>

#include "foundation/constants/CommandIds.h"
#include "foundation/constants/WindowMessages.h"
#include "foundation/misc/MiscTextStates.h"
#include "foundation/services/AppServices.h"
#include "foundation/strings/StrHelpers.h"
#include "modules/host/CTaxModule.h"
#include "modules/host/CTaxModuleManager.h"
#include "modules/interface/IFormManager.h"
#include "view/controls/StripColors.h"

namespace {

// Fixed widths let LayOut add up the room the combos need without asking them for a size.
constexpr int kFolderComboWidth = 146;
constexpr int kModuleComboWidth = 67;

}  // namespace

CExpBar::CExpBar(bool withFilters, QWidget* parent) : QWidget(parent), Window(this)
{
    setObjectName(QStringLiteral("ExplorerBar"));
    Controls::PaintAsDarkStrip(*this);
    open_ = MakeButton("ExpOpen", tr("Open"), tr("Open the currently-selected form"), ProgramCommand::OpenCopy);
    openQna_ = MakeButton("ExpOpenQna", tr("Open Q&&A"), tr("Open a Q&A process for the currently-selected form"),
                          ProgramCommand::OpenCopyQna);
    delete_ = MakeButton("ExpDelete", tr("Delete"), tr("Delete the currently-selected form"), ProgramCommand::DeleteCopy);
    print_ = MakeButton("ExpPrint", tr("Print"), tr("Print the currently-open report"), ProgramCommand::PrintReport);
    close_ = MakeButton("ExpClose", QStringLiteral("\u00D7"), tr("Close"), kCloseCommand);
    print_->hide();
    // Both combos are made here or neither is: FillFilters, ApplyFilter and LayOut test only
    // folderCombo_ and then use moduleCombo_ as well.
    if (withFilters) {
        // A choice the user makes is remembered by the combo and applied at
        // once (ApplyFilter).
        folderCombo_ = new DisplayControlComboBox(kFolderComboName, true, this);
        folderCombo_->setObjectName(QString::fromLatin1(kFolderComboName));
        folderCombo_->setFixedWidth(kFolderComboWidth);
        moduleCombo_ = new DisplayControlComboBox(kModuleComboName, true, this);
        moduleCombo_->setObjectName(QString::fromLatin1(kModuleComboName));
        moduleCombo_->setFixedWidth(kModuleComboWidth);
        for (DisplayControlComboBox* combo : {folderCombo_, moduleCombo_}) {
            combo->setFocusPolicy(Qt::ClickFocus);
            combo->SetOwner(this);
        }
    }
    caption_ = new QLabel(this);
    caption_->setObjectName(QStringLiteral("ExpCaption"));
    setFixedHeight(open_->sizeHint().height() + 8);
}

QToolButton* CExpBar::MakeButton(const char* name, const QString& text, const QString& tip, int commandId)
{
    auto* button = new QToolButton(this);
    button->setObjectName(QString::fromLatin1(name));
    button->setText(text);
    button->setToolTip(tip);
    button->setAutoRaise(true);
    // Light text on the dark strip; the combos keep the usual colours.
    Controls::SetStripButtonText(*button);
    // Tab stays with the form window's fields.
    button->setFocusPolicy(Qt::NoFocus);
    // The id is captured by value because the parameter is gone by the time of a click.
    connect(button, &QToolButton::clicked, this, [this, commandId] { emit command(commandId); });
    return button;
}

void CExpBar::FillFilters(CTaxModuleManager& host)
{
    if (folderCombo_ == nullptr)
        return;
    folderCombo_->Clear();
    moduleCombo_->Clear();
    for (const char* folder : {"All Documents", "Forms and Schedules", "Documents Received", "Worksheets"})
        folderCombo_->AddChoice(folder);
    for (const char* module : {"All", "Federal"})
        moduleCombo_->AddChoice(module);
    // Modules are counted from 1. The federal one is passed over because its row was added above,
    // and an inactive module or one without a form manager gets no row.
    for (int i = 1; i <= host.GetModuleCount(); ++i) {
        CTaxModule* module = host.GetModuleAt(i);
        IFormManager* forms = module != nullptr ? module->GetFormManager() : nullptr;
        if (forms == nullptr || module->IsFederal() != 0 || module->IsActive() == 0)
            continue;
        char title[256] = {};
        forms->GetModuleTitle(title, sizeof title);
        std::string code;
        Misc::StateNameToAbbreviation(code, title);
        if (!code.empty())
            moduleCombo_->AddChoice(code);
    }
    if (Explorer::IsIndividualReturn(host))
        folderCombo_->AddChoice("State Planners");
    folderCombo_->AddChoice("My Forms");
    // A remembered choice no longer offered falls back to the first row.
    folderCombo_->RestoreLastChoice();
    moduleCombo_->RestoreLastChoice();
}

// While either combo has no current row, filters_ keeps its last values. Reload passes refresh as
// false because it builds the tree itself right afterwards; the signal would build it twice.
void CExpBar::ApplyFilter(bool refresh)
{
    if (folderCombo_ == nullptr || folderCombo_->currentIndex() < 0 || moduleCombo_->currentIndex() < 0)
        return;
    const int folder = Explorer::FolderFilterFromName(folderCombo_->currentText().toStdString());
    if (folder != Explorer::Filter::Unknown)
        filters_.folder = folder;
    const std::string module = moduleCombo_->currentText().toStdString();
    // These two rows are stored as they read. Any other row is an abbreviation made by FillFilters
    // from a module title, so it is turned back into the state's name here.
    if (module == "All" || module == "Federal")
        filters_.module = module;
    else
        Misc::StateAbbreviationToName(filters_.module, module.c_str());
    if (refresh)
        emit filtersChanged();
}

void CExpBar::OnViewCommand(std::string_view word)
{
    // The words match in any letter case, since the comparison uses an upper-case copy.
    const std::string upper = AsciiUpper(word);
    if (upper == "REPORT_VIEW" || upper == "EXPLORER_VIEW") {
        const bool report = upper == "REPORT_VIEW";
        open_->setVisible(!report);
        openQna_->setVisible(!report);
        delete_->setVisible(!report);
        print_->setVisible(report);
        LayOut();
    } else if (upper == "ENABLE_OPEN" || upper == "DISABLE_OPEN") {
        open_->setEnabled(upper == "ENABLE_OPEN");
    } else if (upper == "ENABLE_OPENQNA" || upper == "DISABLE_OPENQNA") {
        openQna_->setEnabled(upper == "ENABLE_OPENQNA");
    } else if (upper == "ENABLE_DELETE" || upper == "DISABLE_DELETE") {
        delete_->setEnabled(upper == "ENABLE_DELETE");
    } else if (upper == "PERFORM_DELETE") {
        // A delete asked for by word obeys the same disabled state as a click on the button.
        if (delete_->isEnabled())
            emit command(ProgramCommand::DeleteCopy);
    }
}

void CExpBar::SetCaption(const std::string& text)
{
    caption_->setText(QString::fromStdString(text));
    LayOut();
}

platform::ui::LRESULT CExpBar::WindowProc(unsigned int message, platform::ui::WPARAM wParam,
                                          platform::ui::LPARAM lParam)
{
    // lParam points to a null-terminated word that has to live only for this call. A null pointer
    // is ignored, yet the message still counts as handled.
    if (message == WindowMessage::ExplorerBarCommand) {
        if (const auto* word = reinterpret_cast<const char*>(lParam))
            OnViewCommand(word);
        return 1;
    }
    return Window::WindowProc(message, wParam, lParam);
}

void CExpBar::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    LayOut();
}

void CExpBar::LayOut()
{
    const int width = this->width();
    const int top = 0;
    int closeReserve = 0;
    const QSize closeSize = close_->sizeHint();
    close_->setGeometry(width - 6 - closeSize.width(), (height() - closeSize.height()) / 2, closeSize.width(),
                        closeSize.height());
    // The button ends 6 pixels before the right edge, so a reserve of its width plus 14 keeps 8
    // pixels free on its left.
    closeReserve = closeSize.width() + 14;
    // Open and Print take turns on the same spot.
    int x = 0;
    for (QToolButton* button : {open_, print_}) {
        const QSize size = button->sizeHint();
        button->setGeometry(x, top, size.width(), size.height());
    }
    x += std::max(open_->isVisible() ? open_->sizeHint().width() : 0,
                  print_->isVisible() ? print_->sizeHint().width() : 0);
    for (QToolButton* button : {openQna_, delete_}) {
        // A button hidden by the report view takes no room, so what follows moves left.
        if (!button->isVisibleTo(this))
            continue;
        const QSize size = button->sizeHint();
        button->setGeometry(x, top, size.width(), size.height());
        x += size.width();
    }
    const int combos = folderCombo_ != nullptr ? kFolderComboWidth + kModuleComboWidth : 0;
    const int free = width - x - closeReserve - combos;
    if (folderCombo_ != nullptr) {
        // A third of the free room, at most 15, goes before each combo: 30 free pixels give a gap
        // of 10, and 90 give 15. With none free the gap is 0, but the second combo still keeps 4
        // pixels from the first.
        const int gap = free > 0 ? std::min(free / 3, 15) : 0;
        moduleCombo_->move(x + gap, top + 1);
        x += gap + kModuleComboWidth;
        const int step = std::max(gap, 4);
        folderCombo_->move(x + step, top + 1);
        x += step + kFolderComboWidth;
    }
    // The caption is centred between the last control and the close button.
    const int left = x + 10;
    const int right = width - closeReserve - 10;
    const int textWidth = caption_->sizeHint().width();
    // The middle is that of the whole strip: at width 600 a caption of 100 starts at 250. If the
    // controls reach further, say to a left of 320, it starts there and is cut at right, down to a
    // width of 0.
    const int at = std::max(left, (width - textWidth) / 2);
    caption_->setGeometry(at, 0, std::max(0, std::min(textWidth, right - at)), height());
    // In a narrow explorer the combos run under the close button: it stays on top.
    close_->raise();
}
