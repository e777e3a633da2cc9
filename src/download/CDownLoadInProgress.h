#pragma once

#include <cstdint>

#include <QDialog>

class QProgressBar;

// The "Please wait" box with one progress bar, shown while the recorder's
// data comes in. The program goes on while it shows (it is never run in a
// loop of its own), yet it keeps the user's input from the other windows, as
// the program cannot take any until the download is over; and the user
// cannot close it: the download has no cancel.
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

    // Escape and the window's close button leave the box up.
    void reject() override {}

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    QProgressBar* m_bar;                // the control, made with the box
    QProgressBar* m_progress = nullptr; // taken when the window is initialised
};
