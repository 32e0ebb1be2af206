/*
 * Builds a one-button dialog that pitches e-filing: an offer label, two fixed notes and OK. The
 * constructor lays out the widgets with the offer label still empty; OnInitDialog fills in its
 * text before the base class start-up runs. OfferText reads the label itself, so it returns an
 * empty string until then.
 */
#include "efileui/center/CEFPitchDlg.h"

#include <QDialogButtonBox>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include "view/controls/DialogControls.h"

namespace EfileCenter {

namespace {

QLabel* Note(QWidget* parent, const char* text)
{
    // The parent owns the label and deletes it with itself, so callers can add the result to a
    // layout and drop the pointer.
    auto* label = new QLabel(QString::fromUtf8(text), parent);
    label->setWordWrap(true);
    return label;
}

}  // namespace

CEFPitchDlg::CEFPitchDlg(QWidget* parent) : Dialog(parent, kTemplateId)
{
    setObjectName(QStringLiteral("CEFPitchDlg"));
    setWindowTitle(QString::fromUtf8(kCaption));
    auto* layout = new QVBoxLayout(this);
    offer_ = new QLabel(this);
    offer_->setWordWrap(true);
    Controls::SetControlId(offer_, kOffer);
    layout->addWidget(offer_);
    layout->addWidget(Note(this,
                           "To file returns electronically for your clients you need an Electronic Filing "
                           "Identification Number (EFIN) from the IRS."));
    layout->addWidget(Note(this,
                           "Apply for your EFIN with IRS Form 8633, Application to Participate in the IRS e-file "
                           "Program."));
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok, this);
    Controls::SetControlId(buttons->button(QDialogButtonBox::Ok), platform::IDOK);
    connect(buttons, &QDialogButtonBox::accepted, this, &CEFPitchDlg::accept);
    layout->addWidget(buttons);
}

std::string CEFPitchDlg::OfferText() const
{
    return offer_->text().toStdString();
}

bool CEFPitchDlg::OnInitDialog()
{
    offer_->setText(QString::fromUtf8(kOfferText));
    return Dialog::OnInitDialog();
}

}  // namespace EfileCenter
