// The stage window "Stages": the stage page of Form1's last run in a web view, kept up to date
// after every run, and following Form1's source memo both ways by line (Memo1's cursor selects
// the line in the page; a line selected in the page moves Memo1's cursor there).
#pragma once

#include <QByteArray>
#include <QLabel>
#include <QStackedWidget>
#include <QString>
#include <QWebEngineProfile>
#include <QWebEngineView>
#include <QWidget>

#include "gui/form1.h"
#include "gui/stageweb.h"

class TStages : public QWidget {
    Q_OBJECT

  public:
    // Follows `form` (which must outlive it): its runs, its requests to open, its closing. A
    // window made after some runs shows the last of them.
    explicit TStages(TForm1& form);
    ~TStages() override;

    // Has the form's runs keep what a page reads (before its first run, for a window made later).
    static void prepare(TForm1& form);
    // Shows the window in front.
    void open();
    // What is shown: a notice (before a run, after a run that did not complete) or the page.
    bool showingpage() const { return pages.currentWidget() == &view; }
    // The page is loaded and drawn.
    bool pageready() const { return ready_; }

  signals:
    void pageloaded(bool ok);

  protected:
    void showEvent(QShowEvent* event) override;

  private:
    void runfinished();
    void place();
    void shownotice(const QString& text);
    void load();
    void loaded(bool ok);
    void memocursor();
    void pageselected(int line);
    void selectinpage(int line);

    TForm1& form_;
    int runs_ = 0;         // runs shown so far (numbers the page URLs)
    bool placed_ = false;  // placed on the screen once, at its first opening
    static constexpr qsizetype kLargePage = 4 << 20;
    static constexpr int kNarrowest = 640;
    bool stale_ = false;  // the view has not yet loaded the last run's page
    bool ready_ = false;
    int pageline_ = 0;  // the line last selected in the page, either way

    StageScheme scheme_;
    QWebEngineProfile profile_;
    StageWebPage webpage_{&profile_};

  public:
    // The window's parts (destroyed before the page and the profile they use).
    QStackedWidget pages{this};
    QLabel notice;
    QWebEngineView view;
};
