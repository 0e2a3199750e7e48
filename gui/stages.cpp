// The stage window: renders the stage page of Form1's last run from its record when the run
// completed and hands it to the web view through the ctrans-stage: scheme; a notice instead
// before the first run and after a run that a file error ended.
#include "gui/stages.h"

#include <QKeySequence>
#include <QScreen>
#include <QShortcut>
#include <QShowEvent>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QVBoxLayout>
#include <algorithm>

#include "views/catalog.h"
#include "views/page.h"

namespace {

// The window's own words, in the language of the environment (as the command line's help).
QString words(std::string_view key,
              std::initializer_list<std::pair<std::string_view, std::string_view>> params = {}) {
    return QString::fromStdString(Catalog(environmentlanguage()).say(key, params));
}

}  // namespace

TStages::TStages(TForm1& form) : form_(form) {
    prepare(form_);
    setObjectName(QStringLiteral("Stages"));
    setWindowTitle(words("stages.title"));
    resize(740, 700);
    for (const QKeySequence& keys :
         {QKeySequence(Qt::Key_Escape), QKeySequence(QKeySequence::Close)})
        connect(new QShortcut(keys, this), &QShortcut::activated, this,
                &QWidget::close);  // Qt parent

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
    shownotice(words("stages.norun"));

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
    if (!placed_) place();
    show();
    raise();
    activateWindow();
}

// On the screen Form1 is on: beside it where there is room for a page at least kNarrowest
// wide, else (Form1 moved to the left edge) over its right part from the middle of Form1 on, so
// that the source in it and the line the page follows stay in sight, as far as the page keeps
// kNarrowest; never larger than the screen's free area.
void TStages::place() {
    placed_ = true;
    const QScreen* screen = form_.screen();
    if (!screen) return;
    const QRect room = screen->availableGeometry();
    QRect form = form_.frameGeometry();
    // The frame's own size is known only once a window was shown: Form1's stands for it.
    const QSize frame = form.size() - form_.size();
    int beside = room.right() - form.right() - 8 - frame.width();  // width left of it
    if (beside < kNarrowest && form.left() > room.left() && form_.isVisible()) {
        form_.move(room.left(), form_.y());  // to the left edge, so that the two share the screen
        form = form_.frameGeometry();
        beside = room.right() - form.right() - 8 - frame.width();
    }
    const int share = room.right() + 1 - (form.left() + form.width() / 2) - frame.width();
    const int w = beside >= kNarrowest
                      ? std::min(900, beside)
                      : std::min({900, std::max(share, kNarrowest), room.width() - frame.width()});
    const int h = std::min(760, room.height() - frame.height());
    const int x = beside >= kNarrowest
                      ? form.right() + 8
                      : std::max(room.left(), room.right() + 1 - w - frame.width());
    const int y = std::clamp(form.top(), room.top(),
                             std::max(room.top(), room.bottom() + 1 - h - frame.height()));
    resize(w, h);
    move(x, y);
}

// The page of the form's last run, from its record.
void TStages::runfinished() {
    runs_ = form_.runs();
    const RunRecord& record = form_.run.record;
    if (!record.completed()) {
        scheme_.setpage({});
        stale_ = false;
        shownotice(words("stages.failed", {{"failure", QString::fromLocal8Bit(record.failure.c_str()).toStdString()}}));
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
    // A large page takes a while to draw: a notice says so until it is ready.
    if (scheme_.pagesize() > kLargePage)
        shownotice(words("stages.loading",
                         {{"mb", QString::number(static_cast<double>(scheme_.pagesize()) / (1 << 20), 'f', 1).toStdString()}}));
    else
        pages.setCurrentWidget(&view);
    // The page speaks the window's language.
    QUrl url = StageScheme::pageurl(runs_);
    url.setFragment(QStringLiteral("lang=") + QString::fromStdString(environmentlanguage()));
    view.load(url);
}

void TStages::loaded(bool ok) {
    ready_ = ok;
    if (ok) pages.setCurrentWidget(&view);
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
