#include "view/controls/CStatusDialog.h"

#include <QPlainTextEdit>
#include <QProgressBar>
#include <QVBoxLayout>

#include "view/controls/DialogControls.h"

std::string CStatusDialog::MessageFor(JobKind kind)
{
    switch (kind) {
    case JobKind::W2:
        return "Downloading W2 data\r\n\r\nPlease wait...";
    case JobKind::Brokerage:
        return "Downloading Gainskeeper data\r\n\r\nPlease wait...";
    case JobKind::Report:
        return "Generating Report\r\n\r\nPlease wait...";
    case JobKind::None:
        break;
    }
    return {};
}

unsigned int CStatusDialog::StartDelayMs(JobKind kind)
{
    switch (kind) {
    case JobKind::W2:
    case JobKind::Brokerage:
        return 1;
    case JobKind::Report:
        return 100;
    case JobKind::None:
        break;
    }
    return 0;
}

CStatusDialog::CStatusDialog(QWidget* parent)
    : platform::ui::Dialog(parent, IDD)
{
    setWindowTitle(QStringLiteral("Processing"));
    auto* layout = new QVBoxLayout(this);
    message_ = new QPlainTextEdit(this);
    message_->setReadOnly(true);
    message_->setFixedSize(300, 80);
    Controls::SetControlId(message_, kMessageControl);
    progress_ = new QProgressBar(this);
    progress_->setTextVisible(false);
    Controls::SetControlId(progress_, kProgressControl);
    layout->addWidget(message_);
    layout->addWidget(progress_);
}

CStatusDialog::JobKind CStatusDialog::GetJobKind() const
{
    // The W-2 job is looked at first, then the brokerage job, then the report.
    if (w2Job_)
        return JobKind::W2;
    if (brokerageJob_)
        return JobKind::Brokerage;
    if (reportJob_)
        return JobKind::Report;
    return JobKind::None;
}

std::string CStatusDialog::GetMessageText() const
{
    return message_->toPlainText().toStdString();
}

bool CStatusDialog::OnInitDialog()
{
    const JobKind kind = GetJobKind();
    if (kind != JobKind::None) {
        // The edit shows line breaks, not the carriage returns of the text.
        message_->setPlainText(QString::fromStdString(MessageFor(kind)).remove(QLatin1Char('\r')));
        SetTimer(kStartTimer, StartDelayMs(kind));
    }
    return platform::ui::Dialog::OnInitDialog();
}

void CStatusDialog::OnTimer(unsigned int timerId)
{
    if (timerId != kStartTimer) {
        platform::ui::Dialog::OnTimer(timerId);
        return;
    }
    KillTimer(kStartTimer);
    switch (GetJobKind()) {
    case JobKind::Brokerage:
        brokerageJob_(*this);
        break;
    case JobKind::W2:
        w2Job_(*this);
        break;
    case JobKind::Report:
        reportJob_(*this);
        EndDialog(0);
        break;
    case JobKind::None:
        break;
    }
}
