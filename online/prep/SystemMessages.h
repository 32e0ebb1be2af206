// The practice's system broadcasts: the list the service sends, the text a
// broadcast is shown with, and the ids already shown in this run.
#pragma once

#include <cstddef>
#include <mutex>
#include <set>
#include <string>
#include <vector>

namespace PrepSession {

struct SystemMessageRec {
    int MessageID = 0;
    std::string Message;
    int MessageType = 0;
    bool Active = false;
    std::string StartDate;
    std::string EndDate;
    int MinutesLeft = 0;
};

// Bounds of what one poll takes from the service.
inline constexpr std::size_t kMaxSystemMessages = 64;
inline constexpr std::size_t kMaxSystemMessageLength = 4096;

// Reads a reply body: an array of message objects. False when it is not an
// array; elements that are not objects are skipped, members of another type
// keep their defaults, texts are cut to kMaxSystemMessageLength and the list
// to kMaxSystemMessages.
bool ReadSystemMessages(const std::string& body, std::vector<SystemMessageRec>& messages);

// The box's text: the heading, a blank line, the message with every
// "{MinutesLeft}" replaced by the minutes.
std::string BroadcastText(const SystemMessageRec& message);

// Ids of the broadcasts shown; safe from any thread.
class ShownMessages {
public:
    // True when the id was not there and is now.
    bool Add(int id);
    bool Contains(int id) const;

private:
    mutable std::mutex mutex_;
    std::set<int> ids_;
};

// The one set of the program's run.
ShownMessages& ShownBroadcasts();

}  // namespace PrepSession
