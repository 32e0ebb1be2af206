/*
 * Edits a copy of the program's options, which the caller reads back through Values. The
 * constructor builds the controls with neutral states, OnInitDialog loads them from values_, and
 * OnOK collects them into values_ again. The form colour is held apart in color_ while the dialog
 * is open, and the preview paints straight from that member. The data folder has no control here,
 * yet it passes through the dialog: it is turned into its display form on loading, then checked,
 * created if need be and turned back on OK. The browser choice is left to CBrowserDlg, which
 * stores it by itself.
 */
#include "app/dialogs/COptionsDlg.h"

#include <sys/stat.h>

#include <QCheckBox>
#include <QColorDialog>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QVBoxLayout>
#include <cerrno>
#include <filesystem>

#include "app/dialogs/CBrowserDlg.h"
#include "foundation/constants/CommandIds.h"
#include "efile/misc/ProgramFolders.h"
#include "foundation/misc/Misc.h"
#include "foundation/strings/StrHelpers.h"
#include "platform/core/Prompt.h"
#include "view/controls/ColorRef.h"

namespace OptionsText {

// The stored text is trimmed first, so blanks around a setting do not become part of the path.
std::string DisplayDataDirectory(const std::string& stored)
{
    return Misc::GetDisplayDataPath(StrTrimmed(stored));
}

// The way back from DisplayDataDirectory; OnOK uses it both to find the real folder and to fill
// the value handed back.
std::string StoredDataDirectory(const std::string& shown)
{
    return Misc::MakeDocumentsRelative(shown);
}

}  // namespace OptionsText

namespace {

// The colour with four thin lines over it: a colour that hides a line is
// one the forms cannot be read on.
class ColorPreview : public QWidget {
public:
    // Takes the colour by reference and keeps that reference, so the caller must pass a variable
    // that outlives the painting, not a temporary value.
    ColorPreview(const unsigned int& colour, QWidget* parent) : QWidget(parent), colour_(colour)
    {
        setMinimumSize(160, 100);
        setObjectName("colorPreview");
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        const int w = 100;
        const int h = 60;
        // Centred across the widget: at the minimum width of 160 the box starts at 30 and ends 30
        // short of the right edge. Its 60 rows from 28 down fit into the minimum height of 100.
        const QRect box(width() / 2 - 50, 28, w, h);
        painter.fillRect(box, Controls::ToQColor(colour_));
        painter.setPen(QPen(palette().dark().color(), 1));
        // drawRect with a one-pixel pen covers one pixel more than the rectangle's width and
        // height; the adjustment keeps the border on the filled area.
        painter.drawRect(box.adjusted(0, 0, -1, -1));
        const Controls::COLORREF lines[] = {Controls::RGB(0, 128, 0), Controls::RGB(255, 0, 0),
                                            Controls::RGB(0, 0, 255), Controls::RGB(0, 0, 0)};
        for (int i = 0; i < 4; ++i) {
            painter.setPen(QPen(Controls::ToQColor(lines[i]), 2));
            // A fifth of the width is 20, so the lines stand 20, 40, 60 and 80 pixels from the
            // left edge. They run from 12 to 48 pixels below the top, clear of the border.
            const int x = box.left() + (i + 1) * (w / 5);
            painter.drawLine(x, box.top() + h / 5, x, box.top() + h - h / 5);
        }
    }

private:
    // Refers to COptionsDlg::color_. The dialog changes that member and calls update(); no new
    // value has to be passed to the preview.
    const unsigned int& colour_;
};

// Any value but 0 checks the box. The id goes into the object name, as in "option1263" for the
// update check, by which the box can be found among the dialog's children.
QCheckBox* MakeCheck(const char* text, int id, int value, QWidget* parent)
{
    auto* box = new QCheckBox(QString::fromUtf8(text), parent);
    box->setObjectName(QString("option%1").arg(id));
    box->setChecked(value != 0);
    return box;
}

}  // namespace

// The controls start from fixed states here; the values given by the caller reach them in
// OnInitDialog.
COptionsDlg::COptionsDlg(const OptionsValues& values, QWidget* parent)
    : platform::ui::Dialog(parent, kTemplateId), values_(values), color_(values.formColor)
{
    setObjectName("COptionsDlg");
    setWindowTitle("Options");
    auto* general = new QGroupBox(" General ", this);
    updateCheck_ = MakeCheck("If already connected to the internet, automatically check for &updates on program startup.",
                             kUpdateCheckId, 0, general);
    autoSave_ = MakeCheck("Automatically &save tax return as it is being completed", kAutoSaveId, 0, general);
    calendar_ = MakeCheck("Display popup cale&ndar on date fields.", kCalendarId, 0, general);
    formsTree_ = MakeCheck("Show forms &tree when viewing forms", kFormsTreeId, 0, general);
    size_ = new QComboBox(general);
    size_->setObjectName("interviewSize");
    // The number travels as the item's data beside the text, so that OnOK can read the size
    // without parsing the percent sign away.
    for (int size : OptionsText::kInterviewSizes) size_->addItem(QString("%1 %").arg(size), size);
    auto* sizeRow = new QHBoxLayout;
    auto* sizeLabel = new QLabel("&Interview page size:", general);
    sizeLabel->setBuddy(size_);
    sizeRow->addWidget(sizeLabel);
    sizeRow->addWidget(size_);
    sizeRow->addStretch(1);
    auto* generalLayout = new QVBoxLayout(general);
    for (QWidget* box : {static_cast<QWidget*>(updateCheck_), static_cast<QWidget*>(autoSave_),
                         static_cast<QWidget*>(calendar_), static_cast<QWidget*>(formsTree_)})
        generalLayout->addWidget(box);
    generalLayout->addLayout(sizeRow);

    auto* colours = new QGroupBox(" Form Background Color ", this);
    preview_ = new ColorPreview(color_, colours);
    selectColor_ = new QPushButton("Select Colo&r", colours);
    resetColor_ = new QPushButton("Reset &Default", colours);
    auto* note = new QLabel("Color preview:  If you do not see four colored lines in the preview, you may need to "
                            "select a new form background color.",
                            colours);
    note->setWordWrap(true);
    auto* colourLayout = new QGridLayout(colours);
    colourLayout->addWidget(note, 0, 0, 1, 2);
    colourLayout->addWidget(preview_, 1, 0, 2, 1);
    colourLayout->addWidget(selectColor_, 1, 1);
    colourLayout->addWidget(resetColor_, 2, 1);

    auto* browserBox = new QGroupBox(" Browser ", this);
    auto* browserNote = new QLabel(
        "To determine which Internet Browser the program uses, click the 'Specify Browser...' button.", browserBox);
    browserNote->setWordWrap(true);
    browser_ = new QPushButton("Specify Bro&wser...", browserBox);
    auto* browserLayout = new QHBoxLayout(browserBox);
    browserLayout->addWidget(browserNote, 1);
    browserLayout->addWidget(browser_);

    auto* ok = new QPushButton("&OK", this);
    auto* cancel = new QPushButton("&Cancel", this);
    help_ = new QPushButton("&Help", this);
    ok->setDefault(true);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(ok);
    buttons->addWidget(cancel);
    buttons->addWidget(help_);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(general);
    layout->addWidget(colours);
    layout->addWidget(browserBox);
    layout->addLayout(buttons);

    selectColor_->setObjectName(QString("option%1").arg(kSelectColorId));
    resetColor_->setObjectName(QString("option%1").arg(kResetColorId));
    browser_->setObjectName(QString("option%1").arg(kSpecifyBrowserId));
    help_->setObjectName(QString("option%1").arg(kHelpId));
    connect(ok, &QPushButton::clicked, this, [this] { OnOK(); });
    connect(cancel, &QPushButton::clicked, this, [this] { OnCancel(); });
    connect(selectColor_, &QPushButton::clicked, this, [this] { OnSelectColor(); });
    connect(resetColor_, &QPushButton::clicked, this, [this] { OnResetColor(); });
    connect(browser_, &QPushButton::clicked, this, [this] { OnSpecifyBrowser(); });
    connect(help_, &QPushButton::clicked, this, [this] { OnHelp(); });
}

COptionsDlg::~COptionsDlg() = default;

// Null for an id that is not one of the four check boxes.
QCheckBox* COptionsDlg::CheckBox(int id) const
{
    switch (id) {
    case kUpdateCheckId: return updateCheck_;
    case kAutoSaveId: return autoSave_;
    case kCalendarId: return calendar_;
    case kFormsTreeId: return formsTree_;
    default: return nullptr;
    }
}

// Knows the buttons with an id of their own; OK and Cancel are not among them, and such an id
// gives null.
QPushButton* COptionsDlg::Button(int id) const
{
    switch (id) {
    case kSelectColorId: return selectColor_;
    case kResetColorId: return resetColor_;
    case kSpecifyBrowserId: return browser_;
    case kHelpId: return help_;
    default: return nullptr;
    }
}

bool COptionsDlg::OnInitDialog()
{
    updateCheck_->setChecked(values_.updateCheck != 0);
    autoSave_->setChecked(values_.autoSave != 0);
    calendar_->setChecked(values_.calendar != 0);
    formsTree_->setChecked(values_.formsTree != 0);
    // A size from an older setting that the list lacks is kept as it is.
    int at = size_->findData(values_.interviewSize);
    if (at < 0) {
        size_->addItem(QString("%1 %").arg(values_.interviewSize), values_.interviewSize);
        at = size_->count() - 1;
    }
    // By now the index is valid: either the size was found, or the entry just appended is the last
    // one, at count - 1.
    size_->setCurrentIndex(at);
    color_ = values_.formColor;
    // From here until OnOK has gone through, values_ holds the folder in its display form, which
    // is what OnOK expects to start from.
    values_.dataDirectory = OptionsText::DisplayDataDirectory(values_.dataDirectory);
    return true;
}

void COptionsDlg::OnSelectColor()
{
    QColorDialog chooser(Controls::ToQColor(color_), this);
    if (chooser.exec() != QDialog::Accepted) return;
    // The chosen colour is kept with one more bit set above it, so color_ does not compare equal
    // to the bare result of FromQColor. A cancelled chooser returns earlier and leaves colour and
    // preview unchanged.
    color_ = 0x02000000u | Controls::FromQColor(chooser.selectedColor());
    preview_->update();
}

void COptionsDlg::OnResetColor()
{
    color_ = OptionsText::kDefaultFormColor;
    preview_->update();
}

// CBrowserDlg writes its settings on its own OK, so a browser chosen there stays chosen even if
// this dialog is cancelled afterwards.
void COptionsDlg::OnSpecifyBrowser()
{
    CBrowserDlg dialog(this);
    dialog.DoModal();
}

void COptionsDlg::OnHelp()
{
    // Through the dialog's command routing to the application.
    SendMessage(platform::ui::WM_COMMAND, ProgramCommand::ProgramHelp, 0);
}

// The folder is dealt with before anything is written to values_. Each early return therefore
// leaves the dialog open with its values untouched, and the user can try again or cancel. An empty
// folder skips the check and stays without the added slash.
void COptionsDlg::OnOK()
{
    std::string shown = values_.dataDirectory;
    if (!shown.empty()) {
        std::string expanded;
        Misc::ExpandDocumentsPath(expanded, OptionsText::StoredDataDirectory(shown));
        std::error_code error;
        // With an error code given, exists reports false on a failure instead of throwing, so a
        // path that cannot be examined leads to the question as well.
        if (!std::filesystem::exists(expanded, error)) {
            std::string question = kCreateQuestion;
            StrReplaceAll(question, "%s", expanded);
            if (platform::MessageBox(question, "Quorin", platform::MB_YESNO | platform::MB_ICONWARNING) != platform::IDYES)
                return;
            // One level, private as every folder of tax data.
            if (::mkdir(expanded.c_str(), 0700) != 0 && errno != EEXIST) {
                platform::MessageBox(kCreateFailed, "Quorin", platform::MB_OK | platform::MB_ICONWARNING);
                return;
            }
        }
        // The folder is handed on with a slash at its end: /data/tax becomes /data/tax/, while
        // /data/tax/ stays as it is.
        if (shown.back() != '/') shown += '/';
    }
    values_.dataDirectory = OptionsText::StoredDataDirectory(shown);
    values_.updateCheck = updateCheck_->isChecked() ? 1 : 0;
    values_.autoSave = autoSave_->isChecked() ? 1 : 0;
    values_.calendar = calendar_->isChecked() ? 1 : 0;
    values_.formsTree = formsTree_->isChecked() ? 1 : 0;
    values_.interviewSize = size_->currentData().toInt();
    values_.formColor = color_;
    platform::ui::Dialog::OnOK();
}
