#pragma once

#include "download/CDownloadSpeed.h"
#include "download/CMediaDriveSelector.h"
#include "patients/CHospitalConfiguration.h"
#include "patients/CLabelsEditor.h"
#include "patients/CPauseTime.h"
#include "patients/CPrematurityOfSVE.h"
#include "patients/CStandardCommentList.h"
#include "platform/qt/PropertySheet.h"
#include "printing/CPrintingDetailsEditor.h"

// The "Configure" sheet: every setting of the program, one page per settings
// file. The view keeps one for the whole run; the pages keep their members
// between runs and read their files again when a run shows them.
//
// Tabs: 0 Hospital Details, 1 Printing details, 2 Prematurity of SVE,
// 3 Labels List, 4 Standard comment list, 5 Referring doctor details,
// 6 Pause Time, 7 Download Speed. The media drive page is a member that is
// never a tab. OK applies the pages in this order, so an SVE prematurity
// taken while a test is on screen has that test analysed again before the
// Pause Time page writes its file.
class CConfigurationPanel : public PropertySheet {
    Q_OBJECT
public:
    enum Tab {
        kHospitalTab,
        kPrintingTab,
        kPrematurityTab,
        kLabelsTab,
        kCommentsTab,
        kReferrerTab,
        kPauseTimeTab,
        kDownloadSpeedTab,
        kTabCount
    };

    explicit CConfigurationPanel(const QString& caption = {}, QWidget* parent = nullptr, int firstPage = 0);
    ~CConfigurationPanel() override;

    CHospitalConfiguration& HospitalPage() { return m_hospital; }
    CPrintingDetailsEditor& PrintingPage() { return m_printing; }
    CPrematurityOfSVE& PrematurityPage() { return m_prematurity; }
    CLabelsEditor& LabelsPage() { return m_labels; }
    CStandardCommentList& CommentsPage() { return m_comments; }
    CHospitalConfiguration& ReferrerPage() { return m_referrer; }
    CPauseTime& PauseTimePage() { return m_pauseTime; }
    CDownloadSpeed& DownloadSpeedPage() { return m_downloadSpeed; }
    const CMediaDriveSelector& MediaDrivePage() const { return m_mediaDrive; }

protected:
    // Tabs 0 and 5 get their own texts: both pages carry one caption.
    void OnInitDialog() override;

private:
    // A prematurity written while a test is on screen: the test is analysed again.
    static void OnPrematurityApplied();

    CHospitalConfiguration m_hospital;
    CPrintingDetailsEditor m_printing;
    CPrematurityOfSVE m_prematurity;
    CLabelsEditor m_labels;
    CStandardCommentList m_comments;
    CHospitalConfiguration m_referrer;
    CPauseTime m_pauseTime;
    CDownloadSpeed m_downloadSpeed;
    CMediaDriveSelector m_mediaDrive;
};
