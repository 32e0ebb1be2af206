/*
 * Takes the message over by move; what() later points into it.
 */
#include "platform/net/InternetException.h"

#include <utility>

namespace platform {

InternetException::InternetException(int errorCode, std::string message)
    : errorCode_(errorCode), message_(std::move(message))
{
}

}  // namespace platform
