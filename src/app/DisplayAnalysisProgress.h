#pragma once

#include "analysis/AnalysisProgress.h"
#include "display/CDisplayManager.h"

// The arrhythmia analysis's progress in the box and bar of the screen's display manager.
class DisplayAnalysisProgress : public AnalysisProgress {
public:
    explicit DisplayAnalysisProgress(CDisplayManager* display) : m_display(display) {}
    void ShowProgress() override
    {
        if (m_display)
            m_display->ShowAnalysisProgress();
    }
    void InitProgressRange() override
    {
        if (m_display)
            m_display->InitProgressRange();
    }
    void StepProgress() override
    {
        if (m_display)
            m_display->StepProgress();
    }

private:
    CDisplayManager* m_display;
};
