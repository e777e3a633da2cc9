#pragma once

#include <vector>

#include "analysis/ClassificationView.h"
#include "panels/CControlPanel.h"
#include "panels/TemplatePageState.h"
#include "panels/ThumbnailSelection.h"
#include "platform/qt/Canvas.h"

class QFrame;
class QLabel;
class QLineEdit;

// The template classification screen's panel. While the idle-time
// classification runs it shows the templates found so far, 15 to a page
// (waveform, number, beat count and label), beside the live heart-rate trend;
// a click on a template opens its beats, Ctrl and Shift clicks select
// templates for the view's relabelling, and once the classification is done
// View Trends analyses the test and goes to the review screen.
//
// It is what the classification draws through (ClassificationView): labels
// after every record, the pages as templates are made, View Trends at the end.
class CClassificationControlPanel : public CControlPanel, public ClassificationView {
    Q_OBJECT
public:
    static constexpr int kDialogId = 176;
    static constexpr int kIdNext = 1003;
    static constexpr int kIdPrevious = 1004;
    static constexpr int kIdViewTrends = 1002;
    static constexpr int kIdExit = 2;
    static constexpr int kIdGoToPage = 1033;
    static constexpr int kIdPageNumber = 1032;
    static constexpr int kIdTemplateGroup = 1028;
    static constexpr int kSelectionSize = 2000;
    // The thumbnail panes 2 .. 16.
    static constexpr int kFirstThumbnailPane = 2;

    explicit CClassificationControlPanel(QWidget* parent = nullptr);

    void DrawTemplatePage() override;
    void DrawTemplateLabels() override;
    void EnablePageButtons(bool previous, bool next);
    void EnableViewTrends();
    // The selected templates among those in use, ascending; the selection and its anchor go.
    std::vector<int> GetSelectedTemplates();
    // A left click on template t with the click's mouse key flags.
    void OnTemplateClick(int t, unsigned keyFlags);
    void ConfirmExit();
    static const char* GetLabelName(int beatClass);

    int GetPage() const { return m_pages.Page(); }
    int GetPageCount() const { return m_pages.PageCount(); }
    // The template thumbnail pane `pane` stands for on the page shown, which
    // may be past the templates in use; -1 for a pane that is no thumbnail.
    int TemplateAtPane(int pane) const;
    const ThumbnailSelection& Selection() const { return m_selection; }
    QLineEdit* PageEdit() const { return m_pPageEdit; }

    // ---- The view's calls --------------------------------------------------------
    void DrawScreen() override { DrawTemplatePage(); }
    bool PagesWithArrowKeys() const override { return true; }
    void PreviousPage() override;
    void NextPage() override;
    ClassificationView* Classification() override { return this; }

    // ---- The classification's ----------------------------------------------------
    void TemplateCountChanged(int count) override;
    int CurrentTemplatePage() const override { return m_pages.Page(); }
    void ClassificationFinished() override { EnableViewTrends(); }

protected:
    void OnInitDialog() override;
    void paintEvent(QPaintEvent* event) override;

private:
    void LayoutControls();
    void ShowPageNumber();
    void StorePageAndDraw();
    int TemplateCount() const;
    Colour ThumbnailBack(int t) const;
    void DrawLabels(int pane, int t, Colour back);
    void DrawTemplate(int pane, int t);

    void OnBnClickedViewTrends();
    void OnBnClickedGoToPage();
    void OnEnKillfocusPage();

    TemplatePageState m_pages;
    ThumbnailSelection m_selection{kSelectionSize};
    // The group box "Template" (1028) around the page buttons.
    QFrame* m_pGroup = nullptr;
    QLabel* m_pGroupCaption = nullptr;
    QLineEdit* m_pPageEdit = nullptr;
    bool m_bCheckingPage = false;
};
