#pragma once

#include <QDialog>

#include <string>
#include <vector>

#include "patients/DialogExchange.h"

class COndrimaDoc;
class CloseUpComboBox;
class QComboBox;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;

// "Summary report for events", the second page of the summary editor: the
// event and ST figures of the test's summary, the summary text itself with
// the standard comments to insert into it, and the doctor's name. The totals,
// pairs, analysed minutes and the reference channel's ST minutes are written
// into the document as they are typed, each with its phrase patched in the
// text; choosing a channel or changing a delta ST value or time writes the
// summary text anew from the figures. "OK" writes the page and saves the
// test document; "<-----" (and Escape) goes back to the patient page.
class CSummaryDetailsForEvents : public QDialog {
    Q_OBJECT
public:
    // The result of a run that went back to the first page.
    static constexpr int kBack = 2;

    enum ControlId {
        kVeTotal = 1000,
        kVePairs = 1002,
        kLongestVTach = 1062,
        kSveTotal = 1001,
        kSvePairs = 1004,
        kLongestSveTach = 1005,
        kStMinutesCh1 = 1063,
        kStMinutesCh2 = 1010,
        kStMinutesCh3 = 1011,
        kStEpisodeMinutes = 1012,
        kStEpisodeHour = 1006,
        kStEpisodeMinute = 1013,
        kPositiveChannel = 1059,
        kPositiveValue = 1008,
        kPositiveHour = 1007,
        kPositiveMinute = 1014,
        kNegativeChannel = 1060,
        kNegativeValue = 1025,
        kNegativeHour = 1038,
        kNegativeMinute = 1039,
        kAnalysedMinutes = 1015,
        kRejectedMinutes = 1017,
        kRejectedPercent = 1016,
        kStandardComment = 1048,
        kComment = 1018,
        kDate = 1020,
        kDoctor = 1019,
    };

    explicit CSummaryDetailsForEvents(QWidget* parent = nullptr);
    ~CSummaryDetailsForEvents() override;

    // Must be called before DoModal.
    void SetDocument(COndrimaDoc* document) { m_pDocument = document; }
    // One run: Accepted after "OK", kBack after "<-----".
    int DoModal();

    void OnInitDialog();
    bool DoDataExchange(bool save);
    void OnChangeVeTotal();
    void OnChangeVePairTotal();
    void OnChangeSveTotal();
    void OnChangeSvePairTotal();
    void OnChangeAnalysedMinutes();
    void OnChangeStMinutes(int channel);
    void OnSelchangeMaxPositiveLead();
    void OnSelchangeMaxNegativeLead();
    void OnChangeMaxPositiveDelta();
    void OnChangeMaxNegativeDelta();
    void OnKillfocusMaxPositiveHour();
    void OnKillfocusMaxPositiveMinute();
    void OnKillfocusMaxNegativeHour();
    void OnKillfocusMaxNegativeMinute();
    void OnChangeComment();
    void OnCloseupStandardComment();
    void OnChangeDoctor();
    // "<-----": stores part of the page and ends the run with kBack.
    void OnBack();
    // "OK": true when the page was checked and the test document saved.
    bool OnOK();

    QWidget* Control(int id) const;
    QPushButton* BackButton() const { return m_pBack; }
    QPushButton* OkButton() const { return m_pOk; }
    bool SkipsNextPositiveChange() const { return m_bSkipNextPositiveChange; }

    void reject() override { OnBack(); }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    struct DeltaSt {
        int channel = -1;
        float value = 0.0f;
        int hour = 0;
        int minute = 0;
    };

    void BuildControls();
    void LayoutControls();
    void BindMembers();
    void ReadStandardComments();
    void InitDeltaSt(bool positive);
    // The five figures typed with their phrase patched in the comment text.
    void PatchFigure(int member, int& figure, const char* phrase);
    // The comment text becomes the document's summary text.
    void TakeComment();
    // The summary text written anew from the figures, shown in the comment box.
    void RebuildSummaryText();
    void ChooseChannel(bool positive);
    void OnDeltaTimeLeft(bool positive, bool hour);
    // The delta value shown as "%2.2f", replacing the box's whole text as typing would.
    void RewriteDeltaValue(bool positive);
    DeltaSt& Delta(bool positive) { return positive ? m_positive : m_negative; }
    void StoreDelta(bool positive);
    bool Refuse(const char* text, int focusId);
    void SetCommentText(const std::string& text);

    COndrimaDoc* m_pDocument = nullptr;
    DialogExchange m_exchange;

    int m_nVeTotal = 0;
    int m_nVePairs = 0;
    float m_fLongestVTach = 0.0f;
    int m_nSveTotal = 0;
    int m_nSvePairs = 0;
    float m_fLongestSveTach = 0.0f;
    int m_nStMinutes[3] = {0, 0, 0};
    int m_nStEpisodeMinutes = 0;
    int m_nStEpisodeHour = 0;
    int m_nStEpisodeMinute = 0;
    DeltaSt m_positive;
    DeltaSt m_negative;
    int m_nAnalysedMinutes = 0;
    int m_nRejectedMinutes = 0;
    float m_fRejectedPercent = 0.0f;
    int m_nStandardComment = -1;
    std::string m_strComment;
    std::string m_strDate;
    std::string m_strDoctor;
    std::vector<std::string> m_titles;
    bool m_bSkipNextPositiveChange = false;
    // What the comment box held before the change being handled.
    std::string m_strShownComment;

    QComboBox* m_pPositiveChannel;
    QComboBox* m_pNegativeChannel;
    CloseUpComboBox* m_pStandardComment;
    QPlainTextEdit* m_pComment;
    QLineEdit* m_pDate;
    QLineEdit* m_pDoctor;
    QPushButton* m_pBack;
    QPushButton* m_pOk;
};
