#include "cli/personwords.h"

#include <optional>

namespace {

std::string& asked() {
    static std::string code;
    return code;
}

}  // namespace

void asklanguage(const std::string& code) {
    asked() = code;
}

const Catalog* personwords() {
    // Chosen once, on the first text to say (a batch's threads may ask together).
    static const std::optional<Catalog> words = []() -> std::optional<Catalog> {
        const std::string code = asked().empty() ? environmentlanguage() : asked();
        if (code == "en") return std::nullopt;
        return Catalog(code);
    }();
    return words ? &*words : nullptr;
}
