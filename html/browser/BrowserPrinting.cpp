/*
 * Prints pages to PDF files along two paths that share the save picker and the done callback.
 * PrintShownPage works on a live view in three steps, header script, PDF and clean-up script, with
 * the PDF started from the first script's callback. PrintPageText offers the text to the services
 * first and otherwise writes a page file that the engine prints by its address. A cancelled picker
 * ends either path with an empty path and false.
 */
#include "html/browser/BrowserPrinting.h"

#include <QPointer>
#include <memory>

#include "foundation/strings/HtmlEscape.h"
#include "html/browser/BrowserEngine.h"
#include "html/browser/BrowserScheme.h"
#include "html/browser/BrowserServices.h"
#include "html/browser/PageFile.h"
#include "html/browser/PageFileText.h"

namespace HtmlBrowser {

namespace {

// The header and footer ride on each printed page as fixed elements that
// only print.
std::string HeaderFooterScript(const std::string& header, const std::string& footer)
{
    // The texts are escaped for HTML here, and the finished markup is then turned into a script
    // string literal. With both texts empty the element is still added, because its style sheet
    // also keeps the page's buttons off the paper.
    const std::string box = "<div style=\"position: fixed; left: 0; right: 0; text-align: center; font: 9pt sans-serif; ";
    std::string markup;
    if (!header.empty()) markup += box + "top: 0\">" + Tax::HtmlEscape(header) + "</div>";
    if (!footer.empty()) markup += box + "bottom: 0\">" + Tax::HtmlEscape(footer) + "</div>";
    return "(function () { var old = document.getElementById('program-print-frame'); if (old) old.remove();"
           " var d = document.createElement('div'); d.id = 'program-print-frame';"
           " var s = document.createElement('style'); s.textContent = '@media screen { #program-print-frame { display: none } }"
           " @media print { button, input[type=button], input[type=submit], input[type=image] { display: none !important } }';"
           " d.appendChild(s); d.insertAdjacentHTML('beforeend', " +
           JsStringLiteral(markup) + "); (document.body || document.documentElement).appendChild(d); })();";
}

constexpr const char* kRemoveHeaderFooter =
    "(function () { var d = document.getElementById('program-print-frame'); if (d) d.remove(); })();";

}  // namespace

void PrintShownPage(QObject* owner, IEngineView* view, const std::string& header, const std::string& footer,
                    PrintDone done, const std::string& name)
{
    if (!view) return;
    const std::string path = BrowserServices().ChoosePdfFile(name.empty() ? view->Title().toStdString() : name);
    if (path.empty()) {
        done(QString(), false);
        return;
    }
    // The header and footer go again once the PDF is written.
    QPointer<QObject> self(owner);
    // The element must be in the page before the PDF is made, so printing starts in the script's
    // callback. Both callbacks test self before they touch view, which belongs to the owner.
    view->RunScript(HeaderFooterScript(header, footer), [self, view, path, done](const QVariant&) {
        if (!self) return;
        view->PrintToPdf(path, [self, view, done](const QString& pdf, bool ok) {
            if (!self) return;
            view->RunScript(kRemoveHeaderFooter, {});
            done(pdf, ok);
        });
    });
}

void PrintPageText(QObject* owner, const std::string& name, const std::string& page,
                   const std::string& pageFileName, PrintDone done)
{
    // A true answer means the services took the job, and done is not called.
    if (BrowserServices().PrintDocument(page, name)) return;
    const std::string path = BrowserServices().ChoosePdfFile(name);
    if (path.empty()) {
        done(QString(), false);
        return;
    }
    // It goes when the printing has ended (or the browser with it).
    auto file = std::make_shared<Html::PageFile>();
    IEngine* engine = nullptr;
    // The engine is asked for only once the file is written, so a failed write does not load it.
    if (!file->Write(pageFileName, PageFileText(page), "CTaxBrowser::CTB_PrintHTML") || !(engine = Engine())) {
        file->Release();
        done(QString::fromStdString(path), false);
        return;
    }
    QPointer<QObject> self(owner);
    // The callback shares ownership of the file, which keeps it served until the PDF is finished;
    // it is released even when the owner has gone.
    engine->PrintUrlToPdf(owner, PageUrl(file->Name()), path, [self, file, done](const QString& pdf, bool ok) {
        file->Release();
        if (self) done(pdf, ok);
    });
}

std::string BlankFormPage(const std::string& form, const std::string& title)
{
    return "<!DOCTYPE html>\n<html><head><meta charset=\"utf-8\"><title>" + Tax::HtmlEscape(title) +
           "</title></head><body><h1>" + Tax::HtmlEscape(title) + "</h1><p>" + Tax::HtmlEscape(form) +
           "</p></body></html>\n";
}

}  // namespace HtmlBrowser
