/*
 * Builds and recognises addresses of the program's own scheme, and keeps the start-up flag that
 * tells whether pages are shown in the engine's browser.
 */
#include "html/browser/BrowserScheme.h"

#include <QCoreApplication>

#include "html/browser/BrowserEngine.h"

namespace HtmlBrowser {

std::string ProgramOrigin()
{
    return std::string(kSchemeName) + "://" + std::string(kSchemeHost);
}

namespace {

bool pageBrowserWanted = false;

}  // namespace

bool PrepareWebEngine()
{
    if (QCoreApplication::instance()) return false;
    pageBrowserWanted = true;
    return true;
}

bool PageBrowserWanted()
{
    return pageBrowserWanted;
}

void ShutDownBrowsers()
{
    // EngineLoaded is asked first because Engine() would load the engine just to end it.
    if (EngineLoaded()) Engine()->ShutDown();
}

QUrl PageUrl(std::string_view name)
{
    QString path = QString::fromUtf8(name.data(), static_cast<qsizetype>(name.size()));
    // For example, "a b#1.html" becomes "a%20b%231.html".
    const QByteArray encoded = QUrl::toPercentEncoding(path, "/!$&'()*+,;=:@-._~[]");
    return QUrl(QString::fromStdString(ProgramOrigin()) + "/" + QString::fromLatin1(encoded), QUrl::StrictMode);
}

bool IsProgramUrl(const QUrl& url)
{
    return url.scheme().toStdString() == kSchemeName;
}

}  // namespace HtmlBrowser
