// The modules' pictures (placeable Windows metafiles from a print manager):
// the record walk, then the replay onto a small page both ways the printer
// draws them.
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "modules/formats/WindowsMetafile.h"
#include "print/surface/CTaxPrinter.h"
#include "view/draw/DrawContext.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    static int argc = 1;
    static char name[] = "fuzz_module_picture";
    static char* argv[] = {name, nullptr};
    static QGuiApplication app(argc, argv);

    // An exactly sized copy, so that any read past the picture is caught.
    const std::vector<std::uint8_t> bytes(data, data + size);
    const PictureFormat::WindowsMetafile picture(bytes);
    for (const auto& record : picture.Records())
        if (record.params.data() < bytes.data() || record.params.data() + record.params.size() > bytes.data() + size)
            __builtin_trap();
    if (!picture.IsValid() && !picture.Records().empty())
        __builtin_trap();

    QImage page(128, 128, QImage::Format_Grayscale8);
    page.fill(Qt::white);
    QPainter painter(&page);
    Draw::DrawContext dc(painter);
    Print::CTaxPrinter printer;
    printer.PlayPictureMetafile(dc, bytes);
    printer.PlacePicture(dc, bytes, 10, 10);
    return 0;
}
