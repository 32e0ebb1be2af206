/*
 * Serves as two windows in one class, told apart by about_: the start-up splash, which goes by
 * itself, and the About box, which has buttons and waits for the user. OnInitDialog loads the
 * shared picture and edition line, then sets up one of the two. The splash ends through its timer
 * or through eventFilter, whichever comes first; the About box ends through OnCommand. The
 * program's name and the version are painted, not made as controls.
 */
#include "app/dialogs/CSplashDlg.h"

#include <QApplication>
#include <QEvent>
#include <QLabel>
#include <QPainter>
#include <QTimer>

#include "foundation/log/ILogger.h"
#include "foundation/misc/ProductContact.h"
#include "view/controls/CDIBButton.h"
#include "view/controls/CThreeDText.h"
#include "view/controls/ControlFonts.h"

CSplashDlg::CSplashDlg(QWidget* parent, IActions* actions) : platform::ui::Dialog(parent, kTemplateId), actions_(actions)
{
    setObjectName("CSplashDlg");
}

CSplashDlg::~CSplashDlg() = default;

std::string CSplashDlg::VersionText()
{
    return std::string("Version ") + QUORIN_VERSION;
}

bool CSplashDlg::OnInitDialog()
{
    picture_.Load("IDB_SPLASH_PREP");
    // The strip below the picture in the About box has the main window's
    // background.
    stripTile_.Load("IDB_LTGRAY_NOGRADIENT");

    edition_ = new CThreeDText(this);
    edition_->SetDarkImageName("IDB_BEIGE");
    // QRect counts both corner points in, so this line is 232 pixels wide and 30 high.
    if (!edition_->Create(this, QRect(QPoint(30, 80), QPoint(261, 109)), kEditionLineId)) {
        Tax::Log(2, "CSplashDlg::OnInitDialog the edition line cannot be made");
        EndDialog(0);
        return false;
    }
    edition_->SetAlternativeFont(Controls::MakeFont("Arial", -20, 800));
    edition_->SelectFont(1);
    edition_->setWindowTitle(kEditionText);

    // Without the picture the window still gets a usable size, 400 by 240.
    const int width = picture_.IsEmpty() ? 400 : picture_.Width();
    const int height = picture_.IsEmpty() ? 240 : picture_.Height();
    setWindowTitle("About Quorin 2016");
    if (about_) {
        setFixedSize(width, height + kAboutExtraHeight);
        const int h = height + kAboutExtraHeight;
        license_ = new CDIBButton(this);
        close_ = new CDIBButton(this);
        // The && stops at the first failure, so close_ may exist as an object without its button
        // having been created; nothing below may use either one unless both were made.
        const bool made =
            license_->CreateWithCaption(100, h - 40, this, kLicenseCommand, "IDB_SLDKBTN", 0x1F, "License", 1) &&
            close_->CreateWithCaption(240, h - 40, this, platform::IDCANCEL, "IDB_SLDKBTN", 0x1F, "Close", 1);
        if (!made) {
            Tax::Log(2, "CSplashDlg::OnInitDialog the About box's buttons cannot be made");
            EndDialog(0);
            return true;
        }
        // Under the version: where to call for help.
        support_ = new QLabel(QString::fromStdString("Technical Support: " + Misc::GetSupportPhone()), this);
        support_->setObjectName("supportLine");
        support_->setFont(Controls::MakeFont("Arial", Controls::FontHeightForPoints(9), 400));
        support_->setStyleSheet("color: rgb(7, 90, 175); background: transparent;");
        // Starts at 144, just where the version line painted by paintEvent ends (120 plus its
        // height of 24).
        support_->setGeometry(30, 144, width - 60, 20);
        for (CDIBButton* button : {license_, close_}) {
            button->SetCaptionFont("Arial", 10, true, false);
            button->SetTextColor(Controls::RGB(228, 230, 233));
            button->SetHoverTextColor(Controls::RGB(255, 255, 255));
        }
        // The About box leaves here, so it gets neither the timer nor the event filter.
        return true;
    }
    // A window the user must answer (the practice's set-up, a question)
    // is never covered: with one up there is no splash, and the splash
    // goes as one shows.
    if (QApplication::activeModalWidget() != nullptr) {
        EndDialog(platform::IDCANCEL);
        return true;
    }
    // The splash: no caption, on top, never takes the focus, gone after
    // four seconds whatever the program is doing.
    setWindowFlags(Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint | Qt::WindowDoesNotAcceptFocus | Qt::Tool);
    setAttribute(Qt::WA_ShowWithoutActivating);
    setFixedSize(width, height);
    SetTimer(kSplashTimer, kSplashMs);
    // Installed on the application object, the filter sees the events of other windows too, which
    // is how a modal window is noticed.
    qApp->installEventFilter(this);
    return true;
}

// Watches for a modal window being shown while the splash is up. The filter is removed at once, so
// a second such window does not queue a second call. Destroying waits for the event loop, because
// the Show event is still being delivered here, and the call is dropped if this object is gone by
// then. The event itself is passed on to the base class.
bool CSplashDlg::eventFilter(QObject* watched, QEvent* event)
{
    if (!about_ && event->type() == QEvent::Show && watched != this) {
        auto* window = qobject_cast<QWidget*>(watched);
        if (window != nullptr && window->isWindow() && window->isModal()) {
            qApp->removeEventFilter(this);
            QTimer::singleShot(0, this, [this] { DestroyWindow(); });
        }
    }
    return platform::ui::Dialog::eventFilter(watched, event);
}

bool CSplashDlg::OnCommand(platform::ui::WPARAM wParam, platform::ui::LPARAM lParam)
{
    if (platform::ui::LowWord(wParam) == kLicenseCommand) {
        // The box stays open behind the help.
        if (actions_ != nullptr) actions_->ShowLicense();
        return true;
    }
    if (platform::ui::LowWord(wParam) == platform::IDCANCEL) {
        OnCancel();
        return true;
    }
    return platform::ui::Dialog::OnCommand(wParam, lParam);
}

// Other timers are left to the base class; the splash's own is stopped before the window goes.
void CSplashDlg::OnTimer(unsigned int timerId)
{
    platform::ui::Dialog::OnTimer(timerId);
    if (timerId != kSplashTimer) return;
    KillTimer(kSplashTimer);
    DestroyWindow();
}

void CSplashDlg::OnDestroy()
{
    picture_.Free();
}

void CSplashDlg::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    if (!picture_.IsEmpty()) picture_.Draw(painter, 0, 0);
    // The program's name on the picture's band.
    painter.setFont(Controls::MakeFont("Arial", -28, 700));
    painter.setPen(Qt::white);
    painter.drawText(QRect(30, 0, width() - 60, 70), Qt::AlignLeft | Qt::AlignVCenter, QStringLiteral("Quorin 2016"));
    // The splash is complete with picture and name; the strip and the version belong to the About
    // box.
    if (!about_) return;
    const int top = picture_.IsEmpty() ? 0 : picture_.Height();
    // The test also guards the loops: a tile of height or width 0 would never advance them. Tiles
    // at the edges are clipped by the painter; 32 pixels wide on a width of 400, the thirteenth
    // starts at 384.
    if (!stripTile_.IsEmpty()) {
        for (int y = top; y < height(); y += stripTile_.Height())
            for (int x = 0; x < width(); x += stripTile_.Width()) stripTile_.Draw(painter, x, y);
    }
    painter.setFont(Controls::MakeFont("Arial", Controls::FontHeightForPoints(10), 700));
    painter.setPen(Controls::ToQColor(Controls::RGB(7, 90, 175)));
    painter.drawText(QRect(30, 120, width() - 60, 24), Qt::AlignLeft | Qt::AlignVCenter,
                     QString::fromStdString(VersionText()));
}
