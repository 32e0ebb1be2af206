// The e-file offer to preparers: why to file their clients' returns
// electronically and how to obtain the EFIN that allows it.
#pragma once

#include <string>

#include "platform/ui/Dialog.h"

class QLabel;

namespace EfileCenter {

class CEFPitchDlg : public platform::ui::Dialog {
    Q_OBJECT

public:
    static constexpr int kTemplateId = 671;
    static constexpr int kOffer = 1271;
    static constexpr const char* kCaption = "Refunds in Half the Time!";
    static constexpr const char* kOfferText =
        "File your clients' returns electronically: their refunds arrive in half the time of a paper return, and "
        "the IRS confirms that it received each return.";

    explicit CEFPitchDlg(QWidget* parent = nullptr);

    std::string OfferText() const;

protected:
    bool OnInitDialog() override;

private:
    QLabel* offer_ = nullptr;
};

}  // namespace EfileCenter
