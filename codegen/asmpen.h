// How the assembly writer puts its text into the sink: a template's whole lines rendered straight
// into the sink's room, one room check per template, the line ends counted so that each line's
// source line can be noted when a view asks for them.
#pragma once

#include <cstdint>
#include <cstring>
#include <memory>
#include <string_view>
#include <vector>

#include "codegen/asmorigin.h"
#include "lexer/idname.h"
#include "platform/textsink.h"

class AsmPen {
  public:
    // What a template writes at the most when every name it holds is short (kShortName): room
    // for that is made before the template, so its pieces are copied without a check each.
    static constexpr std::size_t kTemplateRoom = 256;
    // A name this long or shorter is copied with one fixed-size move.
    static constexpr std::size_t kShortName = 15;
    // `postfixlines`: the source line of each postfix entry, or null when no line is noted;
    // `origins`: where each line's template and entry go, or null.
    AsmPen(platform::TextSink& sink, std::vector<std::int32_t>* asmlines,
           const std::vector<std::int32_t>* postfixlines, std::vector<AsmOrigin>* origins = nullptr)
        : sink_(sink),
          asmlines_(postfixlines ? asmlines : nullptr),
          postfixlines_(postfixlines),
          origins_(origins) {}
    AsmPen(const AsmPen&) = delete;
    AsmPen& operator=(const AsmPen&) = delete;

    // Where the next template goes, with kTemplateRoom characters of room.
    char* open() {
        if (static_cast<std::size_t>(end_ - at_) < kTemplateRoom) [[unlikely]]
            refill();
        return at_;
    }
    // The template ended at q.
    void close(char* q) { at_ = q; }
    // Hands what is rendered on to the sink.
    void finish() {
        if (asmlines_ || origins_) note();
        commit();
        start_ = at_ = end_ = nullptr;
    }

    // A line end. Only counted here: the lines written since the cursor last moved all come
    // from its entry, and are noted together when it moves again.
    char* nl(char* q) {
        std::memcpy(q, "\r\n", 2);
        ++ends_;
        return q + 2;
    }
    // `n` whole lines of fixed text, each with its line end.
    template <std::size_t N>
    char* lines(char* q, const char (&text)[N], int n) {
        ends_ += static_cast<std::size_t>(n);
        return put(q, text);
    }
    // Fixed text without a line end.
    template <std::size_t N>
    static char* put(char* q, const char (&text)[N]) {
        std::memcpy(q, text, N - 1);
        return q + N - 1;
    }
    // A name: a short one (held in place, its 16 bytes the name object itself) is copied with one
    // fixed-size move; a longer one may go straight to the sink, and the template's room is
    // made anew behind it.
    char* name(char* q, const IdName& n) {
        const std::size_t size = n.size();
        const char* text = n.data();
        static_assert(sizeof(IdName) == kShortName + 1);
        if (size <= kShortName && text == reinterpret_cast<const char*>(&n)) [[likely]] {
            std::memcpy(q, text, kShortName + 1);
            return q + size;
        }
        return longtext(q, n.view());
    }
    // A decimal number.
    static char* number(char* q, std::int64_t value) {
        // Most numbers of a program have one or two digits.
        if (static_cast<std::uint64_t>(value) < 10) [[likely]] {
            *q = static_cast<char>('0' + value);
            return q + 1;
        }
        if (static_cast<std::uint64_t>(value) < 100) {
            q[0] = static_cast<char>('0' + value / 10);
            q[1] = static_cast<char>('0' + value % 10);
            return q + 2;
        }
        return longnumber(q, value);
    }

    // The lines that follow come from postfix entry `pos` (none when outside).
    void from(std::int64_t pos) {
        if (!asmlines_ && !origins_) return;
        note();
        if (asmlines_) line_ = pos >= 0 ? lineof(pos) : 0;
        origin_.at = static_cast<std::int32_t>(pos);
    }
    void nowhere() {
        if (!asmlines_ && !origins_) return;
        note();
        line_ = 0;
        origin_.at = -1;
    }
    // Whether the lines' origins are kept.
    bool keepsorigins() const { return origins_ != nullptr; }
    // The lines that follow are written by template `form` for `at` (see AsmForm); their source
    // line stays the one of the entry the cursor is on.
    void as(AsmForm form, std::int64_t at) {
        if (!origins_) [[likely]]
            return;
        note();
        origin_ = {static_cast<std::int32_t>(at), form};
    }
    void as(AsmForm form) {
        if (!origins_) [[likely]]
            return;
        note();
        origin_.form = form;
    }

  private:
    std::int32_t lineof(std::int64_t pos) const;
    // Notes the line of the lines written since the last note.
    void note();
    static char* longnumber(char* q, std::int64_t value);
    // Gets room for at least kTemplateRoom characters: kChunk of the sink's room, or of a buffer
    // of the pen's own when the sink's blocks are smaller than that.
    void refill();
    // Hands on what is rendered since the last commit.
    void commit();
    char* longtext(char* q, std::string_view text);

    // The room asked of the sink at once; a string's sink gives a block this large.
    static constexpr std::size_t kChunk = platform::TextSink::kStringBlock;
    static_assert(kChunk >= 2 * kTemplateRoom);

    platform::TextSink& sink_;
    std::vector<std::int32_t>* asmlines_;
    const std::vector<std::int32_t>* postfixlines_;
    std::vector<AsmOrigin>* origins_;
    std::int32_t line_ = 0;
    AsmOrigin origin_;
    std::size_t ends_ = 0;   // line ends written
    std::size_t noted_ = 0;  // of them, those whose line is noted
    char* start_ = nullptr;  // what is rendered since the last commit begins here
    char* at_ = nullptr;
    char* end_ = nullptr;
    bool own_ = false;  // rendering into ownbuf_, not the sink's room
    std::unique_ptr<char[]> ownbuf_;
};
