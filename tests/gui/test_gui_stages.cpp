// The stage window with Form1, headless with WebEngine: how it opens (F2, the memos' menus),
// the notice before a run, the page of the last run (read back from the page itself), the line
// selection both ways, a run that a file error ended, and closing either window.
#include <QApplication>
#include <QContextMenuEvent>
#include <QFile>
#include <QMenu>
#include <QPainter>
#include <QTextBlock>
#include <QTimer>
#include <QtTest>
#include <memory>
#include <optional>

#include "gui/form1.h"
#include "gui/stages.h"
#include "gui/stageweb.h"
#include "tests/gui/formfixture.h"
#include "views/catalog.h"

namespace {

constexpr int kWait = 15000;  // WebEngine's first start takes about a second

QString example() {
    return QStringLiteral(CTRANS_SOURCE_DIR "/examples/worked_example.cpp");
}

// A source with errors, its lines ending in LF, CR and CR LF.
const QByteArray kMixedEnds = "# void main ( )\n{ int a ;\r a = b c ;\r\n}\r\n";

// The form with its Stages window.
struct Fixture : guitest::FormFixture {
    // Open with `path`, then Run.
    void run(const QString& path) {
        open(path);
        form.Button3.click();
    }
    // A run of `path`, then the Stages window: whether its page shows within kWait.
    [[nodiscard]] bool openpage(const QString& path) {
        run(path);
        stages.open();
        return QTest::qWaitFor([this] { return pageshown(); }, kWait);
    }
    void showform() {
        form.show();
        QVERIFY(QTest::qWaitForWindowActive(&form));
    }
    // The value of a script in the page (invalid if it gives none in time).
    QVariant js(const QString& script) {
        auto result = std::make_shared<std::optional<QVariant>>();
        stages.view.page()->runJavaScript(script, [result](const QVariant& v) { *result = v; });
        (void)QTest::qWaitFor([&] { return result->has_value(); }, kWait);
        return result->value_or(QVariant());
    }
    // The page's own data for one key path, e.g. "outcome.translated".
    QVariant data(const QString& path) {
        return js(
            QStringLiteral("JSON.parse(document.getElementById('ctrans-data').textContent).") +
            path);
    }
    bool pageshown() {
        return stages.showingpage() && stages.pageready() &&
               js(QStringLiteral("document.body.dataset.ready")).toString() == "1";
    }
    QString selected() {
        return js(QStringLiteral("document.body.dataset.selectedLine")).toString();
    }

    TStages stages{form};
};

// Answers the next popup menu: gives its action texts and triggers the one named `pick`.
void answermenu(QStringList& texts, const QString& pick) {
    QTimer::singleShot(50, [&texts, pick] {
        auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
        if (!menu) return;
        QAction* chosen = nullptr;
        for (QAction* a : menu->actions()) {
            texts << a->text();
            if (a->text() == pick) chosen = a;
        }
        menu->close();
        if (chosen) chosen->trigger();
    });
}

}  // namespace

class StagesTest : public QObject {
    Q_OBJECT

  private slots:
    // Before any run F2 opens the window with a notice; closing it leaves Form1 open.
    void f2beforefirstrun() {
        Fixture t;
        t.showform();
        QVERIFY(!t.stages.isVisible());
        QTest::keyClick(&t.form.Memo1, Qt::Key_F2);
        QTRY_VERIFY(t.stages.isVisible());
        QCOMPARE(t.stages.windowTitle(), QStringLiteral("Stages"));
        QVERIFY(!t.stages.showingpage());
        QVERIFY2(t.stages.notice.text().contains(QLatin1String("No run yet")),
                 qPrintable(t.stages.notice.text()));
        t.stages.close();
        QVERIFY(!t.stages.isVisible());
        QVERIFY(t.form.isVisible());
    }

    // Each memo's menu keeps its standard items and adds "Stages...", which opens the window.
    void contextmenus() {
        for (int which = 0; which < 2; ++which) {
            Fixture t;
            t.showform();
            QPlainTextEdit& memo = which == 0 ? t.form.Memo1 : t.form.Memo2;
            QStringList texts;
            answermenu(texts, QStringLiteral("Stages..."));
            const QPoint at(10, 10);
            QContextMenuEvent event(QContextMenuEvent::Mouse, at, memo.viewport()->mapToGlobal(at));
            QApplication::sendEvent(memo.viewport(), &event);
            QTRY_VERIFY(t.stages.isVisible());
            QVERIFY2(texts.join('|').contains(QLatin1String("Select All")),
                     qPrintable(texts.join('|')));
            QVERIFY(texts.join('|').contains(QLatin1String("Paste")));
            QCOMPARE(texts.last(), QStringLiteral("Stages..."));
        }
    }

    // Opened after a run it shows that run; a later run with another source replaces it.
    void showslastrun() {
        Fixture t;
        t.showform();
        t.run(example());
        QCOMPARE(t.dialogs.boxes.last(), QStringLiteral("Finich!"));
        QTest::keyClick(&t.form.Memo1, Qt::Key_F2);
        QTRY_VERIFY_WITH_TIMEOUT(t.pageshown(), kWait);
        QCOMPARE(t.data("source.name").toString(), QStringLiteral("worked_example.cpp"));
        QCOMPARE(t.data("outcome.translated").toBool(), true);
        QCOMPARE(t.data("postfix.total").toInt(), static_cast<int>(t.form.run.record.translation.postfix.size()));
        QVERIFY(static_cast<int>(t.form.run.record.translation.postfix.size()) > 10);
        QCOMPARE(t.js("document.querySelectorAll('.vlist[data-list=postfix] .rows > "
                      ".row[data-index]').length")
                     .toInt(),
                 static_cast<int>(t.form.run.record.translation.postfix.size()));

        t.run(t.write(QStringLiteral("mixed.cpp"), kMixedEnds));
        QTRY_VERIFY_WITH_TIMEOUT(t.pageshown() && t.data("source.name").toString() == "mixed.cpp",
                                 kWait);
        QCOMPARE(t.data("outcome.translated").toBool(), false);
        QCOMPARE(t.js("document.getElementById('verdict').dataset.translated").toString(),
                 QStringLiteral("false"));
        // A run with errors opens at its first one, in the page and in Memo1.
        QTRY_COMPARE_WITH_TIMEOUT(t.selected(), QStringLiteral("3"), kWait);
        QTRY_COMPARE_WITH_TIMEOUT(t.form.Memo1.textCursor().blockNumber(), 2, kWait);
        QCOMPARE(t.data("postfix.total").toInt(), static_cast<int>(t.form.run.record.translation.postfix.size()));
        // Memo1's lines are the page's source lines, whatever the line ends.
        QCOMPARE(t.data("source.lines").toStringList(),
                 t.form.Memo1.toPlainText().split(QLatin1Char('\n')));
        QCOMPARE(t.data("source.lines.length").toInt(), 4);
    }

    // The note of a line shows under its list as the pointer rests on the line, as in a browser.
    void linenotes() {
        Fixture t;
        t.form.show();  // under Xvfb too, where no window becomes active
        QVERIFY(t.openpage(example()));
        const QString note = QStringLiteral(
            "(() => { const r = document.querySelector('.vlist[data-list=asm] .rows > "
            ".row[data-index=\"24\"]'); r.dispatchEvent(new MouseEvent('mouseover', {bubbles: "
            "true})); return document.querySelector('.line-note[data-notes=asm]').textContent; })()");
        QCOMPARE(t.js(note).toString(),
                 QStringLiteral("Loads AL with the temporary T1, which holds x + y * 2, on the way "
                                "to storing it into s."));
    }

    // A run too large for the whole page: the page comes, cut, and says what it left out.
    void largerun() {
        Fixture t;
        t.showform();
        QByteArray big = "# void main ( ) {\n";
        for (int i = 0; i < 25000; ++i) big += "a = b + c * ( d - e ) ;\n";
        big += "}\n";
        t.run(t.write(QStringLiteral("big.cpp"), big));
        QTest::keyClick(&t.form.Memo1, Qt::Key_F2);
        QTRY_VERIFY_WITH_TIMEOUT(t.pageshown(), 4 * kWait);
        QCOMPARE(t.data("trace.cut").toBool(), true);
        QVERIFY(t.data("trace.total").toLongLong() > t.data("trace.actions.length").toLongLong());
        QVERIFY(!t.data("limits.note").toString().isEmpty());
        QVERIFY(t.js("document.querySelectorAll('.cut-note').length").toInt() > 0);
        t.form.close();  // while the large page is up
        QTRY_VERIFY(!t.stages.isVisible());
    }

    // Memo1's cursor selects its line in the page; a line picked in the page moves the cursor.
    void linesfolloweachother() {
        Fixture t;
        t.showform();
        QVERIFY(t.openpage(example()));

        QTextCursor five(t.form.Memo1.document()->findBlockByNumber(4));
        t.form.Memo1.setTextCursor(five);
        QTRY_COMPARE_WITH_TIMEOUT(t.selected(), QStringLiteral("5"), kWait);
        QCOMPARE(t.js("document.querySelector('.vlist[data-list=source] .row.hl').dataset.line")
                     .toString(),
                 QStringLiteral("5"));

        t.js("document.querySelector('.vlist[data-list=source] .row[data-index=\"7\"]').click()");
        QTRY_COMPARE_WITH_TIMEOUT(t.form.Memo1.textCursor().blockNumber(), 7, kWait);
        QCOMPARE(t.selected(), QStringLiteral("8"));
        // A postfix entry names its source line too.
        const int line = t.data("postfix.entries[20][2]").toInt();
        QVERIFY(line > 0);
        t.js("document.querySelector('.vlist[data-list=postfix] .row[data-index=\"20\"]').click()");
        QTRY_COMPARE_WITH_TIMEOUT(t.form.Memo1.textCursor().blockNumber(), line - 1, kWait);
    }

    // In a Russian environment the window's own notice and its page speak Russian.
    void russian() {
        const QByteArray before = qgetenv("LC_ALL");
        const auto restore = qScopeGuard([&] {
            if (before.isNull()) qunsetenv("LC_ALL"); else qputenv("LC_ALL", before);
        });
        qputenv("LC_ALL", "ru_RU.UTF-8");
        const Catalog ru("ru");
        Fixture t;
        t.showform();
        t.stages.open();
        QCOMPARE(t.stages.notice.text().toStdString(), ru.say("stages.norun", {}));
        QCOMPARE(t.stages.windowTitle().toStdString(), ru.say("stages.title", {}));
        const QList<QAction*> actions = t.form.actions();
        QVERIFY(std::any_of(actions.begin(), actions.end(), [&](QAction* a) {
            return a->text().toStdString() == ru.say("stages.menu", {});
        }));
        t.stages.close();
        QVERIFY(t.openpage(example()));
        QCOMPARE(t.js(QStringLiteral("document.documentElement.lang")).toString(), QStringLiteral("ru"));
        QCOMPARE(t.js(QStringLiteral("document.querySelector('#outcome h2').textContent")).toString().toStdString(),
                 ru.say("section.outcome", {}));
    }

    // A source deleted since Open: the run ends with the file error and no stale page shows.
    void failedrun() {
        Fixture t;
        t.showform();
        QFile::copy(example(), t.dir.filePath(QStringLiteral("gone.cpp")));
        const QString path = t.dir.filePath(QStringLiteral("gone.cpp"));
        QVERIFY(t.openpage(path));

        t.open(path);
        QVERIFY(QFile::remove(path));
        t.form.Button3.click();
        QCOMPARE(t.dialogs.errors.size(), 1);
        QVERIFY(!t.stages.showingpage());
        QVERIFY2(t.stages.notice.text().contains(QLatin1String("did not complete")),
                 qPrintable(t.stages.notice.text()));
        QVERIFY2(t.stages.notice.text().contains(path), qPrintable(t.stages.notice.text()));
        QVERIFY2(t.stages.notice.text().contains(QLatin1String("Open the source again")),
                 qPrintable(t.stages.notice.text()));

        // The next good run shows its page again.
        t.run(example());
        QTRY_VERIFY_WITH_TIMEOUT(t.pageshown(), kWait);
        QCOMPARE(t.data("outcome.completed").toBool(), true);
    }

    // The window opens on Form1's screen, inside its free area; Esc and Ctrl+W close it.
    void placedandclosedbykeys() {
        Fixture t;
        t.showform();
        for (const QKeySequence& keys :
             {QKeySequence(Qt::Key_Escape), QKeySequence(QKeySequence::Close)}) {
            t.stages.open();
            QTRY_VERIFY(t.stages.isVisible());
            const QRect room = t.form.screen()->availableGeometry();
            QVERIFY2(room.contains(t.stages.frameGeometry()),
                     qPrintable(QStringLiteral("%1,%2 %3x%4 in %5,%6 %7x%8")
                                    .arg(t.stages.x())
                                    .arg(t.stages.y())
                                    .arg(t.stages.width())
                                    .arg(t.stages.height())
                                    .arg(room.x())
                                    .arg(room.y())
                                    .arg(room.width())
                                    .arg(room.height())));
            // Where the two cannot stand side by side, Form1's left part stays in sight.
            const QRect s = t.stages.frameGeometry(), f = t.form.frameGeometry();
            if (s.intersects(f))
                QVERIFY2(s.left() > f.left(), qPrintable(QStringLiteral("%1 over %2 %3 in %4")
                                                             .arg(s.left())
                                                             .arg(f.left())
                                                             .arg(f.width())
                                                             .arg(room.width())));
            QVERIFY(QTest::qWaitForWindowActive(&t.stages));
            QTest::keySequence(&t.stages, keys);
            QTRY_VERIFY(!t.stages.isVisible());
            QVERIFY(t.form.isVisible());
        }
    }

    // Closing Form1 closes Stages.
    void formclosesstages() {
        Fixture t;
        t.showform();
        t.stages.open();
        QTRY_VERIFY(t.stages.isVisible());
        t.form.Button2.click();
        QTRY_VERIFY(!t.form.isVisible());
        QVERIFY(!t.stages.isVisible());
    }

    // Closing the window (or dropping it) while its page loads is harmless; it opens again.
    void closewhileloading() {
        {
            Fixture t;
            t.showform();
            t.run(example());
            t.stages.open();
            t.stages.close();
            QTest::qWait(300);
            t.stages.open();
            QTRY_VERIFY_WITH_TIMEOUT(t.pageshown(), kWait);
            t.run(example());
            t.stages.close();
        }
        Fixture t;
        t.showform();
        QVERIFY(t.openpage(example()));
    }

    // With CTRANS_SCREENSHOT=FILE (under xvfb-run): both windows after a run of the worked
    // example, line 5 selected, drawn where they stand on a 1600x900 screen.
    void screenshot() {
        const QString file = qEnvironmentVariable("CTRANS_SCREENSHOT");
        if (file.isEmpty()) QSKIP("CTRANS_SCREENSHOT not set");
        Fixture t;
        t.form.show();  // no window manager under Xvfb: the windows are shown, never active
        QVERIFY(t.openpage(example()));
        t.form.Memo1.setFocus();
        t.form.Memo1.setTextCursor(QTextCursor(t.form.Memo1.document()->findBlockByNumber(4)));
        QTRY_COMPARE_WITH_TIMEOUT(t.selected(), QStringLiteral("5"), kWait);
        t.js("document.getElementById('source').scrollIntoView()");
        QImage screen(1600, 900, QImage::Format_RGB32);
        screen.fill(QColor(0x5a, 0x6e, 0x80));
        // The web view draws a moment after it reports the page loaded.
        QTest::qWait(500);
        QPainter painter(&screen);
        for (QWidget* w : {static_cast<QWidget*>(&t.form), static_cast<QWidget*>(&t.stages)})
            painter.drawPixmap(w->geometry().topLeft(), w->grab());
        painter.end();
        QVERIFY(screen.save(file));
    }
};

int main(int argc, char** argv) {
    registerstagescheme();  // before the application, as the program does
    QApplication app(argc, argv);
    StagesTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "test_gui_stages.moc"
