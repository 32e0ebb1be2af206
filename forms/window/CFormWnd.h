#pragma once

#include <QAbstractScrollArea>
#include <QFont>
#include <QStringList>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "forms/window/FormLayout.h"
#include "modules/interface/FormRec.h"
#include "platform/ui/Window.h"

class CTaxModule;
class CTaxModuleManager;
class ICalcField;
class ICalcForm;
class IFormItemEntry;
class IFormManager;
class QPainter;

// The window that shows one copy of one tax form as a facsimile drawn from
// the form's layout records, at the application's zoom level, with scroll
// bars. Hosts (the forms view, and later the interview's form pane and quick
// entry) create it, set their settings, hand it a FormRec and load it; they
// send 0x808 (commit) before switching away and 0x81E (close) before loading
// another copy. Field entry, clicks and keys plug in through IFormItemEntry.
class CFormWnd : public QAbstractScrollArea, public platform::ui::Window {
    Q_OBJECT

public:
    // Set by a host before it loads a copy.
    struct HostSettings {
        // 1: overlays take the focus; 2: compact host; 8: dialog host;
        // 16: a copy loaded reaches its field without taking the keyboard
        // unless the window has it (the field is reached after the load,
        // when the keyboard may be elsewhere on purpose).
        int hostFlags = 1;
        bool detailsButton = false;
        // The application's zoom level applies (else level 0).
        bool zoom = false;
        bool whiteBackground = false;
        bool masterForms = true;
        bool masterFormSave = true;
        int historyIndex = 0;
        bool notifyTitle = true;
        bool showOverlays = true;
        // The window stands beside the interview (under its page, or in the
        // quick-entry window): overriding a calculated value asks a plain Yes/No.
        bool besideInterview = false;
        // The window holds its copy as the one that shows it: marks it shown
        // and, letting go, clears the mark and deletes the copy when it
        // holds nothing. Off for a window that only borrows the copy (the
        // printer's, quick entry over the forms view's copy): the copy's
        // mark and life stay with the window that shows it.
        bool ownsCopy = true;
    };

    explicit CFormWnd(QWidget* parent = nullptr);
    ~CFormWnd() override;

    // The module host the form references name modules of.
    void SetModuleHost(CTaxModuleManager* host) { host_ = host; }
    CTaxModuleManager* GetModuleHost() const { return host_; }
    // Where 0x80A goes; default: the nearest framework window above.
    void SetHostWindow(platform::ui::Window* host) { hostWindow_ = host; }
    platform::ui::Window* GetHostWindow() const;
    // Where 0x81A goes (the main window); none by default.
    void SetMainWindow(platform::ui::Window* main) { mainWindow_ = main; }
    HostSettings& Settings() { return settings_; }
    const HostSettings& Settings() const { return settings_; }
    void SetEntry(std::unique_ptr<IFormItemEntry> entry);
    IFormItemEntry* GetEntry() const { return entry_.get(); }

    // The application's zoom level (0 to 7; FORMSTREE FORMZOOMLEVEL) shared
    // by every window whose zoom setting is on.
    static void SetApplicationZoomLevel(int level);
    static int GetApplicationZoomLevel();
    // The application's form background (a Windows colour value; FORMSTREE
    // FORMBGCOLOR).
    static void SetApplicationBackground(std::uint32_t color);
    // Set while the application adds state modules (its Add States dialog):
    // a window that closes then neither unmarks nor deletes its copy.
    static void SetAddingStates(bool on);
    static bool IsAddingStates();

    // --- loading ---
    void SetFormRec(const FormRec& rec);
    const FormRec& GetFormRec() const { return formRec_; }
    // Loads the copy the form reference names and its layout; false when
    // any step stops (nothing new is shown then).
    bool LoadFormLayout();
    // Shows a layout that did not come from a module data file (previews,
    // tests); fields resolve against the current copy when there is one.
    void LoadLayoutBlob(std::vector<unsigned char> blob, const std::string& layoutName);
    // Resolves every item of the layout against the copy.
    void InitLayoutFields();
    // Whether the window shows a copy the module holds (a new or opened
    // return replaces every copy). A copy that is gone is let go of without
    // being touched; the new return's copy of the same number takes its
    // place when there is one, else the answer is false.
    bool CheckCopy();
    // Message 0x80D: repaints the calculated values and the choice items.
    void RefreshFieldRects();
    // Message 0x81E: closes the copy (deleting it when it holds nothing, may
    // go and the window owns it); skipNameRefresh is wParam.
    void CloseCopy(bool skipNameRefresh);

    // --- what is shown ---
    const FormLayout::Layout& GetLayout() const { return layout_; }
    const std::vector<unsigned char>& GetLayoutBlob() const { return blob_; }
    const std::string& GetLayoutName() const { return layoutName_; }
    // A short text for the user when the layout could not be read whole
    // (empty when it could).
    const std::string& GetLayoutProblem() const { return layoutProblem_; }
    const std::string& GetTitle() const { return title_; }
    CTaxModule* GetModule() const { return module_; }
    IFormManager* GetFormManager() const { return formManager_; }
    ICalcForm* GetFormCopy() const { return copy_; }
    // The field a record shows (resolved at load), null for none.
    ICalcField* FieldOfRecord(std::size_t index) const;
    // The record of an item number, or null.
    const FormLayout::Record* FindItem(int item) const { return layout_.FindItem(item); }
    std::size_t IndexOf(const FormLayout::Record& record) const;
    int GetCurrentItem() const { return currentItem_; }
    void SetCurrentItem(int item) { currentItem_ = item; }
    int GetPreviousItem() const { return previousItem_; }
    void SetPreviousItem(int item) { previousItem_ = item; }
    ICalcField* GetCurrentField() const { return currentField_; }
    void SetCurrentField(ICalcField* field) { currentField_ = field; }
    bool HasPayerField() const { return payerField_; }
    // Hide all but the last four digits of identifying numbers.
    void SetMaskSensitiveDigits(bool on) { maskDigits_ = on; }

    // --- mapping ---
    int ZoomLevel() const;
    // E: 96 + 16 x the zoom level.
    int ViewportExtent() const;
    // Scroll distances are multiples of this many device pixels.
    int GetZoomGranularity() const;
    // Layout point to device point (scrolled).
    QPointF LayoutToDevice(const QPointF& point) const;
    QPointF DeviceToLayout(const QPointF& point) const;
    // An item's box in device units, scrolled.
    QRect DeviceBox(const FormLayout::Record& record) const;
    // Scroll position in layout units.
    double ScrollX() const;
    double ScrollY() const;
    // The page extent in device units, margin included.
    QSize PageDeviceSize() const;
    // The new scroll position for a scroll-bar request (Qt's slider action)
    // from position `from` in [0, max]; page is the client extent, line-down
    // the window's step. Distances are rounded toward zero to multiples of
    // granularity. Thumb moves keep `thumb`.
    static int ScrollTarget(int action, int from, int max, int page, int thumb, int granularity);

    // --- painting (also used with a printer's painter by the forms view) ---
    // Paints every record meeting clip (layout units) with the page's scroll
    // position (sy, sx in layout units) on a painter already mapped to
    // layout units.
    void PaintLayout(QPainter& painter, const QRectF& clip, double sy, double sx, bool printing = false);
    static std::uint32_t GetFieldColor(ICalcField& field);
    // The font a font spec stands for, in layout units.
    static QFont FontFor(std::uint32_t fontSpec, int weightOverride = 0);
    // The value font ("Courier New", bold, 10 points) in layout units.
    static QFont FieldFont();
    // The overlays' font: the value font at the window's zoom. Without
    // entries it is two pixels smaller and the width 0; with the choice
    // overlay's entries it shrinks until the widest entry, the scroll bar
    // and an "X" fit the client less 10 pixels a side, and the width is
    // what they take.
    struct OverlayFit {
        QFont font;
        int width = 0;
    };
    OverlayFit FitOverlayFont(const QStringList* entries) const;

    platform::ui::LRESULT WindowProc(unsigned int message, platform::ui::WPARAM wParam,
                                     platform::ui::LPARAM lParam) override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void scrollContentsBy(int dx, int dy) override;
    bool viewportEvent(QEvent* event) override;

private:
    struct PaintState;

    // One painter per record type.
    void DrawPageHeader(QPainter& p, PaintState& s, const FormLayout::Record& r);
    void DrawTextBlock(QPainter& p, PaintState& s, const FormLayout::Record& r);
    void DrawDataField(QPainter& p, PaintState& s, const FormLayout::Record& r, std::size_t index);
    void DrawLine(QPainter& p, PaintState& s, const FormLayout::Record& r);
    void DrawOptionField(QPainter& p, PaintState& s, const FormLayout::Record& r, std::size_t index);
    void DrawCheckBoxField(QPainter& p, PaintState& s, const FormLayout::Record& r, std::size_t index);
    void DrawComboField(QPainter& p, PaintState& s, const FormLayout::Record& r, std::size_t index);
    void DrawShape(QPainter& p, PaintState& s, const FormLayout::Record& r);
    void DrawArrowGlyph(QPainter& p, const FormLayout::Record& r, const QRectF& box);
    bool Skip(const PaintState& s, const FormLayout::Record& r) const;
    bool SkipBox(const PaintState& s, double top, double left, double width, double height) const;

    void SetPageExtent(std::int32_t height, std::int32_t width);
    void UpdateScrollRanges();
    void OnScrollAction(Qt::Orientation orientation, int action);
    void SendValuesChanged();
    void ForgetCopy();

    CTaxModuleManager* host_ = nullptr;
    platform::ui::Window* hostWindow_ = nullptr;
    platform::ui::Window* mainWindow_ = nullptr;
    HostSettings settings_;
    std::unique_ptr<IFormItemEntry> entry_;

    std::vector<unsigned char> blob_;
    FormLayout::Layout layout_;
    std::vector<ICalcField*> fields_;
    std::string layoutName_;
    std::string layoutProblem_;
    std::string title_;
    FormRec formRec_;
    CTaxModule* module_ = nullptr;
    IFormManager* formManager_ = nullptr;
    ICalcForm* copy_ = nullptr;
    ICalcField* currentField_ = nullptr;
    bool closed_ = true;
    // The copy shown is a practice master form swapped into the return.
    bool masterForm_ = false;
    bool payerField_ = false;
    bool maskDigits_ = false;
    int currentItem_ = 0;
    int previousItem_ = 0;

    // The viewport extent the scroll ranges were last set for.
    int rangesExtent_ = 0;
    std::int32_t pageHeight_ = 0;
    std::int32_t pageWidth_ = 0;
    std::uint32_t pageBackground_ = 0xFFFFFF;
    std::uint32_t secondColor_ = 0xC0C0C0;
};
