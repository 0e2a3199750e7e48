// The real dialogs, answered the way a user would: a helper timer finds the modal dialog,
// checks what it shows and picks, cancels or confirms; it gives up after a few seconds so that
// a failing test fails instead of hanging.
#include <QAbstractButton>
#include <QApplication>
#include <QFileDialog>
#include <QLineEdit>
#include <QMessageBox>
#include <QTemporaryDir>
#include <QTimer>
#include <QtTest>
#include <functional>

#include "gui/dialogs.h"

namespace {

// Calls `answer` with the first modal widget that appears; rejects it after `answer` declined.
class Answerer {
  public:
    explicit Answerer(std::function<void(QWidget*)> answer) : answer_(std::move(answer)) {
        timer_.setInterval(20);
        QObject::connect(&timer_, &QTimer::timeout, [this] { tick(); });
        timer_.start();
    }
    bool answered() const { return answered_; }

  private:
    void tick() {
        QWidget* modal = QApplication::activeModalWidget();
        if (modal) {
            timer_.stop();
            answered_ = true;
            answer_(modal);
            // Still open: the answer did not close it; give up rather than hang.
            if (QApplication::activeModalWidget() == modal)
                if (auto* d = qobject_cast<QDialog*>(modal)) d->reject();
        } else if (++ticks_ > 250) {
            timer_.stop();
        }
    }

    std::function<void(QWidget*)> answer_;
    QTimer timer_;
    int ticks_ = 0;
    bool answered_ = false;
};

// Types the file's full name into the dialog's name box, as a user would, and presses Open.
// (selectFile leaves the box alone while it has the focus.)
void choose(QFileDialog* box, const QString& path) {
    auto* name = box->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
    QVERIFY(name);
    name->setText(path);
    static_cast<QDialog*>(box)->accept();  // what the Open button does
}

}  // namespace

class DialogsTest : public QObject {
    Q_OBJECT

  private slots:
    void namefilters_data() {
        QTest::addColumn<QString>("filter");
        QTest::addColumn<QStringList>("shown");
        QTest::newRow("same text and mask") << "*.cpp|*.cpp" << QStringList{"*.cpp"};
        QTest::newRow("two entries")
            << "Sources|*.cpp|All|*" << QStringList{"Sources (*.cpp)", "All (*)"};
        QTest::newRow("empty") << "" << QStringList{};
    }
    void namefilters() {
        QFETCH(QString, filter);
        QFETCH(QStringList, shown);
        TOpenDialog d;
        d.Filter = filter;
        QCOMPARE(d.namefilters(), shown);
    }

    void openpick() {
        QTemporaryDir dir;
        QString path = dir.filePath("pick.cpp");
        QFile f(path);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.close();
        TOpenDialog d;
        d.Filter = "*.cpp|*.cpp";
        QStringList filters;
        Answerer a([&](QWidget* w) {
            auto* box = qobject_cast<QFileDialog*>(w);
            if (!box) return;
            filters = box->nameFilters();
            choose(box, path);
        });
        QtDialogs dialogs;
        QVERIFY(dialogs.execute(nullptr, d));
        QVERIFY(a.answered());
        QCOMPARE(filters, QStringList{"*.cpp"});
        QCOMPARE(d.FileName, path);
    }

    // A typed name that names no file is still returned: opening it reports the error.
    void opentypedmissing() {
        QTemporaryDir dir;
        QString path = dir.filePath("typed.cpp");
        TOpenDialog d;
        d.Filter = "*.cpp|*.cpp";
        Answerer a([&](QWidget* w) {
            auto* box = qobject_cast<QFileDialog*>(w);
            if (!box) return;
            choose(box, path);
        });
        QtDialogs dialogs;
        QVERIFY(dialogs.execute(nullptr, d));
        QCOMPARE(d.FileName, path);
    }

    void opencancel() {
        TOpenDialog d;
        d.Filter = "*.cpp|*.cpp";
        d.FileName = "/earlier.cpp";
        Answerer a([](QWidget* w) {
            if (auto* box = qobject_cast<QFileDialog*>(w)) box->reject();
        });
        QtDialogs dialogs;
        QVERIFY(!dialogs.execute(nullptr, d));
        QVERIFY(a.answered());
        QCOMPARE(d.FileName, QStringLiteral("/earlier.cpp"));
    }

    void boxes_data() {
        QTest::addColumn<bool>("error");
        QTest::addColumn<int>("icon");
        QTest::newRow("notice") << false << int(QMessageBox::NoIcon);
        QTest::newRow("error") << true << int(QMessageBox::Critical);
    }
    void boxes() {
        QFETCH(bool, error);
        QFETCH(int, icon);
        QString text, title;
        int shownicon = -1;
        Answerer a([&](QWidget* w) {
            auto* box = qobject_cast<QMessageBox*>(w);
            if (!box) return;
            text = box->text();
            title = box->windowTitle();
            shownicon = box->icon();
            box->button(QMessageBox::Ok)->click();
        });
        QtDialogs dialogs;
        if (error)
            dialogs.errorbox(nullptr, "Input/output error");
        else
            dialogs.messagebox(nullptr, "Finich!");
        QVERIFY(a.answered());
        QCOMPARE(text, error ? QStringLiteral("Input/output error") : QStringLiteral("Finich!"));
        QCOMPARE(title, QCoreApplication::applicationName());
        QCOMPARE(shownicon, icon);
    }
};

QTEST_MAIN(DialogsTest)
#include "test_gui_dialogs.moc"
