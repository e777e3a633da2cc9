#pragma once

#include <memory>

#include "analysis/ClassificationView.h"

class CUserMessageBox;

// What the idle-time classification shows on the screen: the missing-data
// question, the please-wait box of the cut, the live heart-rate trend, and
// through the classification panel its template labels, pages and View
// Trends; the full menu back at the end.
class AppClassificationView : public ClassificationView {
public:
    AppClassificationView();
    ~AppClassificationView() override;

    bool AskStopForMissingData() override;
    void ShowCutInProgress(bool shown) override;
    void DrawTemplateLabels() override;
    void TemplateCountChanged(int count) override;
    int CurrentTemplatePage() const override;
    void DrawTemplatePage() override;
    void AppendLiveHeartRate(std::uint8_t heartRate) override;
    void ClassificationFinished() override;

private:
    std::unique_ptr<CUserMessageBox> m_pleaseWait;
};
