// Internal to the library: the messages that throw sites of several files of
// the class tiers share, each written once, so that every way to reach the
// same error says the same words. A message thrown at one site only stays
// beside its throw.
#ifndef ARBITRARY_NUMBER_FORM_ERRORS_H
#define ARBITRARY_NUMBER_FORM_ERRORS_H

namespace errors {

// std::domain_error from every division by 0: the traced long division and
// its single-word entries, the value vocabulary's untraced division and its
// exact division and divisibility test.
inline constexpr char division_by_zero[] = "arbitrary: division by zero";

}  // namespace errors

#endif
