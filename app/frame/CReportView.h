// The report view. A placeholder until the reports are built.
#pragma once

#include <string>

#include "platform/ui/View.h"

class CReportView : public platform::ui::View {
    Q_OBJECT

public:
    explicit CReportView(QWidget* parent = nullptr);
    ~CReportView() override;

    std::string GetText() const;
};
