/*
 * Turns print items into drawing on a page of 2550 x 3300 dots. A form item with a copy is
 * addressed by module, form and copy number and drawn by a form page printer; an item without one
 * has its layout loaded into a window that is never shown and painted from there. Counting and
 * drawing choose between the two by the same look-up, so they agree on what an item is. Pages laid
 * out by a module go through one print surface object, whose print run lasts from the construction
 * to the destruction of the page surface and whose messages are handed on piece by piece.
 */
#include "print/view/PageSurface.h"

#include <QFont>
#include <QPainter>
#include <cstring>
#include <ctime>
#include <vector>

#include "forms/print/FormPagePrinter.h"
#include "forms/window/CFormWnd.h"
#include "foundation/services/AppServices.h"
#include "modules/host/CTaxModule.h"
#include "modules/host/CTaxModuleManager.h"
#include "modules/interface/ICalcForm.h"
#include "modules/interface/IFormManager.h"
#include "modules/interface/IPrintItem.h"
#include "modules/interface/IPrintManager.h"
#include "modules/interface/ModuleConstants.h"
#include "print/surface/CTaxPrinter.h"
#include "view/draw/DrawContext.h"

namespace PrintView {

namespace {

// Layouts are measured in these units: letter paper is 816 x 1056 of them, which fills 2550 x 3300
// dots at a scale of 3.125.
constexpr double kLayoutUnitsPerInch = 96.0;
constexpr double kPageDotsPerInch = 300.0;
constexpr double kPageWidthDots = 2550;
constexpr double kPageHeightDots = 3300;

// The buffer starts zeroed, so an item that writes nothing gives an empty text, for which
// DrawWatermark draws nothing.
std::string ItemWatermark(IPrintItem& item)
{
    char text[128] = {};
    item.GetWatermark(text, sizeof text);
    return text;
}

// The way from an item to its module leads through the print manager that queued it. Callers must
// expect null.
CTaxModule* ModuleOf(CTaxModuleManager& host, IPrintItem& item)
{
    IPrintManager* print = item.GetPrintManager();
    return print != nullptr ? host.FindModuleByFormManager(print->GetFormManager()) : nullptr;
}

// The address of the item's copy; false for a blank form.
bool CopyOf(CTaxModuleManager& host, IPrintItem& item, FormRec& rec)
{
    CTaxModule* module = ModuleOf(host, item);
    ICalcForm* copy = item.GetForm();
    // An item whose module is not found also ends here with rec unfilled. It is then tried as a
    // blank form, which needs the module too and fails.
    if (module == nullptr || copy == nullptr)
        return false;
    rec.moduleIndex = static_cast<std::uint8_t>(host.GetModuleIndex(module->GetName().c_str()));
    rec.formId = copy->GetFormId();
    rec.copyNumber = copy->GetCopyNumber();
    return true;
}

// A form window that is never shown, holding the layout of the blank form
// the item names.
bool LoadBlankForm(CFormWnd& window, CTaxModuleManager& host, IPrintItem& item)
{
    CTaxModule* module = ModuleOf(host, item);
    if (module == nullptr || module->GetFormManager() == nullptr)
        return false;
    window.SetModuleHost(&host);
    window.Settings().notifyTitle = false;
    window.Settings().showOverlays = false;
    window.Settings().whiteBackground = true;
    const std::string name = ItemName(item);
    Tax::StaticDataManager& data = module->GetStaticData();
    const std::int32_t size = data.GetDataSize(name);
    // Stops before the cast below, where a negative size would become a huge allocation.
    if (size <= 0)
        return false;
    std::vector<unsigned char> blob(static_cast<std::size_t>(size), 0);
    if (!data.GetData(name, blob.data()))
        return false;
    window.LoadLayoutBlob(std::move(blob), name);
    return true;
}

class DefaultPageSurface final : public IPageSurface {
public:
    // 0 means that there is neither a copy nor a layout to draw. The blank layout is loaded here
    // only to learn whether it can be.
    int FormPageCount(CTaxModuleManager& host, IPrintItem& item) override
    {
        FormRec rec;
        if (CopyOf(host, item, rec))
            return Forms::FormPagePrinter(host, rec).PageCount();
        // A blank form (no copy) prints its layout on one page.
        CFormWnd window;
        return LoadBlankForm(window, host, item) ? 1 : 0;
    }

    void DrawFormPage(QPainter& painter, CTaxModuleManager& host, IPrintItem& item, int page, bool /*toPdf*/) override
    {
        const std::string watermark =
            item.HasFlag(CalcModule::PrintItemFlag::Watermark) ? ItemWatermark(item) : std::string();
        FormRec rec;
        if (CopyOf(host, item, rec)) {
            Forms::FormPagePrinter printer(host, rec);
            Forms::FormPrintOptions options;
            options.maskIds = item.HasFlag(CalcModule::PrintItemFlag::MaskIds) != 0;
            options.watermark = watermark;
            options.dateStamp = Tax::AppServices().GetProfileInt("Print", "DateTime", 0) == 1;
            const std::time_t now = std::time(nullptr);
            // The reentrant call fills the options' own time structure instead of the C library's
            // shared one.
            localtime_r(&now, &options.now);
            Draw::DrawContext dc(painter);
            printer.PrintPage(dc, page, options);
            // A copy's watermark has gone along in the options, so the DrawWatermark call below
            // serves blank forms alone.
            return;
        }
        CFormWnd window;
        if (page != 1 || !LoadBlankForm(window, host, item))
            return;
        // The blank layout at its size, shrunk when wider or taller than the
        // paper.
        const QSize size = window.PageDeviceSize();
        const double width = std::max(8.5 * kLayoutUnitsPerInch, static_cast<double>(size.width()));
        const double height = std::max(11.0 * kLayoutUnitsPerInch, static_cast<double>(size.height()));
        // The smaller ratio keeps the aspect. A layout 1020 units wide and no taller than the
        // paper gives min(2550 / 1020, 3.125) = 2.5; one smaller than the paper stays at 3.125,
        // since width and height never go below letter size.
        const double scale = std::min(kPageWidthDots / width, kPageHeightDots / height);
        painter.save();
        painter.scale(scale, scale);
        window.PaintLayout(painter, QRectF(0, 0, width, height), 0, 0, true);
        // Back to page dots before the watermark, which is measured in them and not in layout
        // units.
        painter.restore();
        DrawWatermark(painter, watermark, false);
    }

    void DrawElementPage(QPainter& painter, IPrintItem& item, int page, bool preview, bool watermark) override
    {
        Draw::DrawContext dc(painter);
        printer_.RenderPage(dc, &item, page, preview ? 1 : 0, watermark ? 1 : 0);
    }

    std::vector<std::string> TakeProblems() override
    {
        std::vector<std::string> problems;
        const std::vector<std::string>& all = printer_.Problems();
        // The print surface keeps its whole list, and reported_ is how much of it was handed out:
        // with 3 messages and 2 reported, only the third is returned. Should the list be shorter
        // than that mark, min keeps the start within it and the result is empty.
        problems.assign(all.begin() + static_cast<std::ptrdiff_t>(std::min(reported_, all.size())), all.end());
        reported_ = all.size();
        return problems;
    }

    explicit DefaultPageSurface(ITaxAppObject* app)
    {
        printer_.SetAppObject(app);
        printer_.BeginPrint();
        printer_.SetDateStamp(Tax::AppServices().GetProfileInt("Print", "DateTime", 0) == 1);
    }
    ~DefaultPageSurface() override { printer_.EndPrint(); }

private:
    Print::CTaxPrinter printer_;
    std::size_t reported_ = 0;
};

}  // namespace

std::string ItemName(IPrintItem& item)
{
    // One byte more than the length leaves room for the terminator, and a negative length counts
    // as 0. The string is afterwards cut at its first zero byte.
    std::string name(static_cast<std::size_t>(std::max(0, item.GetFileNameLength())) + 1, '\0');
    item.GetFileName(name.data(), static_cast<std::uint32_t>(name.size()));
    name.resize(std::strlen(name.c_str()));
    return name;
}

void DrawWatermark(QPainter& painter, const std::string& text, bool landscape)
{
    if (text.empty())
        return;
    const QRect page = landscape ? QRect(0, 0, 3300, 2550) : QRect(0, 0, 2550, 3300);
    painter.save();
    QFont font("Liberation Sans");
    font.setPixelSize(200);
    font.setBold(true);
    painter.setFont(font);
    painter.setPen(QColor(160, 160, 160));
    painter.translate(page.center());
    // The origin is now the page centre, so the text box below is laid around 0,0. Minus 45
    // degrees turns counterclockwise in Qt: the text climbs from lower left to upper right.
    painter.rotate(-45);
    QString lines = QString::fromUtf8(text);
    lines.replace('|', '\n');
    painter.drawText(QRect(-2000, -600, 4000, 1200), Qt::AlignCenter, lines);
    painter.restore();
}

std::unique_ptr<IPageSurface> MakeDefaultPageSurface(ITaxAppObject* app)
{
    return std::make_unique<DefaultPageSurface>(app);
}

}  // namespace PrintView
