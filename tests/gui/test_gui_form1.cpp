// The window headless: its start state, Open with a pick, a cancel or a bad name, runs of good
// and bad sources as Memo2 and the boxes show them, the message log (long ones in Memo2view), and
// Alt+X. Dialogs are answered by a stand-in; each test has its own form and output directory.
#include <QApplication>
#include <QFile>
#include <QImage>
#include <QScrollBar>
#include <QSignalSpy>
#include <QStringDecoder>
#include <QTemporaryDir>
#include <QtTest>
#include <algorithm>
#include <optional>

#include "gui/dialogs.h"
#include "gui/form1.h"
#include "platform/host.h"
#include "run/run.h"
#include "tests/gui/formfixture.h"

namespace {

QStringList lines(const QPlainTextEdit& memo) {
    return memo.toPlainText().split(QLatin1Char('\n'));
}

QString fromcp1251(const std::string& bytes) {
    QStringDecoder decoder("windows-1251");
    return decoder(QByteArray::fromStdString(bytes));
}

// The lines of a CR LF file as a memo shows them.
QStringList filelines(const QString& path) {
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) return {QStringLiteral("<cannot read %1>").arg(path)};
    QString text = fromcp1251(f.readAll().toStdString());
    if (text.endsWith(QLatin1String("\r\n"))) text.chop(2);
    return text.split(QLatin1String("\r\n"));
}

using Fixture = guitest::FormFixture;

// The log a run of `source` writes, as the core reports it to a recording host.
QStringList runlog(const QByteArray& source) {
    QTemporaryDir dir;
    QString path = dir.filePath(QStringLiteral("source.cpp"));
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly)) return {};
    f.write(source);
    f.close();
    platform::RecordingHost host;
    Run r;
    r.host = &host;
    r.outdir = QFile::encodeName(dir.path()).toStdString();
    opensource(r, QFile::encodeName(path).toStdString());
    translaterun(r);
    QStringList out;
    for (const std::string& line : host.log) out << fromcp1251(line);
    return out;
}

const QByteArray kGood = "# void main ( ) { int a ; scan a ; a = a * 2 + 1 ; print ( a ) ; }\r\n";
const QByteArray kSyntax = "# void main ( ) { int a ; a = b c ; }\r\n";
// Several lines from pass 2 alone (one of them with the letter \xE8).
const QByteArray kManyMessages = "# void main ( ) { a = b ; 5 ; }\r\n";
const QByteArray kFewMessages = "# foo\r\n";

// A text far longer than what a memo takes in one go: numbered lines with the letter \xE8,
// CR LF line ends with a few bare LF and CR among them.
QByteArray longtext(const char* tag, int count) {
    QByteArray out;
    for (int i = 0; i < count; ++i) {
        out += tag + QByteArray::number(i) + " \xE8";
        out += i % 997 == 1 ? "\n" : i % 991 == 2 ? "\r" : "\r\n";
    }
    return out;
}

QStringList longlines(const char* tag, int count) {
    QStringList out;
    for (int i = 0; i < count; ++i)
        out << QString::fromLatin1(tag) + QString::number(i) + QStringLiteral(" \u0438");
    return out;
}

}  // namespace

class Form1Test : public QObject {
    Q_OBJECT

  private slots:
    void startstate() {
        Fixture t;
        TForm1& f = t.form;
        QCOMPARE(f.windowTitle(), QStringLiteral("Form1"));
        QCOMPARE(f.pos(), QPoint(192, 112));
        QCOMPARE(f.size(), QSize(640, 480));
        QCOMPARE(f.font().family(), QStringLiteral("MS Sans Serif"));
        QCOMPARE(f.font().pointSize(), 8);
        QCOMPARE(f.Memo2.font().pointSize(), 8);
        QCOMPARE(f.palette().color(QPalette::Window), f.palette().color(QPalette::Button));

        const struct {
            QWidget* w;
            const char* name;
            QRect rect;
        } controls[] = {
            {&f.Button1, "Button1", {24, 22, 75, 25}},
            {&f.Edit1, "Edit1", {120, 24, 121, 21}},
            {&f.Memo1, "Memo1", {16, 56, 225, 369}},
            {&f.Button2, "Button2", {544, 408, 75, 25}},
            {&f.Button3, "Button3", {264, 192, 75, 25}},
            {&f.Memo2, "Memo2", {360, 56, 265, 345}},
        };
        for (const auto& c : controls) {
            QCOMPARE(c.w->objectName(), QString::fromLatin1(c.name));
            QCOMPARE(c.w->parentWidget(), &f);
            QCOMPARE(c.w->geometry(), c.rect);
        }
        QCOMPARE(f.Button1.text(), QStringLiteral("Open"));
        QCOMPARE(f.Button2.text(), QStringLiteral("E&xit"));
        QCOMPARE(f.Button2.shortcut(), QKeySequence(Qt::ALT | Qt::Key_X));
        QCOMPARE(f.Button3.text(), QStringLiteral("Work"));
        QVERIFY(f.Button1.isEnabled());
        QVERIFY(!f.Button3.isEnabled());
        QCOMPARE(f.Edit1.text(), QString());
        for (QPlainTextEdit* memo : {&f.Memo1, &f.Memo2}) {
            QCOMPARE(memo->document()->blockCount(), 1);
            QCOMPARE(memo->toPlainText(), QString());
            QCOMPARE(memo->lineWrapMode(), QPlainTextEdit::NoWrap);
            QCOMPARE(memo->horizontalScrollBarPolicy(), Qt::ScrollBarAlwaysOn);
            QCOMPARE(memo->verticalScrollBarPolicy(), Qt::ScrollBarAlwaysOn);
            QVERIFY(!memo->isReadOnly());
        }
        QCOMPARE(f.OpenDialog1.Filter, QStringLiteral("*.cpp|*.cpp"));
        QCOMPARE(f.OpenDialog1.namefilters(), QStringList{QStringLiteral("*.cpp")});
        // The passes are in their start state and the run reports to this window.
        QCOMPARE(f.run.pass1.ch, '\r');
        QVERIFY(f.run.record.translation.postfix.empty());
        QVERIFY(!f.run.srcfile.isopen());
        QCOMPARE(f.run.host, static_cast<platform::Host*>(&f));
    }

    // Tab walks the controls in their order; a disabled Work is passed over.
    void taborder() {
        Fixture t;
        TForm1& f = t.form;
        f.show();
        QVERIFY(QTest::qWaitForWindowActive(&f));
        auto walk = [&](int steps) {
            f.Button1.setFocus();
            QList<QWidget*> seen{QApplication::focusWidget()};
            for (int i = 0; i < steps; ++i) {
                QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
                seen << QApplication::focusWidget();
            }
            return seen;
        };
        QCOMPARE(walk(5), (QList<QWidget*>{&f.Button1, &f.Edit1, &f.Memo1, &f.Button2, &f.Memo2,
                                           &f.Button1}));
        f.Button3.setEnabled(true);
        QCOMPARE(walk(6), (QList<QWidget*>{&f.Button1, &f.Edit1, &f.Memo1, &f.Button2, &f.Button3,
                                           &f.Memo2, &f.Button1}));
    }

    void cancelleddialog() {
        Fixture t;
        t.dialogs.picks.push_back(std::nullopt);
        t.form.Button1.click();
        QCOMPARE(t.dialogs.filters, QStringList{QStringLiteral("*.cpp")});
        QVERIFY(t.form.Button3.isEnabled());
        QCOMPARE(t.form.Edit1.text(), QString());
        QCOMPARE(lines(t.form.Memo1), QStringList{QString()});
        QVERIFY(t.dialogs.errors.isEmpty());

        // Work with no source ever opened: the run ends with the file error, no "Finich!".
        t.form.Button3.click();
        QCOMPARE(t.dialogs.errors.size(), 1);
        QVERIFY2(t.dialogs.errors[0].contains(QLatin1String("not open")),
                 qPrintable(t.dialogs.errors[0]));
        QVERIFY(t.dialogs.boxes.isEmpty());
    }

    // A cancel after a pick keeps the name, the text and the open source.
    void cancelafterpick() {
        Fixture t;
        QString path = t.write(QStringLiteral("a.cpp"), "# foo\r\n");
        t.open(path);
        t.dialogs.picks.push_back(std::nullopt);
        t.form.Button1.click();
        QCOMPARE(t.form.Edit1.text(), path);
        QCOMPARE(lines(t.form.Memo1), QStringList{QStringLiteral("# foo")});
        QVERIFY(t.form.run.srcfile.isopen());
    }

    void pickedfile_data() {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QStringList>("shown");
        QTest::newRow("crlf") << QByteArray("# void main ( ) {\r\n  scan a ;\r\n}\r\n")
                              << QStringList{"# void main ( ) {", "  scan a ;", "}"};
        QTest::newRow("lf, no final end")
            << QByteArray("#\nint\n\nmain") << QStringList{"#", "int", "", "main"};
        QTest::newRow("windows-1251")
            << QByteArray("# \xE8\xE4\r\n") << QStringList{QStringLiteral("# \u0438\u0434")};
        QTest::newRow("empty") << QByteArray() << QStringList{QString()};
    }
    void pickedfile() {
        QFETCH(QByteArray, bytes);
        QFETCH(QStringList, shown);
        Fixture t;
        QString path = t.write(QStringLiteral("picked.cpp"), bytes);
        t.open(path);
        QCOMPARE(t.form.Edit1.text(), path);
        QVERIFY(QFileInfo(t.form.Edit1.text()).isAbsolute());
        QCOMPARE(lines(t.form.Memo1), shown);
        QVERIFY(t.form.Button3.isEnabled());
        QVERIFY(t.form.run.srcfile.isopen());
        QCOMPARE(QString::fromStdString(t.form.run.srcname), path);
        QVERIFY(t.dialogs.errors.isEmpty());
    }

    // A name that names no file: the error box names it, and Work stays disabled.
    void missingfile() {
        Fixture t;
        QString path = t.out("nosuch.cpp");
        t.open(path);
        QCOMPARE(t.dialogs.errors.size(), 1);
        QVERIFY2(t.dialogs.errors[0].contains(path), qPrintable(t.dialogs.errors[0]));
        QVERIFY2(t.dialogs.errors[0].contains(QLatin1String("No such file")),
                 qPrintable(t.dialogs.errors[0]));
        QVERIFY(!t.form.Button3.isEnabled());
        QCOMPARE(lines(t.form.Memo1), QStringList{QString()});
    }

    // The window as the run's host: log lines replace or append, texts are Windows-1251,
    // a shown file replaces the whole log.
    void hostside() {
        Fixture t;
        TForm1& f = t.form;
        f.logline(0, "Error1");
        f.logline(1, "second");
        f.logline(2, "third");
        QCOMPARE(lines(f.Memo2), (QStringList{"Error1", "second", "third"}));
        f.logline(0, "lex=308 \xE8 lx=125");
        f.logline(7, "far");
        QCOMPARE(lines(f.Memo2),
                 (QStringList{QStringLiteral("lex=308 \u0438 lx=125"), "second", "third", "far"}));

        QString file = t.write(QStringLiteral("shown.asm"), ".386\r\n.data\r\nend start\r\n");
        f.showfile(QFile::encodeName(file).toStdString());
        QCOMPARE(lines(f.Memo2), (QStringList{".386", ".data", "end start"}));
        f.messagebox("Finich!");
        QCOMPARE(t.dialogs.boxes, QStringList{"Finich!"});
    }

    // A long text shows its start at once and the rest as the event loop turns; in the end the
    // memo holds exactly the file, with nothing to undo.
    void longfile() {
        Fixture t;
        TForm1& f = t.form;
        const int n = 40000;
        QString file = t.write(QStringLiteral("long.asm"), longtext("asm ", n));
        f.showfile(QFile::encodeName(file).toStdString());
        QVERIFY(f.Memo2.document()->blockCount() > 1);
        QVERIFY(f.Memo2.document()->blockCount() < n);
        QTRY_COMPARE(f.Memo2.document()->blockCount(), n);
        QCOMPARE(lines(f.Memo2), longlines("asm ", n));
        QVERIFY(!f.Memo2.document()->isUndoAvailable());
        QVERIFY(f.Memo2.document()->isUndoRedoEnabled());
        QVERIFY(!f.Memo2.document()->isModified());

        t.open(t.write(QStringLiteral("long.cpp"), longtext("# ", n)));
        QTRY_COMPARE(lines(f.Memo1), longlines("# ", n));
    }

    // A text of more lines than a memo takes cheaply is shown by Memo2view in Memo2's place, with
    // no line of it in a text document; log lines go over it and after it, and a short text
    // brings Memo2 back.
    void verylongfile() {
        Fixture t;
        TForm1& f = t.form;
        f.show();
        QVERIFY(QTest::qWaitForWindowExposed(&f));
        const int n = 150000;
        QString file = t.write(QStringLiteral("long.asm"), longtext("asm ", n));
        f.showfile(QFile::encodeName(file).toStdString());
        QVERIFY(f.Memo2.isHidden());
        QVERIFY(!f.Memo2view.isHidden());
        QCOMPARE(f.Memo2view.geometry(), f.Memo2.geometry());
        QCOMPARE(f.Memo2.document()->blockCount(), 1);
        const QStringList want = longlines("asm ", n);
        QCOMPARE(f.Memo2view.lines().count(), std::size_t{n});
        for (int i : {0, 1, 2, 3, 997, 998, 1993, n / 2, n - 1})
            QCOMPARE(f.Memo2view.line(static_cast<std::size_t>(i)), want[i]);

        f.logline(0, "Error1 \xE8");
        f.logline(n + 5, "new last");
        QCOMPARE(f.Memo2view.line(0), QStringLiteral("Error1 \u0438"));
        QCOMPARE(f.Memo2view.line(1), want[1]);
        QCOMPARE(f.Memo2view.lines().count(), std::size_t{n + 1});
        QCOMPARE(f.Memo2view.line(n), QStringLiteral("new last"));

        // It scrolls by lines and draws what is in sight.
        f.Memo2view.setFocus();
        QTest::keyClick(&f.Memo2view, Qt::Key_End, Qt::ControlModifier);
        QCOMPARE(f.Memo2view.top(),
                 static_cast<std::size_t>(f.Memo2view.verticalScrollBar()->maximum()));
        QVERIFY(f.Memo2view.top() > std::size_t{n} - 100);
        QTest::keyClick(&f.Memo2view, Qt::Key_PageUp);
        QVERIFY(f.Memo2view.top() < std::size_t{n} - 10);
        QImage shot = f.Memo2view.viewport()->grab().toImage();
        const QRgb base = shot.pixel(shot.width() - 2, shot.height() - 2);
        bool drawn = false;
        for (int x = 0; x < shot.width() / 2 && !drawn; ++x)
            for (int y = 0; y < 30 && !drawn; ++y) drawn = shot.pixel(x, y) != base;
        QVERIFY(drawn);

        // Tab reaches it where Memo2 stood.
        f.Button3.setEnabled(true);
        f.Button3.setFocus();
        QTest::keyClick(&f.Button3, Qt::Key_Tab);
        QCOMPARE(QApplication::focusWidget(), static_cast<QWidget*>(&f.Memo2view));

        QString shortfile = t.write(QStringLiteral("short.asm"), ".386\r\nend start\r\n");
        f.showfile(QFile::encodeName(shortfile).toStdString());
        QVERIFY(!f.Memo2.isHidden());
        QVERIFY(f.Memo2view.isHidden());
        QCOMPARE(f.Memo2view.lines().count(), std::size_t{1});
        QCOMPARE(lines(f.Memo2), (QStringList{".386", "end start"}));
    }

    // A log that grows past what a memo takes cheaply goes on in Memo2view, every line kept.
    void verylonglog() {
        Fixture t;
        TForm1& f = t.form;
        const int n = 100010;
        for (int i = 0; i < n; ++i) f.logline(i, "Error1 " + std::to_string(i));
        QVERIFY(f.Memo2.isHidden());
        QCOMPARE(f.Memo2view.lines().count(), std::size_t{n});
        for (int i : {0, 99999, 100000, n - 1})
            QCOMPARE(f.Memo2view.line(static_cast<std::size_t>(i)),
                     QStringLiteral("Error1 %1").arg(i));
    }

    // Whatever comes while a long text is still going in: a log line is written into the whole
    // text, and a new text replaces it entirely.
    void longfileinterrupted() {
        Fixture t;
        TForm1& f = t.form;
        const int n = 40000;
        const std::string file =
            QFile::encodeName(t.write(QStringLiteral("long.asm"), longtext("asm ", n)))
                .toStdString();
        f.showfile(file);
        f.logline(0, "Error1");
        f.logline(n, "new last");
        QStringList expected = longlines("asm ", n);
        expected[0] = QStringLiteral("Error1");
        expected << QStringLiteral("new last");
        QCOMPARE(lines(f.Memo2), expected);

        f.showfile(file);
        QString shortfile = t.write(QStringLiteral("short.asm"), ".386\r\nend start\r\n");
        f.showfile(QFile::encodeName(shortfile).toStdString());
        QTest::qWait(200);
        QCOMPARE(lines(f.Memo2), (QStringList{".386", "end start"}));

        t.open(t.write(QStringLiteral("long.cpp"), longtext("# ", n)));
        t.open(t.write(QStringLiteral("short.cpp"), kGood));
        QTest::qWait(200);
        QCOMPARE(lines(f.Memo1), filelines(t.out("short.cpp")));
    }

    void correctsource() {
        Fixture t;
        t.open(t.write(QStringLiteral("good.cpp"), kGood));
        t.form.Button3.click();
        QCOMPARE(t.dialogs.errors, QStringList());
        QCOMPARE(t.dialogs.boxes, QStringList{"Finich!"});
        QCOMPARE(t.form.run.record.errflag(), 0);
        QVERIFY(QFile::exists(t.out("all.txt")));
        QVERIFY(QFile::exists(t.out("tablex.txt")));
        QVERIFY(QFile::exists(t.out("asm.asm")));
        QCOMPARE(lines(t.form.Memo2), filelines(t.out("asm.asm")));
        QVERIFY(lines(t.form.Memo2).size() > 10);
        QVERIFY(!t.form.run.srcfile.isopen());
        QVERIFY(t.form.Button3.isEnabled());
    }

    void syntaxerror() {
        Fixture t;
        t.open(t.write(QStringLiteral("bad.cpp"), kSyntax));
        t.form.Button3.click();
        QCOMPARE(t.dialogs.errors, QStringList());
        QCOMPARE(t.dialogs.boxes, (QStringList{"Sintaksis Error!", "Finich!"}));
        QStringList expected = runlog(kSyntax);
        QVERIFY(!expected.isEmpty());
        QCOMPARE(expected[0], QStringLiteral("Error1"));
        QCOMPARE(lines(t.form.Memo2), expected);
        QVERIFY(!QFile::exists(t.out("asm.asm")));
        QVERIFY(QFile::exists(t.out("all.txt")));
        QVERIFY(QFile::exists(t.out("tablex.txt")));
    }

    // The scanner's report of a bad character is a box of its own, in each pass; the run goes on.
    void badcharacter() {
        Fixture t;
        t.open(t.write(QStringLiteral("at.cpp"), "# void main ( ) {\r\n @ scan a ; }\r\n"));
        t.form.Button3.click();
        QCOMPARE(t.dialogs.errors, QStringList());
        QVERIFY2(t.dialogs.boxes.count(QStringLiteral("Nedopustimiy simvol v stroke 2")) == 2,
                 qPrintable(t.dialogs.boxes.join('|')));
        QCOMPARE(t.dialogs.boxes.last(), QStringLiteral("Finich!"));
    }

    // A second run with fewer messages: its messages come first, the lines below stay.
    void fewermessages() {
        Fixture t;
        t.open(t.write(QStringLiteral("many.cpp"), kManyMessages));
        t.form.Button3.click();
        QStringList first = lines(t.form.Memo2);
        QCOMPARE(first, runlog(kManyMessages));
        QVERIFY2(first.size() >= 3, qPrintable(first.join('|')));
        QVERIFY(first.join('|').contains(QStringLiteral(" \u0438 lx=")));

        t.open(t.write(QStringLiteral("few.cpp"), kFewMessages));
        t.form.Button3.click();
        QStringList second = runlog(kFewMessages);
        const int n = static_cast<int>(second.size());
        QCOMPARE(std::count_if(t.form.run.record.messages.begin(), t.form.run.record.messages.end(),
                               [](const Delivered& m) { return !m.box; }),
                 n);
        QVERIFY2(n >= 1 && n < first.size(), qPrintable(second.join('|')));
        QStringList expected = second + first.mid(n);
        QCOMPARE(lines(t.form.Memo2), expected);
        QVERIFY(t.dialogs.errors.isEmpty());
    }

    // Work twice without Open in between: the second run ends with the file error box.
    void tworunswithoutreopen() {
        Fixture t;
        QString path = t.write(QStringLiteral("twice.cpp"), kGood);
        t.open(path);
        t.form.Button3.click();
        QCOMPARE(t.dialogs.boxes, QStringList{"Finich!"});
        QCOMPARE(t.dialogs.errors, QStringList());
        t.form.Button3.click();
        QCOMPARE(t.dialogs.errors.size(), 1);
        QVERIFY2(t.dialogs.errors[0].contains(path), qPrintable(t.dialogs.errors[0]));
        QVERIFY2(t.dialogs.errors[0].contains(QLatin1String("not open")),
                 qPrintable(t.dialogs.errors[0]));
        QCOMPARE(t.dialogs.boxes, QStringList{"Finich!"});

        // Open again and the next run works.
        t.open(path);
        t.form.Button3.click();
        QCOMPARE(t.dialogs.boxes, (QStringList{"Finich!", "Finich!"}));
        QCOMPARE(t.dialogs.errors.size(), 1);
    }

    // A source deleted after it was opened: the run's second opening fails.
    void sourcegonebeforepass2() {
        Fixture t;
        QString path = t.write(QStringLiteral("gone.cpp"), kGood);
        t.open(path);
        QVERIFY(QFile::remove(path));
        t.form.Button3.click();
        QCOMPARE(t.dialogs.errors.size(), 1);
        QVERIFY2(t.dialogs.errors[0].contains(path), qPrintable(t.dialogs.errors[0]));
        QVERIFY(!t.dialogs.boxes.contains(QStringLiteral("Finich!")));
    }

    // A source changed on disk after Open: Work says so and changes nothing of the last run.
    void sourcechangedsinceopen() {
        Fixture t;
        QString path = t.write(QStringLiteral("changed.cpp"), kGood);
        t.open(path);
        t.form.Button3.click();
        QCOMPARE(t.dialogs.boxes, QStringList{"Finich!"});
        const QStringList shown = lines(t.form.Memo2);
        QStringList earlier;
        for (const char* name : {"all.txt", "tablex.txt", "asm.asm"})
            earlier << filelines(t.out(name));

        t.open(path);
        t.write(QStringLiteral("changed.cpp"), kManyMessages);
        t.form.Button3.click();
        QCOMPARE(t.dialogs.errors.size(), 1);
        QCOMPARE(
            t.dialogs.errors[0],
            QStringLiteral("Input/output error\n'%1' changed since it was opened; open it again")
                .arg(path));
        QCOMPARE(t.dialogs.boxes, QStringList{"Finich!"});
        QCOMPARE(lines(t.form.Memo2), shown);
        QStringList after;
        for (const char* name : {"all.txt", "tablex.txt", "asm.asm"})
            after << filelines(t.out(name));
        QCOMPARE(after, earlier);
    }

    void altxcloses() {
        Fixture t;
        TForm1& f = t.form;
        f.show();
        QVERIFY(QTest::qWaitForWindowActive(&f));
        QSignalSpy clicked(&f.Button2, &QPushButton::clicked);
        QTest::keyClick(&f, Qt::Key_X, Qt::AltModifier);
        QTRY_COMPARE(clicked.count(), 1);
        QTRY_VERIFY(!f.isVisible());
    }

    void exitbuttoncloses() {
        Fixture t;
        t.form.show();
        QVERIFY(QTest::qWaitForWindowExposed(&t.form));
        t.form.Button2.click();
        QVERIFY(!t.form.isVisible());
    }
};

QTEST_MAIN(Form1Test)
#include "test_gui_form1.moc"
