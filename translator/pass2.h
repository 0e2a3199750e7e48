// Pass 2 as one call: the text in, the translation and the pass's messages out.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "lexer/translation.h"

struct SecondPass {
    Translation translation;
    std::vector<Message> messages;  // in the order the pass made them
};

// Translates `text` (read from the file `name`, which a failure of the reader names), keeping
// the source line of every entry when `withlines`. Without `withstreams` (and lines) the
// translation's lexeme stream and triads, which no file shows, are left empty, and the pass keeps
// only their ends.
SecondPass secondpass(std::shared_ptr<const std::string> text, const std::string& name,
                      bool withlines, bool withstreams = true);
