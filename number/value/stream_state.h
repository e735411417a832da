// Internal to the library: the standard streams' rule for an exception
// inside an inserter or an extractor, shared by `<<` and `>>`.
#ifndef ARBITRARY_NUMBER_VALUE_STREAM_STATE_H
#define ARBITRARY_NUMBER_VALUE_STREAM_STATE_H

#include <ios>

namespace stream_state {

// Sets badbit on s without throwing, then throws the exception being
// handled again when s's exception mask has badbit. Only for a catch
// handler.
inline void set_badbit_or_rethrow(std::ios& s) {
    try {
        s.setstate(std::ios_base::badbit);
    } catch (const std::ios_base::failure&) {
    }
    if (s.exceptions() & std::ios_base::badbit) throw;
}

}  // namespace stream_state

#endif
