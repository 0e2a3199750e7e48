// The form: builds its controls where the translator's users expect them, opens sources,
// starts runs and shows what a run reports. Log texts and files are Windows-1251 bytes; long
// texts go into the memos a slice at a time, so that the window keeps answering.
#include "gui/form1.h"

#include <QCloseEvent>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QFont>
#include <QMenu>
#include <QPalette>
#include <QScrollBar>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <algorithm>
#include <exception>
#include <memory>
#include <string_view>

#include "platform/encoding.h"
#include "platform/ioerror.h"
#include "platform/textreader.h"
#include "run/run.h"
#include "views/catalog.h"

namespace {

QString decode(std::string_view bytes) {
    return QString::fromUtf8(platform::cp1251_to_utf8(bytes));
}

// A file's bytes as memo text: lines end at CR LF, LF or CR, and a final line end makes no
// empty line of its own (the memo then has as many lines as the file). The line ends are
// mended in the bytes, which are then decoded in one go.
QString memotext(std::string_view bytes) {
    std::string lf;
    lf.reserve(bytes.size());
    std::size_t from = 0;
    for (std::size_t cr; (cr = bytes.find('\r', from)) != std::string_view::npos;) {
        lf.append(bytes.substr(from, cr - from));
        lf.push_back('\n');
        from = cr + 1;
        if (from < bytes.size() && bytes[from] == '\n') ++from;
    }
    lf.append(bytes.substr(from));
    if (!lf.empty() && lf.back() == '\n') lf.pop_back();
    return decode(lf);
}

// Line `line` of the memo gets `text` when the memo has that line; else a new last line.
void setline(QPlainTextEdit& memo, int line, const QString& text) {
    QTextDocument* doc = memo.document();
    if (line < 0 || line >= doc->blockCount()) {
        memo.appendPlainText(text);
        return;
    }
    QTextCursor cursor(doc->findBlockByNumber(line));
    cursor.movePosition(QTextCursor::EndOfBlock, QTextCursor::KeepAnchor);
    cursor.insertText(text);
}

void setmemo(QPlainTextEdit& memo) {
    memo.setLineWrapMode(QPlainTextEdit::NoWrap);
    memo.setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    memo.setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    memo.setTabChangesFocus(true);  // Tab walks the tab order, as in every other control
}

// Characters per insertion (a few thousand lines), and how long one turn of the event loop
// may go on filling a memo.
constexpr qsizetype kSlice = 16 * 1024;
constexpr qint64 kTurnMs = 25;

// A text of more lines goes to Memo2view: a memo takes a few microseconds and a few hundred
// bytes a line (a 1,000,000-line source's asm.asm has 10,000,000 lines).
constexpr std::size_t kManyLines = 100000;

bool manylines(std::string_view bytes) {
    std::size_t ends = 0;
    for (std::size_t i = 0; i < bytes.size() && ends <= kManyLines; ++i)
        if (bytes[i] == '\n' ||
            (bytes[i] == '\r' && (i + 1 == bytes.size() || bytes[i + 1] != '\n')))
            ++ends;
    return ends > kManyLines;
}

// Windows-1251 bytes as UTF-8, shared as they are when they are ASCII.
std::shared_ptr<const std::string> utf8of(std::shared_ptr<const std::string> bytes) {
    const bool ascii =
        std::all_of(bytes->begin(), bytes->end(), [](char c) { return (c & 0x80) == 0; });
    return ascii ? bytes : std::make_shared<const std::string>(platform::cp1251_to_utf8(*bytes));
}

}  // namespace

MemoFiller::MemoFiller(QPlainTextEdit& memo) : memo_(memo) {
    timer_.setInterval(0);
    QObject::connect(&timer_, &QTimer::timeout, [this] { step(); });
}

// A memo takes a few microseconds per line, so a text of a million lines goes in over many
// turns of the event loop; the first slice shows at once.
void MemoFiller::start(QString text) {
    timer_.stop();
    text_ = std::move(text);
    next_ = 0;
    memo_.document()->setUndoRedoEnabled(false);
    const qsizetype first = cut();
    memo_.setPlainText(text_.first(first));
    next_ = first;
    if (next_ < text_.size())
        timer_.start();
    else
        done();
}

void MemoFiller::finish() {
    if (!busy()) return;
    put(text_.size());
    done();
}

void MemoFiller::step() {
    QElapsedTimer turn;
    turn.start();
    do {
        put(cut());
    } while (next_ < text_.size() && turn.elapsed() < kTurnMs);
    if (next_ == text_.size()) done();
}

// The end of the next slice; a slice does not end inside a surrogate pair.
qsizetype MemoFiller::cut() const {
    qsizetype end = std::min(next_ + kSlice, text_.size());
    if (end < text_.size() && text_[end - 1].isHighSurrogate()) --end;
    return end;
}

// Adds the text up to `upto` at the end of the memo (a slice may end inside a line: the next
// one goes on with it).
void MemoFiller::put(qsizetype upto) {
    QTextCursor end(memo_.document());
    end.movePosition(QTextCursor::End);
    end.insertText(text_.sliced(next_, upto - next_));
    next_ = upto;
}

void MemoFiller::done() {
    timer_.stop();
    text_ = QString();
    next_ = 0;
    memo_.document()->setUndoRedoEnabled(true);
    memo_.document()->setModified(false);
}

TForm1::TForm1(Dialogs& dialogs, QWidget* parent)
    : QWidget(parent),
      Button1(QStringLiteral("Open"), this),
      Edit1(this),
      Memo1(this),
      Button2(QStringLiteral("E&xit"), this),
      Button3(QStringLiteral("Work"), this),
      Memo2(this),
      Memo2view(this),
      dialogs_(dialogs) {
    setObjectName(QStringLiteral("Form1"));
    setWindowTitle(QStringLiteral("Form1"));
    // Qt picks its nearest font where this one is not installed.
    setFont(QFont(QStringLiteral("MS Sans Serif"), 8));
    QPalette face = palette();
    face.setColor(QPalette::Window, face.color(QPalette::Button));
    setPalette(face);
    setAutoFillBackground(true);
    move(192, 112);
    resize(640, 480);
    place();
    OpenDialog1.Filter = QStringLiteral("*.cpp|*.cpp");

    connect(&Button1, &QPushButton::clicked, this, &TForm1::Button1Click);
    connect(&Button2, &QPushButton::clicked, this, &TForm1::Button2Click);
    connect(&Button3, &QPushButton::clicked, this, &TForm1::Button3Click);
    addstagesopeners();
    FormCreate();
}

void TForm1::place() {
    Button1.setObjectName(QStringLiteral("Button1"));
    Edit1.setObjectName(QStringLiteral("Edit1"));
    Memo1.setObjectName(QStringLiteral("Memo1"));
    Button2.setObjectName(QStringLiteral("Button2"));
    Button3.setObjectName(QStringLiteral("Button3"));
    Memo2.setObjectName(QStringLiteral("Memo2"));
    Memo2view.setObjectName(QStringLiteral("Memo2view"));

    Button1.setGeometry(24, 22, 75, 25);
    Edit1.setGeometry(120, 24, 121, 21);
    Memo1.setGeometry(16, 56, 225, 369);
    Button2.setGeometry(544, 408, 75, 25);
    Button3.setGeometry(264, 192, 75, 25);
    Memo2.setGeometry(360, 56, 265, 345);
    Memo2view.setGeometry(Memo2.geometry());
    Memo2view.hide();

    setmemo(Memo1);
    setmemo(Memo2);
    Button3.setEnabled(false);

    QWidget::setTabOrder(&Button1, &Edit1);
    QWidget::setTabOrder(&Edit1, &Memo1);
    QWidget::setTabOrder(&Memo1, &Button2);
    QWidget::setTabOrder(&Button2, &Button3);
    QWidget::setTabOrder(&Button3, &Memo2);
    QWidget::setTabOrder(&Memo2, &Memo2view);
    Button1.setFocus();
}

// The stage window opens with F2 anywhere in the form and from the memos' menus; no control
// of the form changes for it.
void TForm1::addstagesopeners() {
    // The item of ours in the memos' menus speaks the environment's language (Form1's own stay).
    openstages_.setText(QString::fromStdString(Catalog(environmentlanguage()).say("stages.menu", {})));
    openstages_.setShortcut(Qt::Key_F2);
    openstages_.setShortcutContext(Qt::WindowShortcut);
    addAction(&openstages_);
    connect(&openstages_, &QAction::triggered, this, &TForm1::stagesrequested);
    for (QPlainTextEdit* memo : {&Memo1, &Memo2}) {
        memo->setContextMenuPolicy(Qt::CustomContextMenu);
        connect(memo, &QWidget::customContextMenuRequested, this,
                [this, memo](const QPoint& at) { memomenu(*memo, at); });
    }
    Memo2view.setContextMenuPolicy(Qt::CustomContextMenu);
    connect(&Memo2view, &QWidget::customContextMenuRequested, this, [this](const QPoint& at) {
        QMenu menu;
        menu.addAction(&openstages_);
        menu.exec(Memo2view.viewport()->mapToGlobal(at));
    });
}

void TForm1::memomenu(QPlainTextEdit& memo, const QPoint& at) {
    std::unique_ptr<QMenu> menu(memo.createStandardContextMenu(at));
    menu->addSeparator();
    menu->addAction(&openstages_);
    menu->exec(memo.viewport()->mapToGlobal(at));
}

void TForm1::FormCreate() {
    run.host = this;
}

void TForm1::FormClose(QCloseEvent* event) {
    event->accept();
}

void TForm1::closeEvent(QCloseEvent* event) {
    FormClose(event);
    if (event->isAccepted()) emit closed();
}

void TForm1::Button1Click() {
    if (dialogs_.execute(this, OpenDialog1)) {
        OpenDialog1.FileName = QFileInfo(OpenDialog1.FileName).absoluteFilePath();
        Edit1.setText(OpenDialog1.FileName);
        try {
            opensource(run, QFile::encodeName(OpenDialog1.FileName).toStdString());
        } catch (const platform::IoError& e) {
            ioerrorbox(e.sentence());
            return;
        }
        // The text the run will read, read once.
        fill1_.start(memotext(*run.srcfile.text()));
    }
    Button3.setEnabled(true);
}

void TForm1::Button2Click() {
    close();
}

void TForm1::Button3Click() {
    // Nothing may leave a slot by exception; the run is over either way, and its record says
    // why it did not complete.
    try {
        translaterun(run);
    } catch (const platform::IoError& e) {
        ioerrorbox(e.sentence());
    } catch (const std::bad_alloc&) {
        runfailed("out of memory");
    } catch (const std::exception& e) {
        runfailed(e.what());
    } catch (...) {
        runfailed("an unknown error");
    }
    ++runs_;
    emit runfinished();
}

// The run has set its record's failure ("The run failed: WHY") as it ended.
void TForm1::runfailed(const std::string& why) {
    const std::string& said = run.record.failure;
    dialogs_.errorbox(
        this, QString::fromLocal8Bit((said.empty() ? "The run failed: " + why : said).c_str()));
}

void TForm1::ioerrorbox(const std::string& sentence) {
    dialogs_.errorbox(
        this, QStringLiteral("Input/output error\n") + QString::fromLocal8Bit(sentence.c_str()));
}

// A line past kManyLines moves the log into Memo2view.
void TForm1::logline(int line, const std::string& text) {
    if (Memo2view.isHidden() && line >= static_cast<int>(kManyLines)) {
        fill2_.finish();
        showlong(std::make_shared<const std::string>(Memo2.toPlainText().toStdString()));
    }
    if (!Memo2view.isHidden()) {
        Memo2view.setline(line < 0 ? SIZE_MAX : static_cast<std::size_t>(line),
                          platform::cp1251_to_utf8(text));
        return;
    }
    fill2_.finish();  // the log's lines are counted in the whole text
    setline(Memo2, line, decode(text));
}

void TForm1::messagebox(const std::string& text) {
    dialogs_.messagebox(this, decode(text));
}

void TForm1::showfile(const std::filesystem::path& file) {
    platform::TextReader reader;
    reader.assign(file.string());
    reader.reset();
    std::shared_ptr<const std::string> text = reader.text();
    reader.close();
    if (manylines(*text)) {
        showlong(utf8of(std::move(text)));
        return;
    }
    showshort();
    fill2_.start(memotext(*text));
}

// Memo2view takes Memo2's place (and its focus), from its first line; Memo2 lets its text go.
void TForm1::showlong(std::shared_ptr<const std::string> utf8) {
    fill2_.start(QString());
    Memo2view.lines().assign(std::move(utf8));
    Memo2view.verticalScrollBar()->setValue(0);
    Memo2view.horizontalScrollBar()->setValue(0);
    Memo2view.changed();
    if (!Memo2view.isHidden()) return;
    const bool focused = Memo2.hasFocus();
    Memo2view.show();
    Memo2.hide();
    if (focused) Memo2view.setFocus();
}

void TForm1::showshort() {
    if (Memo2view.isHidden()) return;
    const bool focused = Memo2view.hasFocus();
    Memo2.show();
    Memo2view.hide();
    Memo2view.lines().assign(std::make_shared<const std::string>());
    if (focused) Memo2.setFocus();
}
