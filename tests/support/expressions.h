// Test support: whether an expression of two operands compiles, to check
// what the class refuses (a floating value, an integer wider than it takes).
#ifndef ARBITRARY_TESTS_SUPPORT_EXPRESSIONS_H
#define ARBITRARY_TESTS_SUPPORT_EXPRESSIONS_H

#include <type_traits>
#include <utility>

namespace shapes {

template <class A, class B, class = void>
struct has_plus_assign : std::false_type {};
template <class A, class B>
struct has_plus_assign<A, B, std::void_t<decltype(std::declval<A&>() += std::declval<B>())>>
    : std::true_type {};
template <class A, class B, class = void>
struct has_assign : std::false_type {};
template <class A, class B>
struct has_assign<A, B, std::void_t<decltype(std::declval<A&>() = std::declval<B>())>>
    : std::true_type {};
template <class A, class B, class = void>
struct has_less : std::false_type {};
template <class A, class B>
struct has_less<A, B, std::void_t<decltype(std::declval<A>() < std::declval<B>())>>
    : std::true_type {};
template <class A, class B, class = void>
struct has_plus : std::false_type {};
template <class A, class B>
struct has_plus<A, B, std::void_t<decltype(std::declval<A>() + std::declval<B>())>>
    : std::true_type {};

template <class A, class B, class = void>
struct has_equal : std::false_type {};
template <class A, class B>
struct has_equal<A, B, std::void_t<decltype(std::declval<A>() == std::declval<B>())>>
    : std::true_type {};

}  // namespace shapes

#endif
