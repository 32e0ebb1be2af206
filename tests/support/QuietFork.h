// fork() for tests whose child goes on using the program's code. The named
// logs' writer thread may hold its queue's lock at the moment of a fork; the
// child would inherit the lock with no thread to release it and hang at its
// first log line (holding whatever file it had opened). The writer is stopped
// across the fork, so the child starts with no lock held and its log lines
// are refused; the parent's writer starts again at once.
#pragma once

#include <sys/types.h>

namespace TestSupport {

// As fork(): 0 in the child, the child's id (or -1) in the parent.
pid_t ForkWithLogWriterStopped();

}  // namespace TestSupport
