#pragma once

#include <QDialog>

#include <cstdint>
#include <vector>

#include "data/RecordingUnits.h"
#include "panels/FiducialPoints.h"

class QCheckBox;
class QComboBox;
class DeltaSpinButton;

// One median beat enlarged on ECG paper with its E, J and Post J points and
// its ST level; three arrow controls move the points. The dialog keeps
// nothing: its caller reads the points and whether they were moved.
//
// On the review screen it finds the minute of the largest positive (or
// negative) ST level itself and offers the three channels; elsewhere the
// caller hands it the median, its points and its ST level.
class CZoomMedian : public QDialog {
    Q_OBJECT
public:
    // The median screen's slot buffer it copies: a strip long.
    static constexpr int kMedianBuffer = kStripSamples;
    // Control ids of the dialog.
    static constexpr int kIdESpin = 1003;
    static constexpr int kIdJSpin = 1004;
    static constexpr int kIdPostJSpin = 1005;
    static constexpr int kIdGrid = 1011;
    static constexpr int kIdChannel = 1054;

    explicit CZoomMedian(QWidget* parent = nullptr);
    ~CZoomMedian() override;

    void SetSampleCount(int count) { m_nCount = count; }
    void SetFiducials(std::uint8_t e, std::uint8_t j, std::uint8_t postJ) { m_points = {e, j, postJ}; }
    void SetStValue(float stMm) { m_fStValue = stMm; }
    // Copies kMedianBuffer samples.
    void SetMedian(const std::uint8_t* median);
    void SetPositiveEvent(int positive) { m_nPositiveEvent = positive; }

    // Runs the dialog; 1 for OK, 2 when it was cancelled.
    int DoModal();
    // Copies E, J and Post J into out; whether a point control was used.
    bool GetResult(std::uint8_t out[3]) const;

    // For the tests and the pictures.
    const FiducialPoints& Points() const { return m_points; }
    float StValue() const { return m_fStValue; }
    int Channel() const { return m_nChannel; }
    DeltaSpinButton* Spin(int id) const;
    QCheckBox* GridCheck() const { return m_pGrid; }
    QComboBox* ChannelList() const { return m_pChannel; }
    QWidget* Surface() const;

private:
    class MedianSurface;

    void OnInitDialog();
    void LoadReviewEvent();
    // The channel's median of the minute on show, with the record's points and level.
    void LoadChannel(int channel);
    void OnSpin(FiducialPoints::Point point, int delta);
    void OnGrid();
    void OnSelchangeChannel(int channel);
    void PaintMedian(QWidget* surface);
    void SizeSurface();

    int m_nPositiveEvent = 1;
    int m_nChanged = 0;
    int m_nGridShown = 0;
    int m_nCount = 0;
    FiducialPoints m_points;
    float m_fStValue = 0.0f;
    std::vector<std::uint8_t> m_median = std::vector<std::uint8_t>(kMedianBuffer, 0);
    int m_nSeconds = 0;
    int m_nChannel = 0;
    bool m_bReviewScreen = false;

    MedianSurface* m_pSurface = nullptr;
    DeltaSpinButton* m_pSpins[3] = {nullptr, nullptr, nullptr};
    QCheckBox* m_pGrid = nullptr;
    QComboBox* m_pChannel = nullptr;
};
