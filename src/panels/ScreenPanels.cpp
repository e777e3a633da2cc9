#include "panels/ScreenPanels.h"

#include "panels/CBeatSelectionPanel.h"
#include "panels/CClassificationControlPanel.h"
#include "panels/CControlPanel.h"
#include "panels/CIdleScreen.h"
#include "panels/CReviewControlPanel.h"
#include "panels/CTemplateEditor.h"
#include "panels/CViewMediansPanel.h"

namespace {

// Dialog resources of the screens' panels and of the scroll strip.
constexpr int kFullDisclosureDialog = 168;
constexpr int kOneMinuteDialog = 131;
constexpr int kScrollStripDialog = 141;

std::unique_ptr<CControlPanel> Plain(int dialogId)
{
    return std::make_unique<CControlPanel>(dialogId);
}

} // namespace

std::unique_ptr<CControlPanel> MakeScreenPanel(ScreenMode mode)
{
    switch (mode) {
    case ScreenMode::Idle:
        return std::make_unique<CIdleScreen>();
    case ScreenMode::FullDisclosure:
        return Plain(kFullDisclosureDialog);
    case ScreenMode::OneMinuteFromFullDisclosure:
    case ScreenMode::OneMinuteFromReviewTrend:
    case ScreenMode::OneMinuteFromReview:
        return Plain(kOneMinuteDialog);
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
        return std::make_unique<CControlPanel>(kScrollStripDialog, 2);
    case ScreenMode::SimilarBeats:
        return std::make_unique<CControlPanel>(kScrollStripDialog, 30);
    case ScreenMode::Review:
        return std::make_unique<CControlPanel>(kScrollStripDialog, 6);
    default:
        return nullptr;
    }
}
