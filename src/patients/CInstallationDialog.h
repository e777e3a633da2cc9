#pragma once

#include <QDialog>

#include <memory>
#include <string>
#include <vector>

#include "data/SettingsFile.h"

class Archive;
class QCheckBox;
class QGroupBox;
class QLabel;
class QPushButton;

// The first-run advice: screen and power settings, a button that opens the
// "Configure" sheet, and "Do not show this message again", kept in Install.dat.
// The text's font grows with the main window, and the dialog is laid out
// from what it holds, so every line stays whole at every window size. A
// damaged Install.dat shows the advice, is told, and is replaced on OK only
// when the user agrees (a copy kept beside it).
class CInstallationDialog : public QDialog {
    Q_OBJECT
public:
    static constexpr const char* kFileName = "Install.dat";

    explicit CInstallationDialog(QWidget* parent = nullptr);
    ~CInstallationDialog() override;

    // Install.dat: float version (6.5), int do-not-show flag (read from version 1.0 on).
    void Serialize(Archive& ar);
    bool ShouldShow() const { return m_nDoNotShow == 0; }
    int DoNotShowFlag() const { return m_nDoNotShow; }

    // Loads Install.dat from `folder`; false when it is missing or damaged.
    bool Load(const std::string& folder);
    // Whether start-up shows the dialog for the Install.dat in `folder`.
    static bool ShouldShowAtStartUp(const std::string& folder);

    int exec() override;

    // The character height of the advice text for a main client height.
    static int FontPixelHeight(int mainClientHeight);

    QCheckBox* DoNotShowBox() const { return m_pDoNotShow; }
    const std::vector<QLabel*>& AdviceLines() const { return m_lines; }
    QPushButton* ConfigureButton() const { return m_pConfigure; }
    QPushButton* OkButton() const { return m_pOk; }

public slots:
    void OnConfigureSystem();
    void accept() override;

private:
    void OnInitDialog();
    void DoDataExchange(bool toControls);

    void UseFolder(const std::string& folder);

    int m_nDoNotShow = 0;
    std::unique_ptr<SettingsFile> m_file;
    QGroupBox* m_pFrame;
    std::vector<QLabel*> m_lines;
    QCheckBox* m_pDoNotShow;
    QPushButton* m_pConfigure;
    QPushButton* m_pOk;
};
