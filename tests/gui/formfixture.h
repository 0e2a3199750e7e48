// What the window tests share: a stand-in that answers the dialogs, and a form of its own whose
// runs write into a scratch directory.
#pragma once

#include <QFile>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <deque>
#include <optional>

#include "gui/dialogs.h"
#include "gui/form1.h"

namespace guitest {

// Answers the open dialog from a queue (nullopt: cancel) and records every box.
class FakeDialogs : public Dialogs {
  public:
    bool execute(QWidget*, TOpenDialog& dialog) override {
        filters = dialog.namefilters();
        if (picks.empty() || !picks.front()) {
            if (!picks.empty()) picks.pop_front();
            return false;
        }
        dialog.FileName = *picks.front();
        picks.pop_front();
        return true;
    }
    void messagebox(QWidget*, const QString& text) override { boxes << text; }
    void errorbox(QWidget*, const QString& text) override { errors << text; }

    std::deque<std::optional<QString>> picks;
    QStringList filters;
    QStringList boxes;
    QStringList errors;
};

// A form over a fresh output directory, with its dialogs answered by a FakeDialogs.
struct FormFixture {
    FormFixture() { form.run.outdir = QFile::encodeName(dir.path()).toStdString(); }

    QString write(const QString& name, const QByteArray& bytes) {
        QString path = dir.filePath(name);
        QFile f(path);
        if (!f.open(QIODevice::WriteOnly) || f.write(bytes) != bytes.size()) qFatal("cannot write");
        return path;
    }
    // Open with `path` picked in the dialog.
    void open(const QString& path) {
        dialogs.picks.push_back(path);
        form.Button1.click();
    }
    QString out(const char* name) const { return dir.filePath(QString::fromLatin1(name)); }

    QTemporaryDir dir;
    FakeDialogs dialogs;
    TForm1 form{dialogs};
};

}  // namespace guitest
