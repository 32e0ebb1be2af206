// The toolbar over the Document Manager (the client manager's Documents
// tab holds both).
#pragma once

class CDocManagerWnd;
class QToolBar;
class QWidget;

namespace Attachments {

// The toolbar of the manager's commands (Add, Delete, Save As, Print, Zoom
// In, Zoom Out), the zoom buttons on only while they apply.
QToolBar* MakeDocManagerToolbar(CDocManagerWnd& manager, QWidget* parent);

}  // namespace Attachments
