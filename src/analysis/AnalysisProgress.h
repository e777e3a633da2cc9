#pragma once

// The progress bar of a long analysis step. The screen's display manager
// drives a real bar; headless callers pass none.
class AnalysisProgress {
public:
    virtual ~AnalysisProgress() = default;
    virtual void ShowProgress() {}        // the box with its bar, before the step starts
    virtual void InitProgressRange() = 0; // range 0..100
    virtual void StepProgress() = 0;      // one step further
};
