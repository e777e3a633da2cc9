#pragma once

#include <memory>

#include "analysis/ClassificationView.h"

class CUserMessageBox;

// What the idle-time classification shows on the screen: the missing-data
// question, the please-wait box of the cut, and the full menu back at the end.
class AppClassificationView : public ClassificationView {
public:
    AppClassificationView();
    ~AppClassificationView() override;

    bool AskStopForMissingData() override;
    void ShowCutInProgress(bool shown) override;
    void ClassificationFinished() override;

private:
    std::unique_ptr<CUserMessageBox> m_pleaseWait;
};
