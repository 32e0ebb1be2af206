// A page renderer over fake print items queued in the fake application, with
// the services and the printer port a print job reaches.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <initializer_list>
#include <memory>
#include <string>
#include <vector>

#include "modules/host/CTaxModuleManager.h"
#include "print/view/PageRenderer.h"
#include "tests/print/view/FakePrinter.h"
#include "tests/print/view/PrintFakes.h"
#include "tests/support/FakeAppServices.h"
#include "tests/support/QtApp.h"

namespace PrintFakes {

class QueuedPagesTest : public testing::Test {
protected:
    static void SetUpTestSuite() { TestSupport::EnsureQtApplication(); }

    // Queues `count` one-page items "p1", "p2", ...; those at the given
    // zero-based positions turn the page to landscape.
    void Queue(int count, std::initializer_list<int> landscape)
    {
        for (int i = 0; i < count; ++i) {
            const bool turned = std::find(landscape.begin(), landscape.end(), i) != landscape.end();
            items.push_back(std::make_unique<FakeItem>(20, 1, turned ? CalcModule::PrintItemFlag::Landscape : 0,
                                                       "p" + std::to_string(i + 1)));
            app.AddPrintItem(items.back().get());
        }
    }

    TestSupport::FakeAppServices services;
    FakePrinterPort printer;
    CTaxModuleManager host;
    FakeApp app;
    FakeSurface surface;
    PrintView::PageRenderer renderer{host, app, surface};
    std::vector<std::unique_ptr<FakeItem>> items;
    PrintCenter::PrintJobOptions options{&host, &app};
};

}  // namespace PrintFakes
