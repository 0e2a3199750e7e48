// The view draws the lines in sight straight from the text, as a plain text memo draws its own,
// and scrolls by lines.
#include "gui/lineview.h"

#include <QFontMetrics>
#include <QKeyEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QScrollBar>
#include <algorithm>
#include <cstring>

namespace {

// Shows a long text one line at a time without building a document for it. LineText keeps the
// shared bytes, the offset where each line starts and a map of lines replaced or added later;
// LineView fetches from it just the lines it paints. The vertical scroll bar counts lines and the
// horizontal one pixels, so their values alone decide what is drawn. After a new text is assigned
// through lines(), changed() must run to refit both ranges, while setline() refits what its one
// line affects.
constexpr int kMargin = 4;  // as a memo's document margin
// A line drawn whole up to this many characters; of a longer one only what may be in sight.
constexpr qsizetype kDrawnWhole = 4096;

// `s` less the one line end it ends with, if any.
std::string_view withoutlineend(std::string_view s) {
    if (s.ends_with('\n')) {
        s.remove_suffix(1);
        if (s.ends_with('\r')) s.remove_suffix(1);
    } else if (s.ends_with('\r')) {
        s.remove_suffix(1);
    }
    return s;
}

}  // namespace

// The bytes are shared, not copied, and must not be null. "a\r\nb\n" gives starts 0, 3 and 5; the
// last equals the size and is dropped, leaving two lines. An empty text keeps start 0 and so
// counts as one empty line.
void LineText::assign(std::shared_ptr<const std::string> utf8) {
    text_ = std::move(utf8);
    set_.clear();
    starts_.clear();
    const std::string& t = *text_;
    starts_.push_back(0);
    for (std::size_t i = 0; i < t.size(); ++i) {
        // Steps onto the LF so that a CR LF pair adds one start, not two.
        if (t[i] == '\r' && i + 1 < t.size() && t[i + 1] == '\n') ++i;
        if (t[i] == '\n' || t[i] == '\r') starts_.push_back(i + 1);
    }
    if (starts_.size() > 1 && starts_.back() == t.size()) starts_.pop_back();
    starts_.shrink_to_fit();
    count_ = starts_.size();
    longest_ = 0;
    std::uint64_t most = 0;
    for (std::size_t i = 0; i < count_; ++i) {
        const std::uint64_t bytes = (i + 1 < count_ ? starts_[i + 1] : t.size()) - starts_[i];
        if (bytes > most) {
            most = bytes;
            longest_ = i;
        }
    }
}

void LineText::set(std::size_t line, std::string utf8) {
    if (line >= count_) line = count_++;
    // Compared before the move below empties utf8, and before the longest line itself may be
    // overwritten.
    const bool longer = utf8.size() > this->line(longest_).size();
    set_[line] = std::move(utf8);
    if (longer) longest_ = line;
}

std::string_view LineText::ofthetext(std::size_t i) const {
    if (!text_ || i >= starts_.size()) return {};
    const std::size_t end = i + 1 < starts_.size() ? starts_[i + 1] : text_->size();
    return withoutlineend(std::string_view(*text_).substr(starts_[i], end - starts_[i]));
}

// A replaced line hides the text's own. The view points into stored bytes, so don't keep it across
// set() or assign().
std::string_view LineText::line(std::size_t i) const {
    if (auto it = set_.find(i); it != set_.end()) return it->second;
    return ofthetext(i);
}

LineView::LineView(QWidget* parent) : QAbstractScrollArea(parent) {
    setFrameStyle(QFrame::StyledPanel | QFrame::Sunken);
    viewport()->setBackgroundRole(QPalette::Base);
    viewport()->setAutoFillBackground(true);
    // Bars that are always shown keep the viewport's size independent of their ranges, so
    // refitting them in resizeEvent() does not cause another resize.
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    setFocusPolicy(Qt::StrongFocus);
}

QString LineView::line(std::size_t i) const {
    const std::string_view s = lines_.line(i);
    return QString::fromUtf8(s.data(), static_cast<qsizetype>(s.size()));
}

int LineView::visiblelines() const {
    // Counts whole lines only, and at least 1 so that a tiny window still has a page step.
    return std::max(1, (viewport()->height() - kMargin) / fontMetrics().lineSpacing());
}

std::size_t LineView::top() const {
    return static_cast<std::size_t>(verticalScrollBar()->value());
}

void LineView::changed() {
    followlength();
    widest_ = SIZE_MAX;
    followwidth();
    viewport()->update();
}

void LineView::setline(std::size_t line, std::string utf8) {
    const std::size_t before = lines_.count();
    lines_.set(line, std::move(utf8));
    if (lines_.count() != before) followlength();
    // Measuring is skipped unless another line became the longest or the longest one got new text.
    if (lines_.longest() != widest_ || lines_.longest() == line) followwidth();
    viewport()->update();
}

void LineView::followlength() {
    const int page = visiblelines();
    const auto count = static_cast<qint64>(lines_.count());
    // The last position still fills the page: 100 lines with 20 visible give 0 to 80.
    verticalScrollBar()->setRange(0,
                                  static_cast<int>(std::clamp<qint64>(count - page, 0, INT32_MAX)));
    verticalScrollBar()->setPageStep(page);
    verticalScrollBar()->setSingleStep(1);
}

// The horizontal scroll bar reaches the end of the widest line.
void LineView::followwidth() {
    widest_ = lines_.longest();
    QString widest = line(widest_);
    // A very long line is estimated by mean character width, the same measure paintEvent() places
    // it by.
    const qint64 width = widest.size() > kDrawnWhole
                             ? qint64{fontMetrics().averageCharWidth()} * widest.size()
                             : fontMetrics().horizontalAdvance(widest);
    const int seen = viewport()->width();
    horizontalScrollBar()->setRange(
        0, static_cast<int>(std::clamp<qint64>(width + 2 * kMargin - seen, 0, INT32_MAX)));
    horizontalScrollBar()->setPageStep(seen);
    horizontalScrollBar()->setSingleStep(std::max(1, fontMetrics().averageCharWidth() * 2));
}

void LineView::resizeEvent(QResizeEvent* event) {
    QAbstractScrollArea::resizeEvent(event);
    changed();
}

void LineView::paintEvent(QPaintEvent* event) {
    QPainter p(viewport());
    p.setPen(palette().color(QPalette::Text));
    const QFontMetrics fm = fontMetrics();
    const int h = fm.lineSpacing(), shift = horizontalScrollBar()->value();
    const int bottom = event->rect().bottom();
    for (std::size_t i = top(); i < lines_.count(); ++i) {
        const int y = kMargin + static_cast<int>(i - top()) * h;
        if (y > bottom) break;
        QString text = line(i);
        int x = kMargin - shift;
        if (text.size() > kDrawnWhole) {  // only what may be in sight, placed by the mean width
            // Starts 64 characters left of the edge as slack for uneven widths. With a mean width
            // of 8 and a shift of 8000, from is 936 and x becomes -508.
            const qsizetype from = std::max<qsizetype>(0, shift / fm.averageCharWidth() - 64);
            x += static_cast<int>(from * fm.averageCharWidth());
            text = text.mid(from, kDrawnWhole);
        }
        // Half the integer range as width leaves room to add x without overflow.
        p.drawText(QRect(x, y, INT32_MAX / 2, h), Qt::TextExpandTabs | Qt::TextSingleLine, text);
    }
}

void LineView::keyPressEvent(QKeyEvent* event) {
    QScrollBar* bar = verticalScrollBar();
    if (event->modifiers() & Qt::ControlModifier && event->key() == Qt::Key_Home)
        bar->setValue(bar->minimum());
    else if (event->modifiers() & Qt::ControlModifier && event->key() == Qt::Key_End)
        bar->setValue(bar->maximum());
    else
        QAbstractScrollArea::keyPressEvent(event);
}
