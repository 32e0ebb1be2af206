#include "platform/ui/ProgramStyle.h"

#include <gtest/gtest.h>
#include <link.h>

#include <QApplication>
#include <QImage>
#include <QMainWindow>
#include <QMenuBar>
#include <QStyleFactory>
#include <QToolBar>
#include <string_view>

#include "tests/support/QtApp.h"

namespace {

using platform::ui::ProgramStyle;

int ImagePluginsLoaded()
{
    int count = 0;
    dl_iterate_phdr(
        [](dl_phdr_info* info, std::size_t, void* data) {
            const std::string_view name = info->dlpi_name != nullptr ? info->dlpi_name : "";
            if (name.find("/imageformats/") != std::string_view::npos) ++*static_cast<int*>(data);
            return 0;
        },
        &count);
    return count;
}

// The first window's bars, as the main frame has them, under the program's
// style: their arrows come without the image plugins, which the toolkit's
// own arrows (image files) load.
TEST(ProgramStyle, BarsGetTheirArrowsWithoutTheImagePlugins)
{
    TestSupport::EnsureQtApplication();
    if (ImagePluginsLoaded() != 0) GTEST_SKIP() << "an earlier test in this process loaded the image plugins";
    platform::ui::InstallProgramStyle();
    ASSERT_NE(qobject_cast<ProgramStyle*>(QApplication::style()), nullptr);
    platform::ui::InstallProgramStyle();
    EXPECT_NE(qobject_cast<ProgramStyle*>(QApplication::style()), nullptr) << "installed twice, still one style";

    QMainWindow window;
    window.menuBar()->addMenu("&File");
    auto* bar = new QToolBar("Navigation", &window);
    bar->addAction("Back");
    window.addToolBar(bar);
    window.resize(300, 200);
    window.show();
    QCoreApplication::processEvents();
    EXPECT_EQ(ImagePluginsLoaded(), 0);
}

TEST(ProgramStyle, ArrowsAreDrawnForBothDirectionsAndOtherIconsComeFromTheBase)
{
    TestSupport::EnsureQtApplication();
    const ProgramStyle style(QStringLiteral("Fusion"));
    const QIcon right = style.standardIcon(QStyle::SP_ToolBarHorizontalExtensionButton);
    const QIcon down = style.standardIcon(QStyle::SP_ToolBarVerticalExtensionButton);
    ASSERT_FALSE(right.isNull());
    ASSERT_FALSE(down.isNull());
    for (const QIcon* icon : {&right, &down})
        EXPECT_EQ(icon->availableSizes(), (QList<QSize>{QSize(16, 16), QSize(32, 32)}));

    // Something is drawn, and the two point different ways.
    const QImage rightImage = right.pixmap(16, 16).toImage();
    const QImage downImage = down.pixmap(16, 16).toImage();
    int opaque = 0;
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 16; ++x) opaque += qAlpha(rightImage.pixel(x, y)) > 0 ? 1 : 0;
    EXPECT_GT(opaque, 10);
    EXPECT_NE(rightImage, downImage);

    // Anything else is the base style's own.
    std::unique_ptr<QStyle> fusion(QStyleFactory::create(QStringLiteral("Fusion")));
    EXPECT_EQ(style.standardIcon(QStyle::SP_DialogOkButton).availableSizes(),
              fusion->standardIcon(QStyle::SP_DialogOkButton).availableSizes());
    EXPECT_EQ(style.pixelMetric(QStyle::PM_ToolBarExtensionExtent),
              fusion->pixelMetric(QStyle::PM_ToolBarExtensionExtent));
}

}  // namespace
