/*
 * Tracks whether the template editor shows a page of thumbnails or a single beat, and which one.
 * Start resets this for a template, and Refresh has to follow each change of the beat count. Steps
 * are made first and then brought back into range by Clamp, so callers may step past either end.
 */
#include "panels/TemplateEditorState.h"

#include <algorithm>

void TemplateEditorState::Start(int beatCount)
{
    m_pageMode = true;
    m_lastViewedMark = false;
    m_page = 0;
    m_currentBeat = 0;
    m_selection.Resize(0);
    Refresh(beatCount);
}

void TemplateEditorState::Refresh(int beatCount)
{
    m_beatCount = std::max(beatCount, 0);
    m_pageCount = ThumbnailPageCount(m_beatCount, kBeatsPerPage);
    m_selection.Resize(m_beatCount);
    Clamp();
}

void TemplateEditorState::Clamp()
{
    // Several beats may have left the template at once, or all of them.
    m_currentBeat = std::clamp(m_currentBeat, 0, std::max(m_beatCount - 1, 0));
    // With no pages the upper bound would be -1, below the lower one, which std::clamp does not
    // allow; std::max holds it at 0.
    m_page = std::clamp(m_page, 0, std::max(m_pageCount - 1, 0));
    if (m_beatCount == 0)
        m_pageMode = true;
}

ThumbnailPage TemplateEditorState::PageItems() const
{
    return ThumbnailPageItems(m_page, m_beatCount, kBeatsPerPage);
}

void TemplateEditorState::Next()
{
    if (m_pageMode)
        ++m_page;
    else
        ++m_currentBeat;
    Clamp();
}

void TemplateEditorState::Previous()
{
    if (m_pageMode)
        --m_page;
    else
        --m_currentBeat;
    Clamp();
}

void TemplateEditorState::ScrollTo(int n)
{
    if (m_pageMode)
        m_page = n;
    else
        m_currentBeat = n;
    Clamp();
}

void TemplateEditorState::ShowBeat(int i)
{
    if (i < 0 || i >= m_beatCount)
        return;
    m_currentBeat = i;
    m_pageMode = false;
}

bool TemplateEditorState::GoBack()
{
    m_selection.Clear();
    if (m_pageMode)
        return true;
    m_pageMode = true;
    m_lastViewedMark = true;
    // Opens the page that holds the beat last viewed: beat kBeatsPerPage - 1 is still on page 0,
    // the next one on page 1.
    m_page = m_currentBeat / kBeatsPerPage;
    Clamp();
    return false;
}
