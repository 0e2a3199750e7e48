// The name of a table-3 entry. Table 3 holds an entry for every temporary (more than a million
// in a large program), so a name takes 16 bytes: up to 15 characters in place, which every
// temporary and nearly every identifier fits, and a longer one on the heap.
#pragma once

#include <cstdint>
#include <cstring>
#include <iosfwd>
#include <string_view>

class IdName {
  public:
    IdName() noexcept = default;
    IdName(std::string_view text) { set(text); }  // NOLINT: a name is made from its text
    IdName(const char* text) : IdName(std::string_view(text)) {}
    IdName(const IdName& other) { set(other.view()); }
    IdName(IdName&& other) noexcept {
        std::memcpy(bytes_, other.bytes_, sizeof bytes_);
        other.bytes_[kTag] = 0;
    }
    IdName& operator=(const IdName& other) {
        if (this != &other) assign(other.view());
        return *this;
    }
    IdName& operator=(IdName&& other) noexcept {
        if (this != &other) {
            release();
            std::memcpy(bytes_, other.bytes_, sizeof bytes_);
            other.bytes_[kTag] = 0;
        }
        return *this;
    }
    ~IdName() { release(); }

    // `text` may be part of this name's own text: the new name is made before the old goes.
    void assign(std::string_view text) { *this = IdName(text); }

    const char* data() const { return onheap() ? heap() : bytes_; }
    std::size_t size() const { return onheap() ? heapsize() : bytes_[kTag]; }
    bool empty() const { return size() == 0; }
    std::string_view view() const { return {data(), size()}; }
    operator std::string_view() const { return view(); }  // NOLINT: a name reads as its text

    // Whether the name is `text`. A text that fits in place is compared byte by byte, inline
    // (names are short, and the scanner asks for every identifier it reads): a name on the heap
    // is longer, so its size in place (kOnHeap) never equals that of such a text.
    bool is(std::string_view text) const {
        return text.size() > kInPlace ? islong(text) : isshort(text);
    }
    // The same for a text of kInPlace bytes at most.
    bool isshort(std::string_view text) const {
        if (static_cast<unsigned char>(bytes_[kTag]) != text.size()) return false;
        for (std::size_t i = 0; i < text.size(); ++i)
            if (bytes_[i] != text[i]) return false;
        return true;
    }
    // The longest name held in place.
    static constexpr std::size_t kInPlace = 15;

    friend bool operator==(const IdName& a, const IdName& b) { return a.is(b.view()); }
    friend bool operator==(const IdName& a, std::string_view b) { return a.is(b); }
    friend bool operator==(const IdName& a, const char* b) { return a.is(b); }
    friend std::ostream& operator<<(std::ostream& out, const IdName& name);

  private:
    static constexpr std::size_t kTag = kInPlace;   // the size in place, or kOnHeap
    static constexpr unsigned char kOnHeap = 0xff;  // then: a pointer and a 32-bit size
    static_assert(sizeof(char*) + sizeof(std::uint32_t) <= kTag);

    bool onheap() const { return static_cast<unsigned char>(bytes_[kTag]) == kOnHeap; }
    char* heap() const {
        char* p = nullptr;
        std::memcpy(&p, bytes_, sizeof p);
        return p;
    }
    std::size_t heapsize() const {
        std::uint32_t n = 0;
        std::memcpy(&n, bytes_ + sizeof(char*), sizeof n);
        return n;
    }
    // A name in place is made here, inline: a temporary's name is made for every operation.
    void set(std::string_view text) {
        if (text.size() > kInPlace) return setonheap(text);
        std::memcpy(bytes_, text.data(), text.size());
        bytes_[kTag] = static_cast<char>(text.size());
    }
    void setonheap(std::string_view text);
    bool islong(std::string_view text) const;
    void release() noexcept;

    char bytes_[16]{};
};
static_assert(sizeof(IdName) == 16);
