// What the application tests share: a program folder with the stand-in
// modules of chosen return types, and a return document over the program's
// return store.
#pragma once

#include <filesystem>
#include <string>

#include "app/core/StartupObjects.h"
#include "platform/ui/Document.h"
#include "store/desktopdata/DesktopDataManager.h"

namespace AppTest {

// Copies the modules of one return type ("1040", "1120S" ...) and its
// module information file from the build's program folder into `program`.
inline void StageType(const std::filesystem::path& source, const std::filesystem::path& program,
                      const std::string& typeText)
{
    for (const auto& entry : std::filesystem::directory_iterator(source)) {
        const std::string name = entry.path().filename().string();
        if (name.rfind(typeText + "_", 0) == 0 || name == typeText + "PrepModuleInfo16.ini")
            std::filesystem::copy_file(entry.path(), program / name,
                                       std::filesystem::copy_options::overwrite_existing);
    }
}

// A return document over the program's return store, as the real one reads
// and writes it.
class StoreDocument : public platform::ui::Document {
public:
    bool OnOpenDocument(const std::string& path) override
    {
        theDataManager.Close(true);
        if (theDataManager.Open(Tax::xstring(path.c_str()), 0) != 1) return false;
        SetModifiedFlag(false);
        return true;
    }
    bool OnNewDocument() override
    {
        theDataManager.Close(true);
        return platform::ui::Document::OnNewDocument();
    }
};

}  // namespace AppTest
