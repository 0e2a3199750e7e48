// ctrans-gui [-C DIR]: the translator's window. The report files and asm.asm go to DIR, the
// working directory unless given.
#include <QApplication>
#include <QCommandLineParser>
#include <QFile>
#include <QFileInfo>
#include <cstdio>

#include "shell/dialogs.h"
#include "shell/form1.h"
#include "shell/version.h"
#ifdef CTRANS_STAGES
#include "shell/stages.h"
#endif

namespace {

// Usage and start-up errors: one line on standard error, exit status 2 (as ctrans does).
int fail(const QString& sentence) {
    std::fprintf(stderr, "ctrans-gui: %s\n", sentence.toLocal8Bit().constData());
    return 2;
}

}  // namespace

int main(int argc, char** argv) {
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
    if (!parser.parse(QApplication::arguments())) return fail(parser.errorText());
    if (parser.isSet(QStringLiteral("help")) || parser.isSet(QStringLiteral("help-all")))
        parser.showHelp(0);
    if (parser.isSet(QStringLiteral("version"))) parser.showVersion();
    if (!parser.positionalArguments().isEmpty())
        return fail(
            QStringLiteral("unexpected argument '%1'").arg(parser.positionalArguments()[0]));

    const QString dir = parser.value(directory);
    if (!QFileInfo(dir).isDir())
        return fail(
            QStringLiteral("output directory '%1' does not exist or is not a directory").arg(dir));

    QtDialogs dialogs;
    TForm1 Form1(dialogs);
    Form1.run.outdir = QFile::encodeName(dir).toStdString();
#ifdef CTRANS_STAGES
    TStages Stages(Form1);  // opens with F2 or "Stages..." in a memo's menu
#endif
    Form1.show();
    return app.exec();
}
