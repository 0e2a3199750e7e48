// The run's own messages ("Error1", "Ne sovpadaut lexsemi ...", "Finich!": transliterated
// Russian, kept byte for byte) and the translated program's runtime errors read in words: each
// known message as a catalog key and the numbers it holds, for the page to say in the reader's
// language beside the message itself.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "views/textout.h"

struct MessageReading {
    std::string key;                                         // "message.mismatch", ...
    std::vector<std::pair<std::string, long long>> numbers;  // its numbers by name, in order
};

// The reading of a message's Windows-1251 text, or none for a message of no known form.
std::optional<MessageReading> readmessage(std::string_view text);

// `,"reading":{"key":KEY,NAME:NUMBER...}` for a message with a reading; nothing otherwise.
void writereading(TextOut& o, std::string_view text);
