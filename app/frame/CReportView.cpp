/*
 * Fills the view with one centred label and hands that label's text back as a std::string.
 */
#include "app/frame/CReportView.h"

#include <QLabel>
#include <QVBoxLayout>

CReportView::CReportView(QWidget* parent) : View(parent)
{
    auto* label = new QLabel(QStringLiteral("Reports\n\nThe reports are not built yet."), this);
    label->setObjectName(QStringLiteral("ReportViewLabel"));
    label->setAlignment(Qt::AlignCenter);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(label);
}

CReportView::~CReportView() = default;

std::string CReportView::GetText() const
{
    // Found by the object name the constructor set; if the two literals differ, the text comes
    // back empty.
    const auto* label = findChild<const QLabel*>(QStringLiteral("ReportViewLabel"));
    return label ? label->text().toStdString() : std::string();
}
