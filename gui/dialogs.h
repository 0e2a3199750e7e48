// What the window asks of its user: a file to open, a notice to confirm, an error to read.
// The window talks only to this interface; QtDialogs shows real modal dialogs, and tests put
// their own answers in its place.
#pragma once

#include <QString>
#include <QStringList>

class QWidget;

// The open dialog's settings and its result, as the form keeps them between clicks.
struct TOpenDialog {
    // Entries "display text|mask|display text|mask...", one pair per entry.
    QString Filter;
    // The file chosen last (a full path), empty before the first pick.
    QString FileName;
    // Qt name filters of Filter: "text (mask)", or the mask alone where both are the same.
    QStringList namefilters() const;
};

class Dialogs {
  public:
    virtual ~Dialogs() = default;
    // Shows the open dialog; on a pick sets dialog.FileName and returns true, false on cancel.
    virtual bool execute(QWidget* parent, TOpenDialog& dialog) = 0;
    // A modal notice with one OK button.
    virtual void messagebox(QWidget* parent, const QString& text) = 0;
    // A modal error notice (a failure of the file layer).
    virtual void errorbox(QWidget* parent, const QString& text) = 0;
};

class QtDialogs : public Dialogs {
  public:
    bool execute(QWidget* parent, TOpenDialog& dialog) override;
    void messagebox(QWidget* parent, const QString& text) override;
    void errorbox(QWidget* parent, const QString& text) override;
};
