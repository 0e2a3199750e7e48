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

int main(int argc, char** argv) {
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
    parser.process(app);

    const QString dir = parser.value(directory);
    if (!QFileInfo(dir).isDir()) {
        std::fprintf(stderr,
                     "ctrans-gui: output directory '%s' does not exist or is not a directory\n",
                     QFile::encodeName(dir).constData());
        return 2;
    }

    QtDialogs dialogs;
    TForm1 Form1(dialogs);
    Form1.state.outdir = QFile::encodeName(dir).toStdString();
    Form1.show();
    return app.exec();
}
