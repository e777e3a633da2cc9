#pragma once

// Which page the review screen shows: one of the three trend pages, or, in
// HRV mode, one of the four heart-rate-variability pages. Previous and Next
// step the pages of the mode on show and stop at its first and last page.
class ReviewPages {
public:
    static constexpr int kTrendPages = 3;
    static constexpr int kHrvPages = 4;

    int TrendPage() const { return m_trendPage; }
    // Held within 1..3.
    void SetTrendPage(int page);
    bool IsHrvMode() const { return m_hrvMode; }
    int HrvPage() const { return m_hrvPage; }

    // Entering starts at HRV page 1; leaving keeps the trend page.
    void SetHrvMode(bool on);
    void Next();
    void Previous();

    // Previous and Next of the page on show.
    bool PreviousEnabled() const;
    bool NextEnabled() const;

private:
    int m_trendPage = 1;
    bool m_hrvMode = false;
    int m_hrvPage = 1;
};
