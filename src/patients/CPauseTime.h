#pragma once

#include "data/PauseTimeFile.h"
#include "platform/qt/PropertyPage.h"

class Archive;
class QComboBox;

// The "Pause Time " page: the pause threshold of the arrhythmia analysis,
// one of six values, kept in PauseTime.dat. The page reads the file when it
// is made, so a temporary page carries the stored threshold without being
// shown, and again whenever a run of the sheet shows it; the analysis itself
// reads the file through PauseTimeFile.
class CPauseTime : public PropertyPage {
    Q_OBJECT
public:
    explicit CPauseTime(QWidget* parent = nullptr);

    float GetPauseSeconds() const { return m_file.GetPauseSeconds(); }
    int GetIndex() const { return m_file.GetIndex(); }
    // Loading throws ArchiveError on a file it cannot read.
    void Serialize(Archive& ar) { m_file.Serialize(ar); }

    bool OnOK() override;

protected:
    bool OnInitDialog() override;

private:
    PauseTimeFile m_file;
    QComboBox* m_pPauseTime;
};
