#include "platform/ui/FirstPicture.h"

#include <gtest/gtest.h>
#include <sys/mman.h>
#include <unistd.h>

#include <QBackingStore>
#include <QCoreApplication>
#include <QEvent>
#include <QImage>
#include <QWidget>
#include <QWindow>
#include <cstdint>
#include <vector>

#include "tests/support/QtApp.h"

namespace {

// At the window's first expose, after the preparation and before the toolkit
// paints: how many of its picture's pages are in memory, of how many.
class ExposeLook : public QObject {
public:
    explicit ExposeLook(QWidget& watched) : window(watched) {}
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() != QEvent::Expose || exposed) return false;
        exposed = true;
        QBackingStore* store = window.backingStore();
        if (store == nullptr || store->size() != window.size() || store->paintDevice() == nullptr ||
            store->paintDevice()->devType() != QInternal::Image)
            return false;
        const auto* picture = static_cast<const QImage*>(store->paintDevice());
        const auto page = static_cast<std::uintptr_t>(::sysconf(_SC_PAGESIZE));
        const std::uintptr_t begin = reinterpret_cast<std::uintptr_t>(picture->constBits()) & ~(page - 1);
        const std::uintptr_t end = reinterpret_cast<std::uintptr_t>(picture->constBits()) + picture->sizeInBytes();
        std::vector<unsigned char> resident((end - begin + page - 1) / page);
        if (::mincore(reinterpret_cast<void*>(begin), end - begin, resident.data()) != 0) return false;
        pages = static_cast<int>(resident.size());
        for (const unsigned char flag : resident) inMemory += flag & 1;
        return false;
    }
    QWidget& window;
    bool exposed = false;
    int pages = 0;
    int inMemory = 0;
};

TEST(FirstPicture, TheWholePictureIsInMemoryWhenTheWindowIsFirstExposed)
{
    TestSupport::EnsureQtApplication();
    for (const bool prepared : {true, false}) {
        SCOPED_TRACE(prepared ? "prepared" : "left to the toolkit");
        QWidget window;
        window.resize(1280, 1024);
        window.show();
        ASSERT_NE(window.windowHandle(), nullptr);
        // Filters run last-installed first: this one sees the expose after
        // the preparation's.
        ExposeLook look(window);
        window.windowHandle()->installEventFilter(&look);
        if (prepared) platform::ui::PrepareFirstPicture(window);
        for (int i = 0; i < 200 && !look.exposed; ++i) QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        ASSERT_TRUE(look.exposed);
        if (prepared) {
            EXPECT_GE(look.pages, 1280 * 1024 * 4 / 4096);
            EXPECT_EQ(look.inMemory, look.pages);
        } else {
            EXPECT_EQ(look.pages, 0) << "the toolkit makes its picture only to paint";
        }
        window.windowHandle()->removeEventFilter(&look);
    }
}

TEST(FirstPicture, AWindowNeverShownIsLeftAlone)
{
    TestSupport::EnsureQtApplication();
    QWidget window;
    platform::ui::PrepareFirstPicture(window);
    EXPECT_EQ(window.windowHandle(), nullptr);
    EXPECT_TRUE(window.findChildren<QObject*>().isEmpty());
}

}  // namespace
