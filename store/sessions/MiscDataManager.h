#pragma once

#include "store/desktopdata/DesktopDataManager.h"

namespace Tax {

// The manager of a preparer data file (pr16master.dat, pr16client.dat ...),
// held open by a DataFileSession between saves. Unlike a return file it
// never writes DATAMGR CLOSED, and Save neither closes the file nor runs the
// automatic backup step.
class MiscDataManager : public DesktopDataManager {
public:
    int TracksClosedState() override;
};

}  // namespace Tax
