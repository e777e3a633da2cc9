#pragma once

#include <cstdint>

#include <QWidget>

class Archive;
class QRadioButton;

// The "Download Speed" page of the Configure sheet, and the reader of
// DownloadSpeed.dat. The file is written on OK or Apply only, and only after
// the page has been shown.
class CDownloadSpeed : public QWidget {
    Q_OBJECT
public:
    explicit CDownloadSpeed(QWidget* parent = nullptr);

    std::int32_t GetSpeed() const { return m_setting; }
    void Serialize(Archive& ar);

    // save false: setting to radios; true: radios to setting.
    void DoDataExchange(bool save);
    bool OnInitDialog();
    void OnHighSpeed();
    void OnLowSpeed();
    // Leaving the page writes nothing: Cancel must leave the file as it was.
    bool OnKillActive();
    void OnOK();
    bool OnApply();
    void OnBnClickedOk();

    bool IsModified() const { return m_modified; }
    void SetModified(bool modified) { m_modified = modified; }

    // Dialog background and transparent static texts.
    void OnCtlColor();

protected:
    void showEvent(QShowEvent* event) override;

private:
    void Store();

    std::int32_t m_setting = 0;
    bool m_initialized = false;
    bool m_modified = false;
    QRadioButton* m_high;
    QRadioButton* m_low;
};
