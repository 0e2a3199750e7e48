// The stage window: renders the stage page of Form1's last run from its record when the run
// completed and hands it to the web view through the ctrans-stage: scheme; a notice instead
// before the first run and after a run that a file error ended.
#include "gui/stages.h"

#include <QShowEvent>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QVBoxLayout>

#include "views/page.h"

TStages::TStages(TForm1& form) : form_(form) {
    prepare(form_);
    setObjectName(QStringLiteral("Stages"));
    setWindowTitle(QStringLiteral("Stages"));
    move(840, 112);
    resize(740, 700);

    profile_.installUrlSchemeHandler(StageScheme::kName, &scheme_);
    view.setPage(&webpage_);
    notice.setAlignment(Qt::AlignCenter);
    notice.setWordWrap(true);
    notice.setMargin(24);
    pages.addWidget(&notice);
    pages.addWidget(&view);
    auto* layout = new QVBoxLayout(this);  // owned by the window (Qt parent)
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(&pages);
    shownotice(QStringLiteral(
        "No run yet: open a source in Form1 and press Work; the stages of that run show here."));

    connect(&form_, &TForm1::runfinished, this, &TStages::runfinished);
    connect(&form_, &TForm1::stagesrequested, this, &TStages::open);
    connect(&form_, &TForm1::closed, this, &QWidget::close);
    connect(&form_.Memo1, &QPlainTextEdit::cursorPositionChanged, this, &TStages::memocursor);
    connect(&webpage_, &QWebEnginePage::loadFinished, this, &TStages::loaded);
    connect(&webpage_, &StageWebPage::lineselected, this, &TStages::pageselected);
}

TStages::~TStages() = default;

void TStages::prepare(TForm1& form) {
    form.run.want = pagerequest();
}

void TStages::open() {
    if (form_.runs() > runs_) runfinished();
    show();
    raise();
    activateWindow();
}

// The page of the form's last run, from its record.
void TStages::runfinished() {
    runs_ = form_.runs();
    const RunRecord& record = form_.run.record;
    if (!record.completed()) {
        scheme_.setpage({});
        stale_ = false;
        shownotice(QStringLiteral("The last run did not complete, so it has no stage page:\n") +
                   QString::fromLocal8Bit(record.failure.c_str()));
        return;
    }
    scheme_.setpage(QByteArray::fromStdString(renderpage(record)));
    stale_ = true;
    if (isVisible()) load();
}

void TStages::shownotice(const QString& text) {
    ready_ = false;
    notice.setText(text);
    pages.setCurrentWidget(&notice);
}

void TStages::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    if (stale_) load();
}

// The page goes to the view only while the window is shown.
void TStages::load() {
    stale_ = false;
    ready_ = false;
    pageline_ = 0;
    pages.setCurrentWidget(&view);
    view.load(StageScheme::pageurl(runs_));
}

void TStages::loaded(bool ok) {
    ready_ = ok;
    if (ok) selectinpage(form_.Memo1.textCursor().blockNumber() + 1);
    emit pageloaded(ok);
}

void TStages::memocursor() {
    if (ready_) selectinpage(form_.Memo1.textCursor().blockNumber() + 1);
}

void TStages::selectinpage(int line) {
    if (line == pageline_) return;
    pageline_ = line;
    webpage_.runJavaScript(
        QStringLiteral("window.ctransSelectLine && window.ctransSelectLine(%1)").arg(line));
}

// Memo1's line n is the source line n (both count lines at CR LF, CR or LF).
void TStages::pageselected(int line) {
    pageline_ = line;
    QTextBlock block = form_.Memo1.document()->findBlockByNumber(line - 1);
    if (!block.isValid()) return;
    form_.Memo1.setTextCursor(QTextCursor(block));
    form_.Memo1.ensureCursorVisible();
}
