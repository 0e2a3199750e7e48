// Table 3 by position: identifiers and temporaries. An identifier (or any entry made from a name)
// is kept with its name; a temporary only as its number, its name ("T" and the number in decimal)
// made when it is written. Temporaries are most of a large program's table, so each takes 4
// bytes instead of an entry's 24. The writers of the files write the names from the
// numbers (putname, tempname, TempNames); a reader of whole entries (tab3[i]) gets the temporaries'
// entries made once, at its first read of one.
#pragma once

#include <algorithm>
#include <array>
#include <atomic>
#include <charconv>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <iterator>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "lexer/idname.h"

struct idd {  // an entry of table 3
    IdName name;
    std::int32_t value = 0;
    std::int32_t isfunc = 0;
};

class Tab3 {
  public:
    // An entry kept with its name, at position `pos`.
    struct Named {
        idd entry;
        std::int32_t pos = 0;
    };
    // The longest name of a temporary: "T" and the ten digits of the largest int32.
    static constexpr std::size_t kTempName = 11;

    Tab3() = default;
    Tab3(const Tab3& o) : keys_(o.keys_), named_(o.named_), tempfuncs_(o.tempfuncs_) {}
    Tab3(Tab3&& o) noexcept
        : keys_(std::move(o.keys_)),
          named_(std::move(o.named_)),
          tempfuncs_(std::move(o.tempfuncs_)),
          made_(o.made_.exchange(nullptr)) {}
    Tab3& operator=(const Tab3& o) {
        if (this != &o) *this = Tab3(o);
        return *this;
    }
    Tab3& operator=(Tab3&& o) noexcept;
    ~Tab3() { delete made_.load(); }

    std::size_t size() const { return keys_.size(); }
    bool empty() const { return keys_.empty(); }

    // The entry at `pos` (< size()). A temporary's entries are made at the first such read of
    // one, for the whole table (safely while other threads read too), and stay until the table
    // changes.
    const idd& operator[](std::size_t pos) const {
        return istemp(pos) ? madeentry(pos) : named(pos).entry;
    }
    // Whether the entry at `pos` is a temporary, and then its number.
    bool istemp(std::size_t pos) const { return keys_[pos] < 0; }
    std::int32_t tempnumber(std::size_t pos) const { return -1 - keys_[pos]; }
    // The entry at `pos`, which is not a temporary.
    const Named& named(std::size_t pos) const {
        return named_[static_cast<std::size_t>(keys_[pos])];
    }
    std::int32_t isfunc(std::size_t pos) const {
        return istemp(pos) ? (tempfuncs_.empty() ? 0 : tempisfunc(pos)) : named(pos).entry.isfunc;
    }
    void setisfunc(std::size_t pos, std::int32_t v);
    // The name of the entry at `pos` written at `out`, which has room for kTempName characters
    // when it is a temporary and for the name's size otherwise; gives the end.
    char* putname(char* out, std::size_t pos) const {
        if (istemp(pos)) return tempname(out, tempnumber(pos));
        const IdName& n = named(pos).entry.name;
        return std::copy_n(n.data(), n.size(), out);
    }
    // That name as a string of its own.
    std::string text(std::size_t pos) const;
    // The size of that name.
    std::size_t namesize(std::size_t pos) const {
        return istemp(pos) ? tempsize(tempnumber(pos)) : named(pos).entry.name.size();
    }
    // Whether the names of the entries at `a` and `b` are the same (two temporaries: the same
    // number, known inline; the asm writer asks this of many pairs).
    bool samename(std::size_t a, std::size_t b) const {
        if (istemp(a) && istemp(b)) return tempnumber(a) == tempnumber(b);
        return samenamed(a, b);
    }

    // Entry `pos` made anew: the entries from `pos` on are dropped first, as a pass that counts
    // its table from 0 again overwrites what an earlier one left (past the end: appended). A
    // temporary's number is at least 0.
    void puttemp(std::size_t pos, std::int32_t number) {
        if (pos < keys_.size() || made_.load(std::memory_order_relaxed)) [[unlikely]]
            cut(pos);
        keys_.push_back(-1 - number);
    }
    // A named entry; gives its place among the named entries (see nameds()).
    std::int32_t putnamed(std::size_t pos, std::string_view name, std::int32_t value = 0,
                          std::int32_t isfunc = 0);
    void put(std::size_t pos, const idd& e) { putnamed(pos, e.name, e.value, e.isfunc); }
    // Keeps the entries before `n`.
    void cut(std::size_t n);
    void reserve(std::size_t n) { keys_.reserve(n); }
    // The named entries in the order of their positions, for the identifiers' index.
    const std::vector<Named>& nameds() const { return named_; }

    // A temporary's name, "T" and `number` (>= 0) in decimal, at `out`; gives the end.
    static char* tempname(char* out, std::int32_t number) {
        *out = 'T';
        return std::to_chars(out + 1, out + kTempName, number).ptr;
    }
    static std::size_t tempsize(std::int32_t number);

    class iterator {
      public:
        using iterator_category = std::random_access_iterator_tag;
        using value_type = idd;
        using difference_type = std::ptrdiff_t;
        using reference = const idd&;
        using pointer = const idd*;
        iterator() = default;
        iterator(const Tab3* t, std::size_t i) : t_(t), i_(i) {}
        const idd& operator*() const { return (*t_)[i_]; }
        const idd* operator->() const { return &(*t_)[i_]; }
        const idd& operator[](difference_type k) const {
            return (*t_)[i_ + static_cast<std::size_t>(k)];
        }
        iterator& operator++() { return ++i_, *this; }
        iterator operator++(int) { return {t_, i_++}; }
        iterator& operator--() { return --i_, *this; }
        iterator operator--(int) { return {t_, i_--}; }
        iterator& operator+=(difference_type k) { return i_ += static_cast<std::size_t>(k), *this; }
        iterator& operator-=(difference_type k) { return i_ -= static_cast<std::size_t>(k), *this; }
        friend iterator operator+(iterator a, difference_type k) { return a += k; }
        friend iterator operator+(difference_type k, iterator a) { return a += k; }
        friend iterator operator-(iterator a, difference_type k) { return a -= k; }
        friend difference_type operator-(iterator a, iterator b) {
            return static_cast<difference_type>(a.i_) - static_cast<difference_type>(b.i_);
        }
        friend bool operator==(iterator a, iterator b) { return a.i_ == b.i_; }
        friend auto operator<=>(iterator a, iterator b) { return a.i_ <=> b.i_; }

      private:
        const Tab3* t_ = nullptr;
        std::size_t i_ = 0;
    };
    iterator begin() const { return {this, 0}; }
    iterator end() const { return {this, size()}; }

  private:
    std::int32_t tempisfunc(std::size_t pos) const;
    const idd& madeentry(std::size_t pos) const;
    bool samenamed(std::size_t a, std::size_t b) const;  // one of them named
    // Drops the entries made for readers (the table is about to change).
    void dropmade() {
        if (made_.load(std::memory_order_relaxed)) [[unlikely]]
            delete made_.exchange(nullptr);
    }

    std::vector<std::int32_t> keys_;  // >= 0: a place in named_; < 0: temporary number -1 - key
    std::vector<Named> named_;        // ascending positions
    // The positions of temporaries whose isfunc is 1 (only a malformed text names a temporary
    // as a function), ascending.
    std::vector<std::int32_t> tempfuncs_;
    // The entries made for readers, by position (a temporary's filled), or null.
    mutable std::atomic<std::vector<idd>*> made_{nullptr};
};

// The names of temporaries as a writer makes them again and again: the last 256 made are kept,
// and a name one past a kept one is that one counted up (a writer of tab3's order meets them one
// after another), so that most names are a copy. The plain form is Tab3::tempname.
class TempNames {
  public:
    // Writes the name of temporary `number` (>= 0) at `out`, which has room for 16 characters;
    // gives the end.
    char* put(char* out, std::int32_t number) {
        Slot& s = slots_[static_cast<std::uint32_t>(number) & kMask];
        if (s.number != number) [[unlikely]] {
            const Slot& before = slots_[static_cast<std::uint32_t>(number - 1) & kMask];
            // The common way: the one before, its last digit counted up.
            if (number > 0 && before.number == number - 1 && before.text[before.size - 1] != '9') {
                s = before;
                ++s.text[s.size - 1];
                s.number = number;
            } else {
                make(s, number);
            }
        }
        std::memcpy(out, s.text, sizeof s.text);
        return out + s.size;
    }

  private:
    static constexpr std::uint32_t kMask = 255;
    struct Slot {
        char text[16] = {};
        std::int32_t number = -1;
        std::uint32_t size = 0;
    };
    void make(Slot& s, std::int32_t number);
    std::array<Slot, kMask + 1> slots_;
};

// A table 3 read where it is not owned (it outlives the view), as a span is a vector's.
class Tab3View {
  public:
    Tab3View() = default;
    Tab3View(const Tab3& t) : t_(&t) {}  // NOLINT: a table is viewed as it stands
    std::size_t size() const { return t_ ? t_->size() : 0; }
    bool empty() const { return size() == 0; }
    const idd& operator[](std::size_t pos) const { return (*t_)[pos]; }
    const Tab3& table() const { return *t_; }

  private:
    const Tab3* t_ = nullptr;
};

// Appends `e` at position `count`, as putat (lexer/entries.h) does for a vector, and advances the
// count.
inline void putat(Tab3& t, std::int32_t& count, const idd& e) {
    t.put(static_cast<std::size_t>(count), e);
    ++count;
}
