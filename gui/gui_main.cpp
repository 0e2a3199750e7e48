// ctrans-gui [-C DIR]: the translator's window. The report files and asm.asm go to DIR, the
// working directory unless given.
#include <unistd.h>

#include <QApplication>
#include <QCommandLineParser>
#include <QFile>
#include <QFileInfo>
#include <cstdio>
#include <memory>

#include "gui/dialogs.h"
#include "gui/form1.h"
#include "platform/version.h"
#ifdef CTRANS_STAGES
#include "gui/stages.h"
#endif

namespace {

// Usage and start-up errors: one line on standard error, exit status 2 (as ctrans does).
int complain(const QString& sentence) {
    std::fprintf(stderr, "ctrans-gui: %s\n", sentence.toLocal8Bit().constData());
    return 2;
}

#ifdef CTRANS_STAGES
// The web view of Stages starts only when Stages is first opened, so that Form1 never depends
// on it. As root its sandbox cannot start: it is turned off, and the user told so once.
class LazyStages {
  public:
    explicit LazyStages(TForm1& form) : form_(form) {
        TStages::prepare(form_);
        QObject::connect(&form_, &TForm1::stagesrequested, [this] { open(); });
    }

  private:
    void open() {
        if (stages_) return;  // it opens itself from now on
        if (::geteuid() == 0 && qEnvironmentVariableIsEmpty("QTWEBENGINE_DISABLE_SANDBOX")) {
            std::fprintf(stderr,
                         "ctrans-gui: running as root: the Stages window's web view runs "
                         "without its sandbox\n");
            qputenv("QTWEBENGINE_DISABLE_SANDBOX", "1");
        }
        stages_ = std::make_unique<TStages>(form_);
        stages_->open();
    }

    TForm1& form_;
    std::unique_ptr<TStages> stages_;
};
#endif

int startwindow(int argc, char** argv) {
#ifdef CTRANS_STAGES
    registerstagescheme();
#endif
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("ctrans-gui"));
    QApplication::setApplicationVersion(QString::fromLatin1(kVersion));

    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral(
        "The translator's window: open a source, run the translation with Work, read the\n"
        "messages and the assembly text. The report files and asm.asm are written to DIR."));
    parser.addHelpOption();
    parser.addVersionOption();
    QCommandLineOption directory(
        {QStringLiteral("C"), QStringLiteral("directory")},
        QStringLiteral("Directory the report files and asm.asm go to (must exist; default: the "
                       "working directory)."),
        QStringLiteral("DIR"), QStringLiteral("."));
    parser.addOption(directory);
    if (!parser.parse(QApplication::arguments())) return complain(parser.errorText());
    if (parser.isSet(QStringLiteral("help")) || parser.isSet(QStringLiteral("help-all")))
        parser.showHelp(0);
    if (parser.isSet(QStringLiteral("version"))) parser.showVersion();
    if (!parser.positionalArguments().isEmpty())
        return complain(
            QStringLiteral("unexpected argument '%1'").arg(parser.positionalArguments()[0]));

    const QString dir = parser.value(directory);
    if (!QFileInfo(dir).isDir())
        return complain(
            QStringLiteral("output directory '%1' does not exist or is not a directory").arg(dir));

    QtDialogs dialogs;
    TForm1 Form1(dialogs);
    Form1.run.outdir = QFile::encodeName(dir).toStdString();
#ifdef CTRANS_STAGES
    LazyStages Stages(Form1);  // opens with F2 or "Stages..." in a memo's menu
#endif
    Form1.show();
    return app.exec();
}

}  // namespace

// Whatever reaches here ends the program as a failure of its own, never as an abort. (The
// form's slots catch their own: nothing leaves a Qt slot by exception.)
int main(int argc, char** argv) {
    try {
        return startwindow(argc, argv);
    } catch (const std::bad_alloc&) {
        return complain(QStringLiteral("out of memory"));
    } catch (const std::exception& e) {
        return complain(QStringLiteral("internal error: ") + QString::fromLocal8Bit(e.what()));
    } catch (...) {
        return complain(QStringLiteral("internal error"));
    }
}
