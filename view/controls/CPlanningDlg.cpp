#include "view/controls/CPlanningDlg.h"

#include <QFontMetrics>
#include <QKeyEvent>
#include <QPainter>

#include "foundation/log/ILogger.h"
#include "platform/ui/MessageMapBuilder.h"
#include "view/controls/ControlFonts.h"
#include "view/controls/IControlsHost.h"

namespace {

constexpr unsigned kButtonFrames = 31;
constexpr const char* kButtonBitmap = "IDB_SLDKBTN";
constexpr const char* kHeaderBitmap = "IDB_QUORIN";
constexpr const char* kBackgroundBitmap = "IDB_LTGRAY_NOGRADIENT";
constexpr int kFirmwideEdition = 6;

}  // namespace

CPlanningDlg::CPlanningDlg(QWidget* parent)
    : platform::ui::Dialog(parent, IDD)
{
    setWindowTitle(QStringLiteral("Final Filing Version Only"));
    IControlsHost& host = ControlsHost();
    const bool needsUpdate = host.IsEdition(4) || host.IsEdition(7) || host.IsEdition(8);
    const PlanningDlgLayout::Texts texts =
        PlanningDlgLayout::DefaultTexts(needsUpdate, needsUpdate ? host.WebSiteHost() : std::string());
    flags_ = texts.flags;
    title_ = texts.title;
    message_ = texts.message;
}

CPlanningDlg::~CPlanningDlg() = default;

void CPlanningDlg::SetReturnType(int returnType)
{
    returnTypeFlag_ = true;
    returnType_ = returnType;
}

const platform::ui::MessageMap& CPlanningDlg::GetMessageMap() const
{
    static const platform::ui::MessageMap map =
        platform::ui::MessageMapBuilder<CPlanningDlg>(platform::ui::Dialog::GetMessageMap())
            .ON_COMMAND(platform::IDOK, &CPlanningDlg::OnOK)
            .ON_COMMAND(platform::IDCANCEL, &CPlanningDlg::OnCancel)
            .ON_COMMAND(PlanningDlgLayout::kCheckUpdatesCommand, &CPlanningDlg::OnCheckUpdates)
            .Build();
    return map;
}

bool CPlanningDlg::LoadBitmaps()
{
    if (!background_.Load(kBackgroundBitmap) || !header_.Load(kHeaderBitmap)) {
        Tax::Log(2, "CPlanningDlg::DoModal dialog bitmaps missing");
        return false;
    }
    return true;
}

int CPlanningDlg::DoModal()
{
    if (!LoadBitmaps())
        return -1;
    return platform::ui::Dialog::DoModal();
}

CDIBButton* CPlanningDlg::Button(int command)
{
    switch (command) {
    case platform::IDOK:
        return accept_.IsCreated() ? &accept_ : nullptr;
    case platform::IDCANCEL:
        return cancel_.IsCreated() ? &cancel_ : nullptr;
    case PlanningDlgLayout::kCheckUpdatesCommand:
        return update_.IsCreated() ? &update_ : nullptr;
    default:
        return nullptr;
    }
}

bool CPlanningDlg::OnInitDialog()
{
    if (messagePoints_ <= 0 || subtitlePoints_ <= 0) {
        EndDialog(0);
        return false;
    }
    messageFont_ = Controls::MakeFont("Arial", Controls::FontHeightForPoints(messagePoints_), 800);
    subtitleFont_ = Controls::MakeFont("Arial", Controls::FontHeightForPoints(subtitlePoints_), 800);

    const auto buttons = PlanningDlgLayout::ButtonsFor(flags_);
    std::vector<CDIBButton*> placed;
    for (const auto& spec : buttons) {
        CDIBButton* button = spec.slot == PlanningDlgLayout::Slot::Accept   ? &accept_
                             : spec.slot == PlanningDlgLayout::Slot::Cancel ? &cancel_
                                                                            : &update_;
        if (!button->CreateWithCaption(0, 0, this, spec.command, kButtonBitmap, kButtonFrames, spec.caption, 1)) {
            Tax::Log(2, "CPlanningDlg::OnInitDialog unable to make a button");
            EndDialog(0);
            return false;
        }
        button->SetDlgCtrlID(spec.command);
        button->SetCaptionFont("Arial", 10, true, false);
        button->SetTextColor(kButtonText);
        button->SetHoverTextColor(kButtonHoverText);
        placed.push_back(button);
    }

    IControlsHost& host = ControlsHost();
    const std::string productType = returnTypeFlag_ ? host.ReturnTypeName(returnType_) : host.ProductType();
    subtitle_ = PlanningDlgLayout::Subtitle(host.PreparerEditionName(), productType, host.IsEdition(kFirmwideEdition));

    setWindowTitle(QString::fromStdString(title_));
    const int clientWidth = PlanningDlgLayout::kClientWidth;
    const int clientHeight = PlanningDlgLayout::ClientHeight(heightUnits_);
    setFixedSize(clientWidth, clientHeight);

    if (!placed.empty()) {
        const QSize buttonSize = placed.front()->size();
        const auto positions = PlanningDlgLayout::ButtonPositions(flags_, clientWidth, clientHeight,
                                                                  buttonSize.width(), buttonSize.height());
        for (std::size_t i = 0; i < placed.size() && i < positions.size(); ++i)
            placed[i]->move(positions[i].x, positions[i].y);
    }

    if (QWidget* owner = parentWidget()) {
        const QPoint centre = owner->mapToGlobal(owner->rect().center());
        move(centre.x() - clientWidth / 2, centre.y() - clientHeight / 2);
    }
    return platform::ui::Dialog::OnInitDialog();
}

void CPlanningDlg::OnOK()
{
    if (accept_.IsCreated() && accept_.isVisibleTo(this))
        platform::ui::Dialog::OnOK();
}

void CPlanningDlg::OnCheckUpdates()
{
    ControlsHost().RequestUpdateCheck();
    EndDialog(PlanningDlgLayout::kCheckUpdatesCommand);
}

void CPlanningDlg::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        OnOK();
        event->accept();
        return;
    }
    platform::ui::Dialog::keyPressEvent(event);
}

void CPlanningDlg::paintEvent(QPaintEvent* /*event*/)
{
    QPainter painter(this);
    Paint(painter);
}

void CPlanningDlg::Paint(QPainter& painter)
{
    const QRect client = rect();
    background_.TileBackground(painter, client);
    header_.UsePalette(painter, true);
    const int logoBottom = 10 + header_.Height();
    header_.Draw(painter, (client.width() - header_.Width()) / 2, 10);
    header_.UsePalette(painter, false);

    const QRect textArea = client.adjusted(25, 20, -25, -20);
    painter.setPen(Controls::ToQColor(kTextColor));
    painter.setBrush(Qt::NoBrush);
    int top = logoBottom + 12;
    if (!subtitle_.empty() && subtitleFont_) {
        painter.setFont(*subtitleFont_);
        const QString text = QString::fromStdString(subtitle_);
        const QRect area(textArea.left(), top, textArea.width(), std::max(0, textArea.bottom() - top));
        const QRect used = painter.boundingRect(area, Qt::AlignHCenter | Qt::AlignTop | Qt::TextWordWrap, text);
        painter.drawText(area, Qt::AlignHCenter | Qt::AlignTop | Qt::TextWordWrap, text);
        top = used.bottom() + 1 + 12;
    }
    if (messageFont_) {
        painter.setFont(*messageFont_);
        const QRect area(textArea.left(), top, textArea.width(), std::max(0, textArea.bottom() - top));
        painter.drawText(area, Qt::AlignLeft | Qt::AlignTop | Qt::TextWordWrap, QString::fromStdString(message_));
    }
}
