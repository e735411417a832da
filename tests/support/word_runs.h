// Test support: runs of 64-bit words as the wide tier's tests print them.
#ifndef ARBITRARY_TESTS_SUPPORT_WORD_RUNS_H
#define ARBITRARY_TESTS_SUPPORT_WORD_RUNS_H

#include <cstdint>
#include <sstream>
#include <string>
#include <vector>

namespace shapes {

using word_run = std::vector<std::uint64_t>;

// The words in hex from the top, "_" between them, for failure messages.
inline std::string hex(const word_run& x) {
    std::ostringstream s;
    s << std::hex;
    for (std::size_t i = x.size(); i-- > 0;)
        s << x[i] << (i ? "_" : "");
    return s.str();
}

}  // namespace shapes

#endif
