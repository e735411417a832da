// Where long division writes its trace, and its default key wait.
#include <iostream>

#include "number/trace/trace.h"
#include "terminal/key.h"

division_trace& long_division_trace() {
    static division_trace trace{&std::cout, console_key};
    return trace;
}
