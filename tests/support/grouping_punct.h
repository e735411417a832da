// Test support: a std::numpunct of a given grouping and separator, for the
// tests of digit grouping under a locale.
#ifndef ARBITRARY_TESTS_SUPPORT_GROUPING_PUNCT_H
#define ARBITRARY_TESTS_SUPPORT_GROUPING_PUNCT_H

#include <locale>
#include <string>
#include <utility>

namespace shapes {

class grouping_punct : public std::numpunct<char> {
public:
    grouping_punct(std::string grouping, char separator)
        : grouping_(std::move(grouping)), separator_(separator) {}

protected:
    std::string do_grouping() const override { return grouping_; }
    char do_thousands_sep() const override { return separator_; }

private:
    std::string grouping_;
    char separator_;
};

// The classic locale with that grouping and separator.
inline std::locale grouping_locale(std::string grouping, char separator) {
    return std::locale(std::locale::classic(), new grouping_punct(std::move(grouping), separator));
}

}  // namespace shapes

#endif
