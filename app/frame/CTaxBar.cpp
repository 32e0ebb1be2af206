/*
 * Builds a row of picture buttons with a refund meter at the right end and keeps both current.
 * Create comes first: it loads the background, makes the buttons and the hidden meter, then places
 * them through Layout, which runs again on a resize. Each idle pass asks the command routing which
 * buttons are enabled, then hands the same state to RefreshMeter, which renders a page only when
 * its inputs changed. Clicks leave as signals: the buttons through command, the meter's links
 * through command or stateSummary.
 */
#include "app/frame/CTaxBar.h"

#include <QLabel>
#include <QPainter>

#include "foundation/constants/CommandIds.h"
#include "modules/host/CTaxModule.h"
#include "modules/host/CTaxModuleManager.h"
#include "platform/ui/CmdTarget.h"
#include "platform/ui/CmdUI.h"
#include "view/controls/CDIBButton.h"

namespace {

// Normal, checked, hover and disabled faces.
constexpr unsigned kButtonFrames = 0x17;
constexpr int kGap = 10;
constexpr int kMeterWidth = 205;
constexpr int kMeterHeight = 44;


}  // namespace

const std::vector<CTaxBar::ButtonSpec>& CTaxBar::Buttons()
{
    // This is the order of creation, not of the screen. Layout has its own list, so a command
    // added here needs its id there too, or its button is never placed.
    static const std::vector<ButtonSpec> buttons = {
        {ProgramCommand::GoBack, "IDB_MTBACK", "Go Back "},
        {ProgramCommand::GoForward, "IDB_MTFORWARD", "Go Forward"},
        {ProgramCommand::ClientManager, "IDB_MTCLIENTS", "Open the Client Manager"},
        {platform::ui::ID_FILE_SAVE, "IDB_MTSAVE", "Save your changes to this return"},
        {ProgramCommand::QuestionsAndAnswers, "IDB_MTQNA_NONROUNDED", "Go to Questions and Answers"},
        {ProgramCommand::RunAlertsButton, "IDB_MTALERT_NONROUNDED", "Begin the Alerts Process"},
        {ProgramCommand::ToolsCenter, "IDB_MTTOOLS", "Open Tools Center"},
        {ProgramCommand::Forms, "IDB_MTFORMS", "Open Forms Explorer"},
        {ProgramCommand::EfileCenterButton, "IDB_MTEF", "Open E-File Center"},
        {ProgramCommand::PrintCenter, "IDB_MTPRINT", "Open Print Center"},
        {ProgramCommand::Bookmarks, "IDB_MTBOOKMARKS", "View your saved bookmarks"},
        {platform::ui::ID_HELP, "IDB_MTHELP", "Display Program and Tax Help"},
    };
    return buttons;
}

CTaxBar::CTaxBar(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("TaxBar"));
}

CTaxBar::~CTaxBar() = default;

bool CTaxBar::Create()
{
    if (!background_.Load("IDB_LTGRAY_NOGRADIENT")) return false;
    for (const ButtonSpec& spec : Buttons()) {
        auto* button = new CDIBButton(this);
        // One failed picture ends Create: the buttons made before it stay in buttons_, but meter_
        // is still null, which is why Layout and RefreshMeter test it.
        if (!button->Create(0, 0, this, spec.command, spec.bitmap, kButtonFrames, 1)) {
            delete button;
            return false;
        }
        // Like any tool bar's buttons they take no focus: Tab stays among
        // the fields of the form or page.
        button->setFocusPolicy(Qt::NoFocus);
        button->setToolTip(QString::fromLatin1(spec.tip));
        connect(button, &CDIBButton::commanded, this, &CTaxBar::command);
        buttons_.push_back(button);
    }
    meter_ = new QLabel(this);
    meter_->setObjectName(QStringLiteral("RefundMeter"));
    meter_->setToolTip(QStringLiteral("View a summary of your tax situation"));
    // The meter's page is HTML; its links reach OnMeterLink through linkActivated with their href
    // as the text.
    meter_->setTextFormat(Qt::RichText);
    meter_->setFixedSize(kMeterWidth, kMeterHeight);
    meter_->hide();
    connect(meter_, &QLabel::linkActivated, this, [this](const QString& link) { OnMeterLink(link.toStdString()); });
    // The tallest button decides the height, with the meter's 44 as the floor: buttons 40 high
    // give 44, buttons 50 high give 50.
    int height = 0;
    for (CDIBButton* button : buttons_) height = std::max(height, button->height());
    setMinimumHeight(std::max(height, kMeterHeight));
    Layout();
    return true;
}

CDIBButton* CTaxBar::Button(int id) const
{
    for (CDIBButton* button : buttons_)
        if (button->GetDlgCtrlID() == id) return button;
    return nullptr;
}

// Left to right from x = 5: Back, Forward, a gap, Client Manager, Questions
// and Answers, Forms, a gap, then Save to Help; the meter at the right end.
void CTaxBar::Layout()
{
    static const int order[] = {ProgramCommand::GoBack, ProgramCommand::GoForward, 0, ProgramCommand::ClientManager, ProgramCommand::QuestionsAndAnswers, ProgramCommand::Forms, 0, platform::ui::ID_FILE_SAVE, ProgramCommand::RunAlertsButton, ProgramCommand::ToolsCenter, ProgramCommand::EfileCenterButton, ProgramCommand::PrintCenter, ProgramCommand::Bookmarks, platform::ui::ID_HELP};
    // A 0 in the list adds the gap, and an id without a button takes no room. With buttons 40
    // wide, Back stands at 5, Forward at 45 and, after the gap of 10, Client Manager at 95.
    int x = 5;
    for (int id : order) {
        if (id == 0) {
            x += kGap;
            continue;
        }
        if (CDIBButton* button = Button(id)) {
            button->move(x, 0);
            button->show();
            x += button->width();
        }
    }
    // Measured from the right edge, so the meter moves with a resize while the buttons stay: a bar
    // 1000 wide puts it at 1000 - 205 - 3 = 792.
    if (meter_ != nullptr) meter_->move(width() - meter_->width() - 3, 0);
}

void CTaxBar::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    Layout();
}

void CTaxBar::paintEvent(QPaintEvent*)
{
    // Without a loaded picture the steps of the tiling loops would be zero and the loops would
    // never end.
    if (background_.Width() <= 0 || background_.Height() <= 0) return;
    QPainter painter(this);
    for (int y = 0; y < height(); y += background_.Height())
        for (int x = 0; x < width() + 10; x += background_.Width()) background_.Draw(painter, x, y);
}

void CTaxBar::OnIdleUpdate(const FrameState& state, platform::ui::CmdTarget& commands)
{
    for (CDIBButton* button : buttons_) {
        const int id = button->GetDlgCtrlID();
        platform::ui::CmdUI ui(static_cast<platform::ui::CommandId>(id));
        ui.DoUpdate(commands, true);
        bool on = ui.IsEnabled();
        // Questions and Answers has nothing to do while the interview shows.
        if (id == ProgramCommand::QuestionsAndAnswers) on = on && !state.interviewCurrent;
        // Idle passes repeat, so a button is repainted only when its state really changes.
        if (button->isEnabled() != on) {
            button->setEnabled(on);
            button->update();
        }
    }
    RefreshMeter(state);
}

void CTaxBar::RefreshMeter(const FrameState& state)
{
    if (meter_ == nullptr) return;
    if (!state.formsExplorerCurrent || !state.preferenceOn || state.host == nullptr) {
        meter_->hide();
        return;
    }
    meter_->show();
    // Hidden passes read nothing; a meter shown again over the same figures
    // keeps the page it rendered.
    const Refund::ReadingKey key{state.host->GetFiguresGeneration(), state.returnType, state.currentModuleIndex,
                                 state.preferenceOn, false};
    // New figures, another return type or another current module make a reading due; otherwise the
    // pass ends here.
    if (!meterReads_.Due(key)) return;
    // Stays empty when the index names no module, and the readings are then taken without a
    // current one.
    std::string current;
    if (const CTaxModule* module = state.host->GetModuleAt(state.currentModuleIndex))
        current = Refund::ModuleName(*module);
    Refund::Readings readings = Refund::ReadModules(*state.host, state.returnType, current);
    readings.preferenceOn = state.preferenceOn;
    // Kept for OnMeterLink, which runs on a later click and has no readings of its own.
    addStateDisabled_ = readings.addStateDisabled;
    // No page means the text on the label still stands, so neither the label nor the render count
    // is touched.
    if (std::optional<std::string> page = meterState_.Refresh(readings)) {
        meterPage_ = std::move(*page);
        ++renders_;
        // The page comes as "string:" + HTML for the program's help-link handling.
        const std::string html = meterPage_.rfind("string:", 0) == 0 ? meterPage_.substr(7) : meterPage_;
        // The prefix is seven characters long, hence substr(7); a page without it is set whole.
        meter_->setText(QString::fromStdString(html));
    }
}

// Acts on the last reading, not on a fresh one. Targets other than "federal" and "state" are
// ignored.
void CTaxBar::OnMeterLink(const std::string& target)
{
    if (target == "federal")
        emit command(ProgramCommand::TaxSummary);
    else if (target == "state") {
        // While states cannot be added, the state link leads to the state interview; otherwise it
        // asks for the summary of the state the meter last named.
        if (addStateDisabled_)
            emit command(ProgramCommand::StateInterview);
        else
            emit stateSummary(meterState_.LastStateName());
    }
}
