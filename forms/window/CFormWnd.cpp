/*
 * Shows one copy of a tax form as a scrollable, zoomable page. A load resolves the form reference
 * to a module, a form manager and a copy, reads the layout blob into records and pairs each record
 * with a field pointer by index. Those pointers belong to the copy, so CheckCopy compares the copy
 * with what the module holds now before painting, refreshing or letting go. Scrolling works in
 * device pixels and drawing in layout units, with the zoom level joining the two. Field entry is
 * an optional plug-in that gets clicks, keys and private messages first and is told when the copy
 * closes.
 */
#include "forms/window/CFormWnd.h"

#include <QFontMetrics>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QScrollBar>
#include <QStyle>
#include <QWheelEvent>
#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <numeric>
#include <strings.h>

#include "forms/window/FormItemEntry.h"
#include "forms/window/FormValueText.h"
#include "foundation/constants/WindowMessages.h"
#include "foundation/log/ILogger.h"
#include "modules/access/ModuleAccess.h"
#include "modules/host/CTaxModule.h"
#include "modules/host/CTaxModuleManager.h"
#include "modules/interface/ICalcField.h"
#include "modules/interface/ICalcForm.h"
#include "modules/interface/IFormManager.h"
#include "modules/interface/ModuleConstants.h"
#include "prepdata/masterforms/PrepMasterForms.h"

using platform::ui::LPARAM;
using platform::ui::LRESULT;
using platform::ui::WPARAM;
using namespace CalcModule;

namespace {

// The page's top left corner sits this many layout units inside the window.
constexpr int kMargin = 10;
// A line up goes twice as far as a line down; the wheel uses the line-down distance in both
// directions.
constexpr int kLineUp = 100;
constexpr int kLineDown = 50;
// Device extents are held below this (a hostile layout may claim any size).
constexpr int kMaxDeviceExtent = 1 << 24;

// These three are shared by all form windows. Changing one repaints nothing by itself; an open
// window uses the new zoom or background at its next paint.
int g_zoomLevel = 1;
std::uint32_t g_background = 0xFFFFFF;
bool g_addingStates = false;

// Red is in the low byte and blue in the third: 0x0000FF gives red, 0xFF0000 blue.
QColor ColorOf(std::uint32_t value)
{
    return QColor(static_cast<int>(value & 0xFF), static_cast<int>((value >> 8) & 0xFF),
                  static_cast<int>((value >> 16) & 0xFF));
}

}  // namespace

CFormWnd::CFormWnd(QWidget* parent) : QAbstractScrollArea(parent), Window(this)
{
    setFrameShape(QFrame::NoFrame);
    setFocusPolicy(Qt::StrongFocus);
    // paintEvent fills the background itself, so Qt need not fill it first.
    viewport()->setAutoFillBackground(false);
    setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    // Qt emits actionTriggered after it has moved the slider position but before the value
    // follows, so OnScrollAction can still replace the position with its own.
    connect(verticalScrollBar(), &QScrollBar::actionTriggered, this,
            [this](int action) { OnScrollAction(Qt::Vertical, action); });
    connect(horizontalScrollBar(), &QScrollBar::actionTriggered, this,
            [this](int action) { OnScrollAction(Qt::Horizontal, action); });
}

CFormWnd::~CFormWnd()
{
    // The entry lets the copy go as a close does (its payers learned) while
    // the copy is still there.
    if (entry_)
        entry_->OnCloseCopy(*this);
    // After an earlier CloseCopy this does nothing, because CheckCopy answers false for a closed
    // window.
    ForgetCopy();
}

void CFormWnd::SetApplicationZoomLevel(int level)
{
    // Levels out of range are held to the nearest end: 9 becomes 7 and -1 becomes 0.
    g_zoomLevel = std::clamp(level, 0, 7);
}

int CFormWnd::GetApplicationZoomLevel()
{
    return g_zoomLevel;
}

void CFormWnd::SetAddingStates(bool on)
{
    g_addingStates = on;
}

bool CFormWnd::IsAddingStates()
{
    return g_addingStates;
}

void CFormWnd::SetApplicationBackground(std::uint32_t color)
{
    g_background = color & 0xFFFFFF;
}

platform::ui::Window* CFormWnd::GetHostWindow() const
{
    // A host set explicitly wins. Otherwise the search starts at the parent, so the window never
    // finds itself.
    if (hostWindow_)
        return hostWindow_;
    for (QWidget* w = parentWidget(); w; w = w->parentWidget())
        if (platform::ui::Window* window = Window::FromWidget(w))
            return window;
    return nullptr;
}

void CFormWnd::SetEntry(std::unique_ptr<IFormItemEntry> entry)
{
    entry_ = std::move(entry);
}

// --- loading ---

void CFormWnd::SetFormRec(const FormRec& rec)
{
    formRec_ = rec;
}

// Finds module, manager, copy and layout in that order and stops at the first one missing. When it
// stops after the copy was taken, the copy stays held, and the next close or the destructor lets
// it go.
bool CFormWnd::LoadFormLayout()
{
    CTaxModule* module = host_ ? host_->GetModuleAt(formRec_.moduleIndex) : nullptr;
    if (!module)
        return false;
    Tax::xstring name;
    ModuleAccess::GetFormName(*module, name, formRec_.formId);
    IFormManager* manager = module->GetFormManager();
    if (!manager)
        return false;
    module_ = module;
    formManager_ = manager;
    layoutName_ = name;
    // A practice's master form takes the return's copy's place while shown.
    // Only the window that shows a copy swaps a master form in (and out on
    // closing): a window that borrows the copy, the printer's, never does,
    // or it would take away the copy the other window shows.
    masterForm_ = settings_.ownsCopy && settings_.masterForms && host_ != nullptr &&
                  PrepMasterForms::LoadPrepMasterFormIfMaster(*host_, *module, formRec_.formId);
    // Fetched after the master form swap, so that the pointer is to the copy that now stands in
    // the return.
    ICalcForm* copy = manager->GetFormCopy(formRec_.formId, formRec_.copyNumber);
    if (!copy)
        return false;
    copy_ = copy;
    if (settings_.ownsCopy)
        copy_->SetFlags(CopyFlag::Shown, 1);
    // CheckCopy refuses a closed window, so this must be cleared before anything below asks for
    // the copy.
    closed_ = false;

    Tax::StaticDataManager& dataFile = module->GetStaticData();
    const std::int32_t size = dataFile.GetDataSize(name);
    // Also keeps a negative size from turning into a huge one in the cast below.
    if (size <= 0)
        return false;
    std::vector<unsigned char> blob(static_cast<std::size_t>(size), 0);
    if (!dataFile.GetData(name, blob.data()))
        return false;
    LoadLayoutBlob(std::move(blob), name);

    // Runs once the fields are resolved and before the host hears of new values, so that the host
    // reads calculated results.
    copy_->Recalculate();
    SendValuesChanged();

    Tax::xstring moduleTitle, formTitle;
    ModuleAccess::GetModuleTitle(*module, moduleTitle);
    ModuleAccess::GetFormTitle(*module, formTitle, formRec_.formId);
    // A copy that cannot be deleted is titled by its form alone, others by module and form.
    title_ = copy_->HasFlag(CopyFlag::Undeletable) ? std::string(formTitle) : moduleTitle + " " + formTitle;
    // The pointer leads into title_ and holds only until the next load changes that string.
    if (settings_.notifyTitle && mainWindow_)
        mainWindow_->SendMessage(WindowMessage::FormTitle, 0, reinterpret_cast<LPARAM>(title_.c_str()));

    currentItem_ = 0;
    if (entry_) {
        // With flag 2 the field is reached at once, before the scroll bars go back to 0 below.
        // Otherwise the message is queued and handled after the load.
        if (settings_.hostFlags & 2)
            SendMessage(WindowMessage::GoToLoadedField, formRec_.fieldId, formRec_.formId);
        else
            PostMessage(WindowMessage::GoToLoadedField, formRec_.fieldId, formRec_.formId);
    }
    verticalScrollBar()->setValue(0);
    horizontalScrollBar()->setValue(0);
    viewport()->update();
    return true;
}

void CFormWnd::LoadLayoutBlob(std::vector<unsigned char> blob, const std::string& layoutName)
{
    blob_ = std::move(blob);
    layoutName_ = layoutName;
    layout_ = FormLayout::Read(blob_);
    layoutProblem_.clear();
    // A damaged layout is still shown as far as it was read; the text kept here tells the user why
    // the rest is absent.
    if (layout_.Damaged()) {
        layoutProblem_ = "The layout of " + layoutName + " is damaged after byte " +
                         std::to_string(layout_.endOffset) + " (" + FormLayout::WalkEndName(layout_.end) +
                         "); the rest of the form is not shown.";
        Tax::Log(2, ("CFormWnd::LoadFormLayout " + layoutProblem_).c_str());
    }
    // Extent and fields are set before the entry is told, so that it finds a layout it can already
    // map and look up.
    SetPageExtent(layout_.pageHeight, layout_.pageWidth);
    InitLayoutFields();
    if (entry_)
        entry_->OnLayoutLoaded(*this);
    viewport()->update();
}

void CFormWnd::InitLayoutFields()
{
    // Keeps one slot per record, null where there is no field, even without a copy. Code that
    // walks the records can then index fields_ directly.
    fields_.assign(layout_.records.size(), nullptr);
    payerField_ = false;
    if (!copy_ || !formManager_)
        return;
    for (std::size_t i = 0; i < layout_.records.size(); ++i) {
        const FormLayout::Record& r = layout_.records[i];
        if (!r.HasField() || r.row < 0)
            continue;
        std::uint16_t id = 0;
        // A combo's id is that of row 0 plus the row: with 40 for row 0, row 3 gets 43. Other
        // records give their row to the lookup itself.
        if (r.type == FormLayout::RecordType::ComboField) {
            id = formManager_->GetFieldId(formRec_.formId, r.fieldName.c_str(), 0);
            if (id != 0)
                id = static_cast<std::uint16_t>(id + r.row);
        } else {
            id = formManager_->GetFieldId(formRec_.formId, r.fieldName.c_str(), static_cast<std::uint16_t>(r.row));
        }
        ICalcField* field = copy_->GetField(id == 0 ? 1 : id);
        // A name the module does not know shows nothing rather than field 1.
        if (id == 0)
            field = nullptr;
        fields_[i] = field;
        if (field && r.type == FormLayout::RecordType::DataField && field->GetKind() == FieldKind::Ein)
            payerField_ = true;
    }
}

ICalcField* CFormWnd::FieldOfRecord(std::size_t index) const
{
    return index < fields_.size() ? fields_[index] : nullptr;
}

std::size_t CFormWnd::IndexOf(const FormLayout::Record& record) const
{
    // The record must be an element of layout_.records itself; a copy of one would give a
    // meaningless index.
    return static_cast<std::size_t>(&record - layout_.records.data());
}

bool CFormWnd::CheckCopy()
{
    if (closed_ || !copy_)
        return false;
    CTaxModule* module = host_ ? host_->GetModuleAt(formRec_.moduleIndex) : nullptr;
    IFormManager* manager = module ? module->GetFormManager() : nullptr;
    ICalcForm* now = manager ? manager->GetFormCopy(formRec_.formId, formRec_.copyNumber) : nullptr;
    // The stored pointers are only compared here, never followed, since a new return may already
    // have destroyed what they point to.
    if (module == module_ && manager == formManager_ && now == copy_)
        return true;
    if (now) {
        // The copy of that number in the new return takes the old one's place.
        module_ = module;
        formManager_ = manager;
        copy_ = now;
        currentField_ = nullptr;
        if (settings_.ownsCopy)
            copy_->SetFlags(CopyFlag::Shown, 1);
        // The old field pointers belong to the former copy, so each record is resolved again
        // before anything paints.
        InitLayoutFields();
        viewport()->update();
        return true;
    }
    // No call is made on the lost copy. The layout stays, so the form still paints, but with no
    // fields behind its records.
    copy_ = nullptr;
    currentField_ = nullptr;
    closed_ = true;
    fields_.assign(layout_.records.size(), nullptr);
    module_ = nullptr;
    formManager_ = nullptr;
    return false;
}

void CFormWnd::RefreshFieldRects()
{
    if (!CheckCopy())
        return;
    for (std::size_t i = 0; i < layout_.records.size(); ++i) {
        const FormLayout::Record& r = layout_.records[i];
        // A data field that is not calculated is left alone, as a recalculation does not change
        // what was typed there.
        const bool calculated = r.type == FormLayout::RecordType::DataField && fields_[i] &&
                                fields_[i]->HasFlag(FieldFlag::Calculated);
        const bool choice = r.IsItem() && r.type != FormLayout::RecordType::DataField;
        // One pixel more on each side covers edges drawn on the border of the box.
        if (calculated || choice)
            viewport()->update(DeviceBox(r).adjusted(-1, -1, 1, 1));
    }
}

void CFormWnd::SendValuesChanged()
{
    if (platform::ui::Window* host = GetHostWindow())
        host->SendMessage(WindowMessage::ValuesChanged, 0, 0);
}

void CFormWnd::CloseCopy(bool)
{
    // The entry goes first, while the copy and its fields can still be read.
    if (entry_)
        entry_->OnCloseCopy(*this);
    currentItem_ = 1;
    // Refreshing the return's name belongs to the application; the host
    // does it when it closes the copy.
    ForgetCopy();
    blob_.clear();
    layout_ = FormLayout::Layout{};
    fields_.clear();
    // Cleared only after ForgetCopy, which finds the copy through this reference.
    formRec_.Clear();
    module_ = nullptr;
    viewport()->update();
}

void CFormWnd::ForgetCopy()
{
    // A copy that is gone or already let go needs nothing more. If a new return has one of the
    // same number, CheckCopy has taken it over and the steps below apply to that one.
    if (!CheckCopy())
        return;
    if (masterForm_) {
        // The return's own copy comes back; the master form is stored first
        // unless the host said not to.
        masterForm_ = false;
        // The swap back replaces the unmarking and deleting below, so a master form never reaches
        // DeleteFormCopy from here.
        PrepMasterForms::UnloadPrepMasterFormIfMaster(*host_, *module_, formRec_.formId, settings_.masterFormSave);
        copy_ = nullptr;
        currentField_ = nullptr;
        closed_ = true;
        return;
    }
    // A window that borrows its copy, or one closing while states are added, just drops its
    // pointers.
    if (settings_.ownsCopy && !g_addingStates) {
        copy_->SetFlags(CopyFlag::Shown, 0);
        // A copy that holds nothing goes with its window; a copy the return
        // must keep never does, whether the copy or its form says so.
        const bool keep = copy_->HasFlag(CopyFlag::HoldsEntries | CopyFlag::Required | CopyFlag::Undeletable) ||
                          formManager_->HasFormProperty(formRec_.formId, FormProperty::Required);
        if (!keep && host_ && formManager_) {
            if (CTaxModule* owner = host_->FindModuleByFormManager(formManager_))
                owner->DeleteFormCopy(copy_, 0);
        }
    }
    // The copy may have been deleted just above, so no pointer to it or its fields may stay in
    // use.
    copy_ = nullptr;
    currentField_ = nullptr;
    closed_ = true;
}

// --- mapping ---

int CFormWnd::ZoomLevel() const
{
    // With the zoom setting off the level is 0, which makes one layout unit one device pixel.
    return settings_.zoom ? g_zoomLevel : 0;
}

int CFormWnd::ViewportExtent() const
{
    // Level 0 gives 96, level 1 gives 112 and level 7 gives 208; divided by 96 this is the scale.
    return 96 + 16 * ZoomLevel();
}

int CFormWnd::GetZoomGranularity() const
{
    const int e = ViewportExtent();
    // The smallest count of device pixels that is a whole number of layout units. At level 1 it is
    // 112 / 16 = 7 pixels, or 6 units, so scrolling in such steps keeps the drawing on the same
    // pixel grid.
    return e / std::gcd(96, e);
}

QPointF CFormWnd::LayoutToDevice(const QPointF& point) const
{
    const double scale = ViewportExtent() / 96.0;
    // The margin is scaled with the page, while the scroll position is already in device pixels
    // and is subtracted last. At level 1, unscrolled, x = 0 lands at 10 * 112 / 96, about 11.67.
    return QPointF((point.x() + kMargin) * scale - horizontalScrollBar()->value(),
                   (point.y() + kMargin) * scale - verticalScrollBar()->value());
}

QPointF CFormWnd::DeviceToLayout(const QPointF& point) const
{
    // Undoes LayoutToDevice in reverse order: scroll, scale, then margin. Changing one means
    // changing the other.
    const double scale = ViewportExtent() / 96.0;
    return QPointF((point.x() + horizontalScrollBar()->value()) / scale - kMargin,
                   (point.y() + verticalScrollBar()->value()) / scale - kMargin);
}

CFormWnd::OverlayFit CFormWnd::FitOverlayFont(const QStringList* entries) const
{
    OverlayFit fit;
    fit.font = FieldFont();
    int pixels = static_cast<int>(std::lround(fit.font.pixelSize() * ViewportExtent() / 96.0));
    if (entries == nullptr) {
        fit.font.setPixelSize(std::max(1, pixels - 2));
        return fit;
    }
    const int available = viewport()->width() - 2 * 10;
    const int scrollBar = style()->pixelMetric(QStyle::PM_ScrollBarExtent);
    // Tries one pixel less each time until the list fits. The stop at 1 pixel ends the loop in a
    // very narrow window, where the width may still exceed the room.
    for (;; --pixels) {
        fit.font.setPixelSize(std::max(1, pixels));
        const QFontMetrics metrics(fit.font);
        int widest = 10;
        for (const QString& entry : *entries) widest = std::max(widest, metrics.horizontalAdvance(entry));
        fit.width = widest + scrollBar + metrics.horizontalAdvance(QLatin1Char('X'));
        if (fit.width < available || pixels <= 1) break;
    }
    return fit;
}

QRect CFormWnd::DeviceBox(const FormLayout::Record& r) const
{
    QRectF box(QPointF(r.left, r.top), QSizeF(r.width, r.height));
    // Turns a box of negative width or height round, so that its corners are in order.
    box = box.normalized();
    const auto held = [](const QPointF& p) {
        const double limit = kMaxDeviceExtent;
        return QPointF(std::clamp(p.x(), -limit, limit), std::clamp(p.y(), -limit, limit));
    };
    // Corners are held within the limit before the conversion to int, which huge values would
    // overflow. The result grows outward to whole pixels.
    const QPointF a = held(LayoutToDevice(box.topLeft()));
    const QPointF b = held(LayoutToDevice(box.bottomRight()));
    return QRectF(a, b).toAlignedRect();
}

double CFormWnd::ScrollX() const
{
    return horizontalScrollBar()->value() * 96.0 / ViewportExtent();
}

double CFormWnd::ScrollY() const
{
    return verticalScrollBar()->value() * 96.0 / ViewportExtent();
}

QSize CFormWnd::PageDeviceSize() const
{
    const double scale = ViewportExtent() / 96.0;
    // A page larger than any real form is held to a size scroll bars can take.
    const auto extent = [scale](double units) {
        // The margin counts once, at the left or top. A width of 800 at level 1 gives 810 * 112 /
        // 96 = 945 pixels.
        return static_cast<int>(std::clamp((units + kMargin) * scale, 0.0, static_cast<double>(kMaxDeviceExtent)));
    };
    // The height may be stored negative, so its size is used; a width that stays negative with the
    // margin gives 0.
    return QSize(extent(pageWidth_), extent(std::abs(static_cast<double>(pageHeight_))));
}

void CFormWnd::SetPageExtent(std::int32_t height, std::int32_t width)
{
    pageHeight_ = height;
    pageWidth_ = width;
    UpdateScrollRanges();
}

void CFormWnd::UpdateScrollRanges()
{
    // Remembered so that paintEvent can tell when the zoom level has changed since.
    rangesExtent_ = ViewportExtent();
    const QSize page = PageDeviceSize();
    const QSize client = viewport()->size();
    const int g = GetZoomGranularity();
    // Rounds up to the granularity: 100 with a grain of 7 becomes 105. Scroll distances are
    // rounded down, so a maximum off the grain could not be reached from 0.
    const auto toGrain = [g](int v) { return v / g * g + (v % g ? g : 0); };
    // Room for the vertical bar is added whether or not it is showing, so the right edge of the
    // page can be scrolled clear of it.
    const int hmax = std::max(0, page.width() + verticalScrollBar()->sizeHint().width() - client.width());
    const int vmax = std::max(0, page.height() - client.height());
    horizontalScrollBar()->setRange(0, toGrain(hmax));
    verticalScrollBar()->setRange(0, toGrain(vmax));
    horizontalScrollBar()->setPageStep(std::max(1, client.width()));
    verticalScrollBar()->setPageStep(std::max(1, client.height()));
    horizontalScrollBar()->setSingleStep(kLineDown);
    verticalScrollBar()->setSingleStep(kLineDown);
}

int CFormWnd::ScrollTarget(int action, int from, int max, int page, int thumb, int granularity)
{
    int to = from;
    switch (action) {
    case QAbstractSlider::SliderSingleStepSub:
        if (from <= 0)
            return from;
        to = std::max(0, from - kLineUp);
        break;
    case QAbstractSlider::SliderSingleStepAdd:
        if (from >= max)
            return from;
        to = std::min(max, from + kLineDown);
        break;
    case QAbstractSlider::SliderPageStepSub:
        if (from <= 0)
            return from;
        to = std::max(0, from - page);
        break;
    case QAbstractSlider::SliderPageStepAdd:
        if (from >= max)
            return from;
        to = std::min(max, from + page);
        break;
    case QAbstractSlider::SliderMove: to = std::min(max, thumb); break;
    case QAbstractSlider::SliderToMinimum: to = 0; break;
    case QAbstractSlider::SliderToMaximum: to = max; break;
    default: return from;
    }
    const int g = std::max(1, granularity);
    // Integer division rounds toward zero in both directions. With a grain of 7 and a maximum of
    // 105, lines down from 0 stop at 49, 98 and 105; a line up from 49 returns to 0.
    const int distance = (to - from) / g * g;
    return std::clamp(from + distance, 0, std::max(0, max));
}

void CFormWnd::OnScrollAction(Qt::Orientation orientation, int action)
{
    QScrollBar* bar = orientation == Qt::Vertical ? verticalScrollBar() : horizontalScrollBar();
    const int page = orientation == Qt::Vertical ? viewport()->height() : viewport()->width();
    // Sets the position, not the value, because Qt copies the position into the value once the
    // signal returns. For a drag, the position passed in is where the thumb was pulled.
    bar->setSliderPosition(
        ScrollTarget(action, bar->value(), bar->maximum(), page, bar->sliderPosition(), GetZoomGranularity()));
}

void CFormWnd::wheelEvent(QWheelEvent* event)
{
    // Qt reports 120 for one wheel notch. Smaller turns are not added up; they are ignored, so
    // that a parent may use them.
    const int steps = event->angleDelta().y() / 120;
    if (steps == 0) {
        event->ignore();
        return;
    }
    QScrollBar* bar = verticalScrollBar();
    // A turn toward the user moves down.
    const int target = bar->value() - steps * kLineDown;
    // The wheel raises no slider action here, so the value is set directly. SliderMove limits the
    // target to the maximum and rounds it: one notch down from 0 at level 1 gives 49, not 50.
    bar->setValue(ScrollTarget(QAbstractSlider::SliderMove, bar->value(), bar->maximum(), 0,
                               std::max(0, target), GetZoomGranularity()));
    event->accept();
}

void CFormWnd::resizeEvent(QResizeEvent* event)
{
    QAbstractScrollArea::resizeEvent(event);
    // The ranges depend on the client size, so they are worked out again after each resize.
    UpdateScrollRanges();
}

void CFormWnd::scrollContentsBy(int, int)
{
    // The whole viewport is repainted instead of its pixels being shifted.
    viewport()->update();
    // An item scrolled out of view is not painted: its overlays are moved here.
    if (entry_) entry_->OnScrolled(*this);
}

bool CFormWnd::viewportEvent(QEvent* event)
{
    return QAbstractScrollArea::viewportEvent(event);
}

void CFormWnd::mousePressEvent(QMouseEvent* event)
{
    if (entry_ && entry_->OnMousePress(*this, event))
        return;
    QAbstractScrollArea::mousePressEvent(event);
}

void CFormWnd::keyPressEvent(QKeyEvent* event)
{
    if (entry_ && entry_->OnKeyPress(*this, event))
        return;
    QAbstractScrollArea::keyPressEvent(event);
}

// --- messages ---

LRESULT CFormWnd::WindowProc(unsigned int message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    // Gives out the address of the window's own record, so the caller sees later changes and must
    // not keep it beyond the window's life.
    case WindowMessage::CurrentFormRec: return reinterpret_cast<LRESULT>(&formRec_);
    case WindowMessage::RefreshValues: RefreshFieldRects(); return 0;
    case WindowMessage::CloseCopy: CloseCopy(wParam == 1); return 0;
    case WindowMessage::CommitEntry:
        // Without field entry there is nothing to commit: accepted.
        return entry_ ? entry_->CommitFieldEntry(*this, wParam, lParam) : 1;
    default: break;
    }
    // Messages handled in the switch never get here. Of the rest, the entry sees those in the
    // private range, and what it declines goes to the base class.
    if (message >= WindowMessage::FirstPrivate && message <= WindowMessage::LastPrivate && entry_) {
        LRESULT result = 0;
        if (entry_->OnMessage(*this, message, wParam, lParam, result))
            return result;
    }
    return Window::WindowProc(message, wParam, lParam);
}

// --- painting ---

void CFormWnd::paintEvent(QPaintEvent* event)
{
    QPainter painter(viewport());
    const bool white = settings_.whiteBackground || strcasecmp(layoutName_.c_str(), "FDETAILS") == 0;
    painter.fillRect(event->rect(), ColorOf(white ? 0xFFFFFF : g_background));
    // Without a layout the background alone is painted.
    if (layout_.Empty())
        return;
    // The painters use the field pointers, so a copy replaced since the last paint must be noticed
    // first.
    if (!closed_)
        CheckCopy();
    // The application's zoom level may have changed since the ranges were set.
    if (rangesExtent_ != ViewportExtent())
        UpdateScrollRanges();
    const double scale = ViewportExtent() / 96.0;
    painter.save();
    // Scaled before it is moved, so the margin is in layout units. The scroll is not part of this
    // mapping and goes to PaintLayout separately.
    painter.scale(scale, scale);
    painter.translate(kMargin, kMargin);
    const double sx = ScrollX();
    const double sy = ScrollY();
    // The clip box in layout units, as the painters see their boxes.
    const QRectF clip(QPointF(event->rect().left() / scale - kMargin, event->rect().top() / scale - kMargin),
                      QSizeF(event->rect().width() / scale, event->rect().height() / scale));
    PaintLayout(painter, clip, sy, sx);
    // The entry's shadow is drawn with the painter back in device pixels.
    painter.restore();
    if (entry_)
        entry_->PaintOverlayShadow(*this, painter);
}

std::uint32_t CFormWnd::GetFieldColor(ICalcField& field)
{
    return FormValueText::FieldColor(field);
}
