#pragma once

#include "html/browser/PageEnvironment.h"

namespace ReportsTest {

// The pages' environment as the program's ("QUORIN" resources) for the
// object's life; the one before comes back after it.
class ProgramPages {
public:
    ProgramPages() : saved_(Html::Environment())
    {
        Html::PageEnvironment environment;
        environment.moduleName = "QUORIN";
        Html::SetEnvironment(environment);
    }
    ~ProgramPages() { Html::SetEnvironment(saved_); }
    ProgramPages(const ProgramPages&) = delete;
    ProgramPages& operator=(const ProgramPages&) = delete;

private:
    Html::PageEnvironment saved_;
};

}  // namespace ReportsTest
