// The ctrans-stage: scheme and the stage window's web page: the page comes from a buffer in
// memory, and the page's selection comes back as a console line "ctrans-select-line N".
#include "gui/stageweb.h"

#include <QBuffer>
#include <QWebEngineUrlRequestJob>
#include <QWebEngineUrlScheme>

const QByteArray StageScheme::kName = QByteArrayLiteral("ctrans-stage");

void registerstagescheme() {
    QWebEngineUrlScheme scheme(StageScheme::kName);
    scheme.setSyntax(QWebEngineUrlScheme::Syntax::Path);
    scheme.setFlags(QWebEngineUrlScheme::SecureScheme | QWebEngineUrlScheme::LocalScheme);
    QWebEngineUrlScheme::registerScheme(scheme);
}

QUrl StageScheme::pageurl(int run) {
    return QUrl(QString::fromLatin1(kName) + QStringLiteral(":page?run=%1").arg(run));
}

void StageScheme::requestStarted(QWebEngineUrlRequestJob* job) {
    if (job->requestUrl().path() != QLatin1String("page")) {
        job->fail(QWebEngineUrlRequestJob::UrlNotFound);
        return;
    }
    // The job owns the buffer (Qt parent) and reads it after this returns.
    auto* buffer = new QBuffer(job);
    buffer->setData(html_);
    buffer->open(QIODevice::ReadOnly);
    job->reply(QByteArrayLiteral("text/html;charset=utf-8"), buffer);
}

void StageWebPage::javaScriptConsoleMessage(JavaScriptConsoleMessageLevel, const QString& message,
                                            int, const QString&) {
    static const QString prefix = QStringLiteral("ctrans-select-line ");
    if (!message.startsWith(prefix)) return;
    bool ok = false;
    const int n = message.mid(prefix.size()).toInt(&ok);
    if (ok && n > 0) emit lineselected(n);
}
