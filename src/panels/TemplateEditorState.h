#pragma once

#include "panels/ThumbnailPages.h"
#include "panels/ThumbnailSelection.h"

// The similar-beats screen's state without its widgets: the beats of one
// template as pages of 28 thumbnails or one beat at a time, the page or beat
// on show, the Ctrl/Shift selection and the beat last viewed alone.
//
// The beat count may shrink under the screen (the view's relabelling moves
// beats out of the template): the page and the beat on show are then held to
// what is left, and with no beat left the screen shows an empty page.
class TemplateEditorState {
public:
    static constexpr int kBeatsPerPage = 28;

    // A fresh screen of `beatCount` beats: the first page, nothing selected.
    void Start(int beatCount);
    // The template's beat count taken again before a redraw.
    void Refresh(int beatCount);

    bool IsPageMode() const { return m_pageMode; }
    int Page() const { return m_page; }
    int PageCount() const { return m_pageCount; }
    int CurrentBeat() const { return m_currentBeat; }
    int BeatCount() const { return m_beatCount; }
    // The beat to mark on its page: the one last viewed alone.
    bool IsMarked(int beat) const { return m_lastViewedMark && beat == m_currentBeat; }
    // The page strip's range (pages, or beats alone) and its thumb.
    int ScrollCount() const { return m_pageMode ? m_pageCount : m_beatCount; }
    int ScrollPosition() const { return m_pageMode ? m_page : m_currentBeat; }
    ThumbnailPage PageItems() const;

    // One page (or beat) on or back, held within the template.
    void Next();
    void Previous();
    // The strip's thumb at page (or beat) n.
    void ScrollTo(int n);
    // Beat i alone.
    void ShowBeat(int i);
    // Back drops the selection; from one beat it returns to the page holding
    // it, with the beat marked. True when the screen is to be left (Back on the pages).
    bool GoBack();

    ThumbnailSelection& Selection() { return m_selection; }
    const ThumbnailSelection& Selection() const { return m_selection; }

private:
    void Clamp();

    bool m_pageMode = true;
    bool m_lastViewedMark = false;
    int m_page = 0;
    int m_pageCount = 0;
    int m_currentBeat = 0;
    int m_beatCount = 0;
    ThumbnailSelection m_selection;
};
