/*
 * Decides, from a command id and a snapshot of the view's state, whether a menu item is enabled
 * and whether it is ticked. Both functions take the whole state as an argument and keep none here,
 * so ApplyCommandRules can ask them about one item after another. An id without a case is enabled
 * but not ticked.
 */
#include "app/CommandRules.h"

#include <initializer_list>

#include "app/MainMenu.h"
#include "data/COndrimaDoc.h"

namespace {

using S = ScreenMode;

bool On(S screen, std::initializer_list<S> screens)
{
    for (S s : screens)
        if (s == screen)
            return true;
    return false;
}

} // namespace

bool IsCommandEnabled(int commandId, const CommandState& state)
{
    const S s = state.screen;
    switch (commandId) {
    case kIdFileNew:
    case kIdReviewTest:
    case kIdReviewSavedTest:
    case kIdDownloadFromPenDrive:
    case kIdAppExit:
    case kIdDemo:
        return s == S::Idle;
    case kIdReanalyseTest:
    case kIdConfigure:
        return On(s, {S::Idle, S::Review});
    case kIdFilePrint:
    case kIdFilePrintPreview:
        // Not on the download screen either: it has no test to print yet.
        return On(s, {S::FullDisclosure, S::BeatSelection, S::Review, S::Medians});
    case kIdSaveTestForBackup:
    case kIdMarkedNoisyData:
        return s == S::Review;
    // Excludes one screen instead of listing the allowed ones, so a mode added to ScreenMode is
    // enabled here without an edit.
    case kIdMarkedPagesList:
        return s != S::Idle;
    case kIdPatientDetails:
        return COndrimaDoc::OnUpdateEditPatientDetails(s);
    case kIdSummaryReport:
        return COndrimaDoc::OnUpdateEditSummaryReport(s);
    case kIdHrvReport:
        // Greyed once the HRV pages are up, while IsCommandChecked still ticks it: with hrvReport
        // true the item shows checked and disabled.
        return s == S::Review && !state.hrvReport;
    case kIdClassificationExit:
        // Menu 133's only item stays greyed: the panel leaves the classification.
        return false;
    default:
        return true;
    }
}

bool IsCommandChecked(int commandId, const CommandState& state)
{
    switch (commandId) {
    case kIdDemo:
        return state.demo;
    case kIdHrvReport:
        return state.hrvReport;
    default:
        return false;
    }
}
