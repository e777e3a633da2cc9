#pragma once

#include <cstdint>

#include <QDialog>

class QProgressBar;

// The modeless "Please wait" box with one progress bar, shown while the
// recorder's data comes in.
class CDownLoadInProgress : public QDialog {
    Q_OBJECT
public:
    explicit CDownLoadInProgress(QWidget* parent = nullptr);

    // Makes the box's window, placed against the main window, and shows it.
    void CreateModeless();
    bool OnInitDialog();
    void SetProgressRange(std::uint16_t maximum);
    // Positions beyond the range are kept at its ends, as the bar control does.
    void SetProgressPos(int position);

    QProgressBar* ProgressBar() const { return m_progress; }

private:
    QProgressBar* m_bar;                // the control, made with the box
    QProgressBar* m_progress = nullptr; // taken when the window is initialised
};
