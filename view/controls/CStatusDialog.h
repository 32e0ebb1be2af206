// A please-wait box: it starts a long job from a timer right after it shows,
// so that its message is on screen while the job runs on this thread.
#pragma once

#include <functional>
#include <string>

#include "platform/ui/Dialog.h"

class QPlainTextEdit;
class QProgressBar;

class CStatusDialog : public platform::ui::Dialog {
    Q_OBJECT

public:
    static constexpr int IDD = 737;
    static constexpr int kMessageControl = 1019;
    static constexpr int kProgressControl = 1162;
    // The timer that starts the job.
    static constexpr unsigned int kStartTimer = 1;

    // A job runs once, with the dialog; the brokerage and W-2 jobs end the
    // dialog themselves (the brokerage job with 0), the report job is
    // followed by the end with 0.
    using Job = std::function<void(CStatusDialog&)>;

    enum class JobKind { None, Brokerage, W2, Report };
    // The message and the delay before the job starts for a kind of job.
    static std::string MessageFor(JobKind kind);
    static unsigned int StartDelayMs(JobKind kind);

    explicit CStatusDialog(QWidget* parent = nullptr);

    // The caller sets one of the three before DoModal.
    void SetBrokerageJob(Job job) { brokerageJob_ = std::move(job); }
    void SetW2Job(Job job) { w2Job_ = std::move(job); }
    void SetReportJob(Job job) { reportJob_ = std::move(job); }
    JobKind GetJobKind() const;

    QProgressBar* Progress() const { return progress_; }
    std::string GetMessageText() const;

    void OnTimer(unsigned int timerId) override;

protected:
    bool OnInitDialog() override;

private:
    QPlainTextEdit* message_ = nullptr;
    QProgressBar* progress_ = nullptr;
    Job brokerageJob_;
    Job w2Job_;
    Job reportJob_;
};
