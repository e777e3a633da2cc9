#pragma once

#include <cstdint>

// What the idle-time classification shows on the template classification
// screen. The application's screen implements it; a headless run uses the
// defaults, which show nothing and answer the missing-data question No.
class ClassificationView {
public:
    virtual ~ClassificationView() = default;

    // "Stop the classification?" after minutes without data: true for Yes.
    virtual bool AskStopForMissingData() { return false; }
    // A please-wait box while the sample file is cut; shown, then hidden.
    virtual void ShowCutInProgress(bool /*shown*/) {}
    virtual void DrawTemplateLabels() {}
    // A new template count: the panel's page count and page buttons, then its page.
    virtual void TemplateCountChanged(int /*count*/) {}
    // The template page the panel shows (0 first), and its redraw.
    virtual int CurrentTemplatePage() const { return 0; }
    virtual void DrawTemplatePage() {}
    virtual void AppendLiveHeartRate(std::uint8_t /*heartRate*/) {}
    // The end of the recording: View Trends enabled, the full menu back.
    virtual void ClassificationFinished() {}
};
