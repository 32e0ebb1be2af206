// Printing a browser's pages to PDF files the user picks, until the
// printing subsystem takes over through the browser services: the shown
// page with a header and footer, a page's text under a name, and the page
// of an empty form.
#pragma once

#include <QObject>
#include <QString>
#include <functional>
#include <string>

#include "html/browser/EngineInterface.h"

namespace HtmlBrowser {

// Gets the PDF's path (empty when nothing was printed) and whether it was written.
using PrintDone = std::function<void(const QString& path, bool ok)>;

// Prints the page `view` shows, with `header` and `footer` at the top and
// bottom of each printed page, to a PDF file the user picks, named after
// `name` (the page's own title when empty). The page's buttons are left off
// the paper. `owner` is the browser that owns `view`: nothing more happens
// once it has gone.
void PrintShownPage(QObject* owner, IEngineView* view, const std::string& header, const std::string& footer,
                    PrintDone done, const std::string& name = {});

// Prints the page text `page` under `name`: through the services when they
// print documents, else to a PDF file the user picks, from a page file of
// its own named `pageFileName` (so its references resolve as on screen).
void PrintPageText(QObject* owner, const std::string& name, const std::string& page,
                   const std::string& pageFileName, PrintDone done);

// Until forms print from their layouts: a page that names the form.
std::string BlankFormPage(const std::string& form, const std::string& title);

}  // namespace HtmlBrowser
