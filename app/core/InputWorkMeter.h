// The processor time the user-interface thread spends on one input: opened by
// a key or mouse button reaching a widget, it writes an input-work mark
// (BenchmarkMarkLine.h) with the thread's processor time in the kWindowMs
// after that input. The program's marks and the benchmarks' bare web view use
// the same meter, so the program's figure and its floor count alike.
// Install it as an application event filter; it only watches.
#pragma once

#include <QObject>
#include <cstdint>

class InputWorkMeter : public QObject {
public:
    // How long after an input the thread's work is counted.
    static constexpr int kWindowMs = 200;

    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void EndWindow();

    // The window: when it opened (0: none) and the thread's processor time then.
    std::int64_t inputAt_ = 0;
    std::int64_t inputCpuAt_ = 0;
};
