/*
 * Maps a screen mode to a newly made panel object, in one function for the control panel and in
 * another for the scroll strip. Each call hands ownership of what it makes to the caller, and
 * nothing is kept here. Null is a regular answer of both, so the caller has to test for it.
 */
#include "panels/ScreenPanels.h"

#include "panels/CBeatSelectionPanel.h"
#include "panels/CClassificationControlPanel.h"
#include "panels/CControlPanel.h"
#include "panels/CFullDisclosureControlPanel.h"
#include "panels/CIdleScreen.h"
#include "panels/COneMinuteDisclosure.h"
#include "panels/CReviewControlPanel.h"
#include "panels/CScrollBarControl.h"
#include "panels/CTemplateEditor.h"
#include "panels/CViewMediansPanel.h"

std::unique_ptr<CControlPanel> MakeScreenPanel(ScreenMode mode)
{
    switch (mode) {
    case ScreenMode::Idle:
        return std::make_unique<CIdleScreen>();
    case ScreenMode::FullDisclosure:
        return std::make_unique<CFullDisclosureControlPanel>();
    case ScreenMode::OneMinuteFromFullDisclosure:
    case ScreenMode::OneMinuteFromReviewTrend:
    case ScreenMode::OneMinuteFromReview: {
        // The mode decides how the panel starts: it is set before its window exists.
        auto panel = std::make_unique<COneMinuteDisclosure>();
        // The three one-minute modes share this class, so the value passed here is what tells the
        // panel which of them it serves.
        panel->SetMode(ScreenModeValue(mode));
        return panel;
    }
    case ScreenMode::BeatSelection:
        return std::make_unique<CBeatSelectionPanel>();
    case ScreenMode::TemplateClassification:
        return std::make_unique<CClassificationControlPanel>();
    case ScreenMode::SimilarBeats:
        return std::make_unique<CTemplateEditor>();
    case ScreenMode::Review:
        return std::make_unique<CReviewControlPanel>();
    case ScreenMode::Medians:
        return std::make_unique<CViewMediansPanel>();
    // Leads to the null return below. With no default label in this switch, a compiler can warn of
    // a mode that has no case.
    case ScreenMode::Download:
        break;
    }
    return nullptr;
}

std::unique_ptr<CControlPanel> MakeScrollStrip(ScreenMode mode)
{
    switch (mode) {
    case ScreenMode::FullDisclosure:
    case ScreenMode::OneMinuteFromFullDisclosure:
    case ScreenMode::OneMinuteFromReviewTrend:
    case ScreenMode::OneMinuteFromReview:
    case ScreenMode::BeatSelection:
    case ScreenMode::SimilarBeats:
    case ScreenMode::Review:
        return std::make_unique<CScrollBarControl>(mode);
    // A mode added later ends up here without a compiler warning and gets no strip.
    default:
        return nullptr;
    }
}
