#include "platform/ui/FirstPicture.h"

#include <sys/mman.h>
#include <unistd.h>

#include <QBackingStore>
#include <QEvent>
#include <QImage>
#include <QPointer>
#include <QWidget>
#include <QWindow>
#include <cstdint>

namespace platform::ui {

namespace {

// Watches the native window for its first expose, then goes.
class FirstExposeWatch : public QObject {
public:
    explicit FirstExposeWatch(QWidget& window) : QObject(&window), window_(&window) {}

    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() != QEvent::Expose) return false;
        watched->removeEventFilter(this);
        if (window_) Populate(*window_);
        deleteLater();
        return false;
    }

private:
    static void Populate(QWidget& window)
    {
        QBackingStore* store = window.backingStore();
        if (store == nullptr || window.size().isEmpty()) return;
        if (store->size() != window.size()) store->resize(window.size());
        QPaintDevice* device = store->paintDevice();
        if (device == nullptr || device->devType() != QInternal::Image) return;
        const auto* picture = static_cast<const QImage*>(device);
        const auto page = static_cast<std::uintptr_t>(::sysconf(_SC_PAGESIZE));
        const auto first = reinterpret_cast<std::uintptr_t>(picture->constBits());
        if (first == 0 || page == 0) return;
        const std::uintptr_t begin = first & ~(page - 1);
        const std::uintptr_t end = first + static_cast<std::uintptr_t>(picture->sizeInBytes());
        // A kernel without the call leaves the pages to fault as before.
        (void)::madvise(reinterpret_cast<void*>(begin), end - begin, MADV_POPULATE_WRITE);
    }

    QPointer<QWidget> window_;
};

}  // namespace

void PrepareFirstPicture(QWidget& window)
{
    QWindow* native = window.windowHandle();
    if (native == nullptr) return;
    native->installEventFilter(new FirstExposeWatch(window));
}

}  // namespace platform::ui
