// With --benchmark-marks the program tells a benchmark on its standard
// output (BenchmarkMarkLine.h) when an interview page was shown and where
// its heading is on the screen, when the refund box painted a new federal
// figure, and the processor time of the user-interface thread in the
// InputWorkMeter::kWindowMs after an input.
// It only writes; it watches through an application event filter and the
// interview browser's signal, and changes nothing the program does.
#pragma once

#include <QObject>
#include <QPointer>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "app/core/BenchmarkMarkLine.h"
#include "app/core/InputWorkMeter.h"

class QRMLInterviewBrowser;

class BenchmarkMarks : public QObject {
public:
    static constexpr const char* kSwitch = "--benchmark-marks";
    // Takes the switch out of `arguments`; when it was there, the marks
    // installed on the application (null otherwise).
    static std::unique_ptr<BenchmarkMarks> InstallIfAsked(std::vector<std::string>& arguments);

    BenchmarkMarks();
    ~BenchmarkMarks() override;

    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void Watch(QRMLInterviewBrowser* browser);
    void PageShown(QRMLInterviewBrowser* browser);
    static void Write(const Marks::Mark& mark);

    std::vector<QPointer<QRMLInterviewBrowser>> browsers_;
    std::string lastRefund_;
    InputWorkMeter inputWork_;
};
