// Internal to the library: the character classes the text readers share. They
// are the "C" locale's, whatever the program's locale setting: a text means
// the same everywhere.
#ifndef ARBITRARY_NUMBER_CHARACTERS_H
#define ARBITRARY_NUMBER_CHARACTERS_H

namespace characters {

// White space: what atol skips before a number, and what parse allows around
// one (' ', '\t', '\n', '\v', '\f', '\r').
inline bool is_blank(char c) {
    return c == ' ' || (c >= '\t' && c <= '\r');
}

}  // namespace characters

#endif
