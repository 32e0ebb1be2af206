// The desktop's message bus connected on a thread of its own while start-up
// goes on. The first widget that tells the accessibility bridge of a change
// (a button's text) makes the bridge, and the bridge waits for the session
// bus; where no bus runs, for the bus library's attempt to start one to fail.
// The connection is made once a process and kept, so made ahead, the bridge
// finds it ready and the first window does not wait for it.
#pragma once

#include <thread>

namespace platform::ui {

// Made once the application object exists, gone before it: the connection
// is asked for on a thread that ends with this.
class SessionBusAhead {
public:
    SessionBusAhead();
    ~SessionBusAhead();
    SessionBusAhead(const SessionBusAhead&) = delete;
    SessionBusAhead& operator=(const SessionBusAhead&) = delete;

private:
    std::thread worker;
};

}  // namespace platform::ui
