// A long text shown a screenful at a time: its lines are found once (where each begins in the
// text) and only the lines in view are laid out and drawn, so a text of millions of lines costs
// its bytes and eight bytes a line, not a text document's blocks. Read-only; lines may be set
// one by one over the text or after it (a message log).
#pragma once

#include <QAbstractScrollArea>
#include <QString>
#include <cstddef>
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

// A text's lines (UTF-8), by where each begins; a final line end makes no line of its own and an
// empty text is one empty line, as in a memo.
class LineText {
  public:
    // Line ends are CR LF, LF or a CR alone.
    void assign(std::shared_ptr<const std::string> utf8);
    // Line `line` becomes `utf8`; past the last line, a new last line.
    void set(std::size_t line, std::string utf8);
    std::size_t count() const { return count_; }
    std::string_view line(std::size_t i) const;
    // A line of the most bytes (the widest, near enough).
    std::size_t longest() const { return longest_; }

  private:
    std::string_view ofthetext(std::size_t i) const;

    std::shared_ptr<const std::string> text_;
    std::vector<std::uint64_t> starts_;       // where line i of the text begins
    std::map<std::size_t, std::string> set_;  // lines set over the text's or after them
    std::size_t count_ = 1;
    std::size_t longest_ = 0;
};

class LineView : public QAbstractScrollArea {
    Q_OBJECT

  public:
    explicit LineView(QWidget* parent = nullptr);
    LineText& lines() { return lines_; }
    const LineText& lines() const { return lines_; }
    QString line(std::size_t i) const;
    // After the lines changed: the scroll bars and the view follow.
    void changed();
    // Line `line` becomes `utf8` (past the last line, a new last line), at the cost of that line.
    void setline(std::size_t line, std::string utf8);
    // The first line in view.
    std::size_t top() const;

  protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

  private:
    int visiblelines() const;
    void followlength();
    void followwidth();

    LineText lines_;
    std::size_t widest_ = SIZE_MAX;  // the line the horizontal scroll bar was set for
};
