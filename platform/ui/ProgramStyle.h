// The program's widget style: the one the toolkit chose (or the user asked
// for), with the arrows of a toolbar or menu bar too narrow for its items
// drawn here. The toolkit reads those arrows from image files, and reading
// an image file by name makes it load every image format plugin on the
// disk first: a few milliseconds of start-up that only the first tool bar
// or menu bar asked for.
#pragma once

#include <QProxyStyle>

namespace platform::ui {

class ProgramStyle : public QProxyStyle {
    Q_OBJECT

public:
    // Over a new instance of the style named `baseName` (the toolkit's
    // choice when empty or unknown).
    explicit ProgramStyle(const QString& baseName = QString());

    QIcon standardIcon(StandardPixmap which, const QStyleOption* option = nullptr,
                       const QWidget* widget = nullptr) const override;
};

// Makes the application's style a ProgramStyle over the one it has now; call
// right after the QApplication is made, before any window.
void InstallProgramStyle();

}  // namespace platform::ui
