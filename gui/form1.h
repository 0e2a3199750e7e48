// The translator's window: pick a source (Open), see its name and text, run the translation
// (Work), read the messages and the assembly text, leave (Exit). Owns the translator state and
// is the run's host: Memo2 is the message log, notices are modal boxes.
#pragma once

#include <QAction>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QString>
#include <QTimer>
#include <QWidget>
#include <filesystem>
#include <string>

#include "gui/dialogs.h"
#include "gui/lineview.h"
#include "platform/host.h"
#include "run/run.h"

// Gives a memo a text a slice at a time from the event loop, so that the window keeps answering
// while a large file goes in; a short text goes in at once. Undo stays off until it is all in.
class MemoFiller {
  public:
    explicit MemoFiller(QPlainTextEdit& memo);
    // Replaces the memo's whole text with `text`.
    void start(QString text);
    // Puts the rest in now; whatever else writes to the memo calls this first.
    void finish();
    bool busy() const { return timer_.isActive(); }

  private:
    void step();
    qsizetype cut() const;
    void put(qsizetype upto);
    void done();

    QPlainTextEdit& memo_;
    QString text_;
    qsizetype next_ = 0;  // the first character not yet in the memo
    QTimer timer_;
};

class TForm1 : public QWidget, public platform::Host {
    Q_OBJECT

  public:
    explicit TForm1(Dialogs& dialogs, QWidget* parent = nullptr);

    // The controls, in tab order (children of the form, destroyed before it).
    QPushButton Button1;
    QLineEdit Edit1;
    QPlainTextEdit Memo1;
    QPushButton Button2;
    QPushButton Button3;
    QPlainTextEdit Memo2;
    // Memo2's text when it has more lines than a memo takes at little cost (a long asm.asm, a
    // long log): shown read-only in Memo2's place, Memo2 hidden.
    LineView Memo2view;
    TOpenDialog OpenDialog1;

    // The translator's run: the chosen source, the output directory, the last run's record.
    Run run;
    // How many runs Work has made.
    int runs() const { return runs_; }

    // The run's host.
    void logline(int line, const std::string& text) override;
    void messagebox(const std::string& text) override;
    void showfile(const std::filesystem::path& file) override;

  signals:
    // After every run of Work, complete or not: its record is run.record (the failure that
    // ended it in run.record.failure).
    void runfinished();
    // F2 or "Stages..." in a memo's menu asks for the stage window; the form has closed.
    void stagesrequested();
    void closed();

  public slots:
    void Button1Click();
    void Button2Click();
    void Button3Click();

  protected:
    void closeEvent(QCloseEvent* event) override;

  private:
    void FormCreate();
    void FormClose(QCloseEvent* event);
    void place();
    void ioerrorbox(const std::string& sentence);
    void runfailed(const std::string& why);
    void addstagesopeners();
    void memomenu(QPlainTextEdit& memo, const QPoint& at);
    void showlong(std::shared_ptr<const std::string> utf8);
    void showshort();

    Dialogs& dialogs_;
    int runs_ = 0;
    MemoFiller fill1_{Memo1};
    MemoFiller fill2_{Memo2};
    QAction openstages_{QStringLiteral("Stages..."), this};
};
