#pragma once

#include <vector>

#include "panels/CControlPanel.h"
#include "panels/TemplateEditorState.h"

// The similar-beats screen's panel: every beat the analysis gave one template,
// 28 to a page as thumbnails or one at a time as an 8-second strip of the
// three channels. A click opens a beat alone; Ctrl and Shift clicks select
// beats for the view's relabelling, which reads them from here. Back returns
// from one beat to its page, and from the pages to template classification.
class CTemplateEditor : public CControlPanel {
    Q_OBJECT
public:
    static constexpr int kDialogId = 181;
    static constexpr int kIdBack = 2;
    static constexpr int kFirstThumbnailPane = 2;

    explicit CTemplateEditor(QWidget* parent = nullptr);

    void Next();
    void Previous();
    // The page strip's thumb: page n, or beat n alone.
    void ScrollTo(int n);
    void ShowBeat(int i);
    // A left click on beat `beat` of the template with the click's key flags.
    void OnBeatClick(int beat, unsigned keyFlags);
    void GoBack();
    void DrawPage();

    bool IsPageMode() const { return m_state.IsPageMode(); }
    int GetPage() const { return m_state.Page(); }
    int GetCurrentBeat() const { return m_state.CurrentBeat(); }
    int GetScrollCount() const { return m_state.ScrollCount(); }
    int GetBeatCount() const { return m_state.BeatCount(); }
    int GetTemplateIndex() const { return m_nTemplateIndex; }
    // The beat-list index of the template's beat i; -1 past the template's beats.
    int GetBeatListIndex(int i) const;
    // The beat thumbnail pane `pane` stands for on the page shown, which may
    // be past the template's beats; -1 for a pane that is no thumbnail.
    int BeatAtPane(int pane) const;
    // The beat-list indices of the selected beats in the template's order; the selection goes.
    std::vector<int> GetSelectedBeats();
    static const char* GetLabelText(int beatClass);
    const TemplateEditorState& State() const { return m_state; }

    // ---- The view's calls --------------------------------------------------------
    void DrawScreen() override { DrawPage(); }
    bool PagesWithArrowKeys() const override { return true; }
    void PreviousPage() override { Previous(); }
    void NextPage() override { Next(); }
    void ScrollToPage(int page) override { ScrollTo(page); }
    int ScrollPosition() const override { return m_state.ScrollPosition(); }
    int ScrollCount() const override { return m_state.ScrollCount(); }

protected:
    void OnInitDialog() override;
    void paintEvent(QPaintEvent* event) override;

private:
    // The template's beats taken again: the view's relabelling may have moved some out.
    void RefreshBeats();
    void SetStripPosition();
    void DrawThumbnails();
    void DrawSingleBeat();

    TemplateEditorState m_state;
    int m_nTemplateIndex = -1;
    std::vector<int> m_beatIndexes; // beat-list index of each beat of the template
    std::vector<int> m_positions;   // its sample position
};
