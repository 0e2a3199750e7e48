// The web side of the stage window: the ctrans-stage: URL scheme that hands the page over from
// memory (no file), and a web page that tells which source line the user selected in it.
#pragma once

#include <QByteArray>
#include <QUrl>
#include <QWebEnginePage>
#include <QWebEngineUrlSchemeHandler>

// Registers the scheme; must come before the QApplication is made.
void registerstagescheme();

// Answers every ctrans-stage:page request with the page it holds.
class StageScheme : public QWebEngineUrlSchemeHandler {
    Q_OBJECT

  public:
    static const QByteArray kName;
    // The URL of the page for run number `run` (a new URL per run, so nothing is reused).
    static QUrl pageurl(int run);
    void setpage(QByteArray html) { html_ = std::move(html); }
    qsizetype pagesize() const { return html_.size(); }
    void requestStarted(QWebEngineUrlRequestJob* job) override;

  private:
    QByteArray html_;
};

class StageWebPage : public QWebEnginePage {
    Q_OBJECT

  public:
    using QWebEnginePage::QWebEnginePage;

  signals:
    // The user selected source line `line` in the page.
    void lineselected(int line);

  protected:
    void javaScriptConsoleMessage(JavaScriptConsoleMessageLevel level, const QString& message,
                                  int line, const QString& source) override;
};
