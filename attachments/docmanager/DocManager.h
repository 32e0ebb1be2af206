// The program's one Document Manager window, opened from the preparer's
// menu: the client tree and viewer pane under a toolbar of their commands.
#pragma once

class CDocManagerWnd;
class QToolBar;
class QWidget;

namespace Attachments {

// Shows the Document Manager window over the installed client returns,
// made the first time and raised afterwards; parent is the main window. The
// tree is loaded afresh each time it is shown.
CDocManagerWnd* ShowDocumentManager(QWidget* parent);

// The toolbar of the manager's commands (Add, Delete, Save As, Print, Zoom
// In, Zoom Out), the zoom buttons on only while they apply; for the windows
// that hold a manager.
QToolBar* MakeDocManagerToolbar(CDocManagerWnd& manager, QWidget* parent);

}  // namespace Attachments
