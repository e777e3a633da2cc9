#pragma once

#include <cstdint>
#include <vector>

#include "data/SettingsFile.h"
#include "platform/qt/PropertyPage.h"

class Archive;
class QRadioButton;

// The "Download Speed" page of the Configure sheet, and the reader of
// DownloadSpeed.dat. The page writes the file whenever it loses the active
// state (another tab is chosen, or OK or Apply is pressed while it is on
// show), and only after it has been shown: the next download takes the value
// written last. Cancel puts back what the run's writes replaced, so the sheet
// leaves the file as it found it. A damaged file is told when the page fills
// and is replaced only when the page was changed and the user agrees.
class CDownloadSpeed : public PropertyPage {
    Q_OBJECT
public:
    explicit CDownloadSpeed(QWidget* parent = nullptr);

    std::int32_t GetSpeed() const { return m_setting; }
    void Serialize(Archive& ar);

    // save false: setting to radios; true: radios to setting.
    void DoDataExchange(bool save);
    void OnHighSpeed();
    void OnLowSpeed();
    // Writes the file, then the page's OK; false when the file could not be written.
    bool OnKillActive() override;
    // The command IDOK reaching the page: the file written, the page marked modified.
    void OnBnClickedOk();

    // Dialog background and transparent static texts.
    void OnCtlColor();

    // Apply keeps what was written; Cancel puts the file back as the run found it.
    bool OnApply() override;
    void OnCancel() override;

protected:
    bool OnInitDialog() override;

private:
    // False when the file could not be written (the user has been told).
    bool Store();

    // The file as it was before the run's first write, while a write stands to be undone.
    struct Replaced {
        bool written = false;
        bool existed = false;
        bool restorable = true;
        std::vector<std::uint8_t> bytes;
    };

    std::int32_t m_setting = 0;
    Replaced m_replaced;
    SettingsFile m_file;
    QRadioButton* m_high;
    QRadioButton* m_low;
};
