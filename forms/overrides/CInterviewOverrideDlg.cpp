/*
 * Builds a modal warning whose only outcome is the code passed to EndDialog. Forms::AskOverride
 * reads that code from DoModal and goes on only for IDYES. The dialog itself never touches the
 * field, so changing the text or layout here cannot alter a return.
 */
#include "forms/overrides/CInterviewOverrideDlg.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

CInterviewOverrideDlg::CInterviewOverrideDlg(QWidget* parent) : Dialog(parent, IDD)
{
    setObjectName("CInterviewOverrideDlg");
    setWindowTitle("Warning");
    auto* layout = new QVBoxLayout(this);
    // Each string becomes its own label, so the paragraphs wrap separately and the layout puts its
    // spacing between them.
    for (const char* text :
         {"WARNING: You are attempting to alter a calculated value! Directly altering a calculated value is NOT "
          "recommended.",
          "The preferred method for altering this calculated value is to enter the value in the appropriate form or "
          "Q&A topic.",
          "You may directly alter a calculated value. However, we STRONGLY recommend that you enter the value in the "
          "appropriate form or Q&A topic. Directly altering a calculated field may cause unintentional and "
          "unforeseen consequences to your return.",
          "Are you sure you want to alter this calculated field?"}) {
        auto* label = new QLabel(text, this);
        label->setWordWrap(true);
        // Plain text stops Qt from guessing whether a string is rich text.
        label->setTextFormat(Qt::PlainText);
        layout->addWidget(label);
    }
    auto* buttons = new QHBoxLayout;
    auto* yes = new QPushButton("&Yes", this);
    auto* no = new QPushButton("&No", this);
    // This stretch and the one after the buttons share the spare width, which keeps the pair
    // centred.
    buttons->addStretch();
    buttons->addWidget(yes);
    buttons->addWidget(no);
    buttons->addStretch();
    layout->addLayout(buttons);
    connect(yes, &QPushButton::clicked, this, [this] { EndDialog(platform::IDYES); });
    connect(no, &QPushButton::clicked, this, [this] { EndDialog(platform::IDNO); });
}
