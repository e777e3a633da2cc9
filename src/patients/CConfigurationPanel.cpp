/*
 * Puts eight settings pages on one sheet, two of them the same class in its two modes, and has a
 * view that is not idle analyse its test again when a prematurity is applied.
 */
#include "patients/CConfigurationPanel.h"

#include "host/Globals.h"
#include "host/ViewHost.h"

CConfigurationPanel::CConfigurationPanel(const QString& caption, QWidget* parent, int firstPage)
    : PropertySheet(caption, parent)
{
    m_hospital.SetReferrerMode(false);
    m_referrer.SetReferrerMode(true);
    // The order here gives the tab numbers, so it must match the Tab enum, by which OnInitDialog
    // names two of the tabs.
    for (PropertyPage* page :
         std::initializer_list<PropertyPage*>{&m_hospital, &m_printing, &m_prematurity, &m_labels,
                                              &m_comments, &m_referrer, &m_pauseTime, &m_downloadSpeed})
        AddPage(page);
    SetStartPage(firstPage);
    connect(&m_prematurity, &CPrematurityOfSVE::prematurityApplied, this,
            &CConfigurationPanel::OnPrematurityApplied);
}

// The pages go in reverse order, as members do, while the sheet still holds them.
CConfigurationPanel::~CConfigurationPanel() = default;

void CConfigurationPanel::OnInitDialog()
{
    SetTabText(kHospitalTab, QStringLiteral("Hospital Details"));
    SetTabText(kReferrerTab, QStringLiteral("Referring doctor details"));
}

void CConfigurationPanel::OnPrematurityApplied()
{
    // With no view, or an idle one, nothing is analysed.
    if (g_pView && g_pView->GetScreenMode() != ScreenMode::Idle)
        g_pView->CommitEditsAndReanalyse();
}
