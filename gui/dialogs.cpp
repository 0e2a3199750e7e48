// The real dialogs: Qt's own file dialog (the same on every desktop, and one that tests can
// answer) and message boxes titled with the application's name.
#include "gui/dialogs.h"

#include <QCoreApplication>
#include <QFileDialog>
#include <QMessageBox>

QStringList TOpenDialog::namefilters() const {
    QStringList parts = Filter.split(QLatin1Char('|'));
    QStringList out;
    for (qsizetype i = 0; i + 1 < parts.size(); i += 2) {
        const QString& text = parts[i];
        const QString& mask = parts[i + 1];
        out << (text == mask ? mask : text + QLatin1String(" (") + mask + QLatin1Char(')'));
    }
    return out;
}

bool QtDialogs::execute(QWidget* parent, TOpenDialog& dialog) {
    QFileDialog box(parent);
    box.setOption(QFileDialog::DontUseNativeDialog);
    box.setAcceptMode(QFileDialog::AcceptOpen);
    // A typed name that names no file is accepted here: opening it then reports the error.
    box.setFileMode(QFileDialog::AnyFile);
    box.setNameFilters(dialog.namefilters());
    if (!dialog.FileName.isEmpty()) box.selectFile(dialog.FileName);
    if (box.exec() != QDialog::Accepted || box.selectedFiles().isEmpty()) return false;
    dialog.FileName = box.selectedFiles().constFirst();
    return true;
}

void QtDialogs::messagebox(QWidget* parent, const QString& text) {
    QMessageBox box(QMessageBox::NoIcon, QCoreApplication::applicationName(), text, QMessageBox::Ok,
                    parent);
    box.exec();
}

void QtDialogs::errorbox(QWidget* parent, const QString& text) {
    QMessageBox box(QMessageBox::Critical, QCoreApplication::applicationName(), text,
                    QMessageBox::Ok, parent);
    box.exec();
}
