// Table 3's entries: temporaries by number, the others by name.
#include "lexer/tab3.h"

#include <algorithm>
#include <memory>
#include <mutex>
#include <utility>

// Drops this table's own made entries before taking over the other's. The exchange leaves null
// behind, so exactly one table deletes them.
Tab3& Tab3::operator=(Tab3&& o) noexcept {
    if (this == &o) return *this;
    dropmade();
    keys_ = std::move(o.keys_);
    named_ = std::move(o.named_);
    tempfuncs_ = std::move(o.tempfuncs_);
    made_.store(o.made_.exchange(nullptr));
    return *this;
}

// Readers after the first take only the acquire load, which pairs with the release store below, so
// whoever sees the pointer also sees the filled entries.
const idd& Tab3::madeentry(std::size_t pos) const {
    std::vector<idd>* made = made_.load(std::memory_order_acquire);
    if (!made) {
        // One reader makes them while the others wait (a page's writers read on several
        // threads; each making its own copy would cost as many copies at the peak).
        static std::mutex making;
        const std::lock_guard<std::mutex> lock(making);
        // Looked at again under the lock, since another reader may have made them while this one
        // waited.
        made = made_.load(std::memory_order_acquire);
        if (!made) {
            // As long as the whole table, so that a position indexes it directly; rows of named
            // entries stay blank, as operator[] reads those from named_.
            auto fresh = std::make_unique<std::vector<idd>>(keys_.size());
            for (std::size_t i = 0; i < keys_.size(); ++i)
                if (istemp(i)) (*fresh)[i] = {IdName(text(i)), 0, isfunc(i)};
            made = fresh.release();
            made_.store(made, std::memory_order_release);
        }
    }
    return (*made)[pos];
}

std::string Tab3::text(std::size_t pos) const {
    if (!istemp(pos)) return std::string(named(pos).entry.name.view());
    char text[kTempName];
    return std::string(text, tempname(text, tempnumber(pos)));
}

// One more character for each division by ten: 120 goes to 12, then 1, giving 4 for "T120".
std::size_t Tab3::tempsize(std::int32_t number) {
    std::size_t n = 2;  // "T" and the first digit
    for (std::uint32_t v = static_cast<std::uint32_t>(number); v >= 10; v /= 10) ++n;
    return n;
}

// A named entry may be spelled like a temporary, so the temporary's name is written out and
// compared as text.
bool Tab3::samenamed(std::size_t a, std::size_t b) const {
    if (!istemp(a) && !istemp(b)) return named(a).entry.name == named(b).entry.name;
    const std::size_t t = istemp(a) ? a : b;
    char text[kTempName];
    return named(t == a ? b : a).entry.name ==
           std::string_view(text, static_cast<std::size_t>(putname(text, t) - text));
}

void Tab3::setisfunc(std::size_t pos, std::int32_t v) {
    dropmade();
    if (!istemp(pos)) {
        named_[static_cast<std::size_t>(keys_[pos])].entry.isfunc = v;
        return;
    }
    const auto p = static_cast<std::int32_t>(pos);
    // The place found serves both the test and the insertion, keeping the order that tempisfunc
    // and cut rely on.
    const auto at = std::lower_bound(tempfuncs_.begin(), tempfuncs_.end(), p);
    const bool there = at != tempfuncs_.end() && *at == p;
    if (v == 1 && !there) tempfuncs_.insert(at, p);
    if (v != 1 && there) tempfuncs_.erase(at);
}

std::int32_t Tab3::tempisfunc(std::size_t pos) const {
    return std::binary_search(tempfuncs_.begin(), tempfuncs_.end(), static_cast<std::int32_t>(pos))
               ? 1
               : 0;
}

std::int32_t Tab3::putnamed(std::size_t pos, std::string_view name, std::int32_t value,
                            std::int32_t isfunc) {
    IdName text(name);  // before any cut: `name` may be an entry's own
    cut(pos);
    // Taken after the cut, which may have removed named entries.
    const auto place = static_cast<std::int32_t>(named_.size());
    named_.push_back({{std::move(text), value, isfunc}, static_cast<std::int32_t>(keys_.size())});
    keys_.push_back(place);
    return place;
}

// The made entries go even when nothing is cut, because putnamed and puttemp append right after.
void Tab3::cut(std::size_t n) {
    dropmade();
    if (n >= keys_.size()) return;
    keys_.resize(n);
    while (!named_.empty() && static_cast<std::size_t>(named_.back().pos) >= n) named_.pop_back();
    while (!tempfuncs_.empty() && static_cast<std::size_t>(tempfuncs_.back()) >= n)
        tempfuncs_.pop_back();
}

void TempNames::make(Slot& s, std::int32_t number) {
    const Slot& before = slots_[static_cast<std::uint32_t>(number - 1) & kMask];
    // Number 0 needs its own test: its neighbour is slot 255, whose unused number -1 would pass
    // for the one before.
    if (number == 0 || before.number != number - 1) {
        s.size = static_cast<std::uint32_t>(Tab3::tempname(s.text, number) - s.text);
        s.number = number;
        return;
    }
    // The one before counted up: its last digits carried.
    std::memcpy(s.text, before.text, sizeof s.text);
    s.size = before.size;
    s.number = number;
    // Stops short of the "T" at index 0; "T199" becomes "T200" here.
    for (std::size_t i = s.size; i-- > 1;) {
        if (s.text[i] != '9') {
            ++s.text[i];
            return;
        }
        s.text[i] = '0';
    }
    // "T99" has become "T00" by now; this makes it "T10", then "T100".
    s.text[1] = '1';  // all nines: one digit more, the rest zeros
    s.text[s.size++] = '0';
}
