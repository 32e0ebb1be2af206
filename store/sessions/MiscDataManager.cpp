#include "store/sessions/MiscDataManager.h"

namespace Tax {

int MiscDataManager::TracksClosedState()
{
    return 0;
}

}  // namespace Tax
