#pragma once

#include "data/PrematurityFile.h"
#include "platform/qt/PropertyPage.h"

class Archive;
class QLineEdit;

// The "Prematurity of SVE " page: the SVE prematurity of the arrhythmia
// analysis in percent, 1..99, kept in Prematurity.dat. The analysis reads
// the file through PrematurityFile each time it runs; after every OK in which
// the page took part, with the value in the file, the page says so through
// prematurityApplied, and the sheet has an open test analysed again.
class CPrematurityOfSVE : public PropertyPage {
    Q_OBJECT
public:
    explicit CPrematurityOfSVE(QWidget* parent = nullptr);

    int GetPrematurity() const { return m_file.GetPercent(); }
    // The one int; loading throws ArchiveError on a file it cannot read.
    void Serialize(Archive& ar) { m_file.Serialize(ar); }

    // Refuses a value that is not a whole number 1..99.
    bool OnKillActive() override;
    bool OnOK() override;

signals:
    void prematurityApplied(int percent);

protected:
    bool OnInitDialog() override;

private:
    // save true: the edit to the value, false with the toolkit's message
    // when it is no whole number 1..99; false: the value to the edit.
    bool DoDataExchange(bool save);

    PrematurityFile m_file;
    QLineEdit* m_pPrematurity;
};
