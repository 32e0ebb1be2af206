#pragma once

namespace Quorin {

// The interview as the mark-up processors see it: the role the program's
// interview manager plays for them. The built handlers read nothing of the
// interview yet; each later handler (titles with their bookmarks, the
// review elements, the interview's condition keywords) adds here the one
// operation it needs, so that this folder never includes the scripts.
class IInterviewState {
public:
    virtual ~IInterviewState() = default;
};

}  // namespace Quorin
