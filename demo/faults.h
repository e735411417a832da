// How a run of root_digits ends when it cannot go on, in one place: a line
// that does not reach standard output ends it with one line on standard
// error and status 1, and so does memory that runs out.
#ifndef ARBITRARY_DEMO_FAULTS_H
#define ARBITRARY_DEMO_FAULTS_H

#include <cstdint>
#include <iosfwd>

namespace faults {

// Status of a run that stopped at a fault.
inline constexpr int fault_status = 1;

// Installs the out-of-memory handler; call it first, before anything
// allocates.
void install_handlers();

// Ends the line (flushing it) and checks that it, and everything before it,
// reached the stream, the library's writes included; throws at the first
// line that did not.
std::ostream& line_end(std::ostream& out);

// Flushes `out` and checks, as line_end does, without ending a line.
void flush_checked(std::ostream& out);

// The digit pass under way, named if memory runs out; -1 outside the digit
// search.
void set_pass_under_way(int32_t pass);

// Called from a handler that caught the exception under way (catch (...)):
// the status for a write error, after its line on standard error; for want
// of memory the run ends here. Any other exception goes on as it was.
int status_of_fault();

}  // namespace faults

#endif
