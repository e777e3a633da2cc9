#pragma once

#include <QColor>
#include <QDialog>
#include <QFont>
#include <QString>
#include <QStringList>

class QPushButton;

// The application's own message box: the caller chooses font face and size,
// colours, one of seven button sets (platform/UserReporter.h) and a system
// icon. It belongs to the window that raised it (the parent given, else the
// active dialog, else the main window) and opens centred over it, wholly on
// the screen, as every dialog does (platform/qt/DialogPlacement.h); the
// callers' position fractions are not used for that. Modal through DoModal,
// or modeless (please-wait) through Create.
class CUserMessageBox : public QDialog {
    Q_OBJECT
public:
    // System icon numbers the callers pass.
    static constexpr int kIconHand = 32513;
    static constexpr int kIconQuestion = 32514;
    static constexpr int kIconExclamation = 32515;
    static constexpr int kIconAsterisk = 32516;

    // Button ids, as the results they return.
    static constexpr int kIdOk = 1;
    static constexpr int kIdCancel = 2;
    static constexpr int kIdYes = 1008;
    static constexpr int kIdRetry = 1009;

    // The smallest width of the box, as its dialog template was (129 units of 2 px).
    static constexpr int kTemplateWidth = 258;

    explicit CUserMessageBox(QWidget* parent = nullptr);

    void SetParameters(const QString& text, const QString& title, const QString& fontFace, int fontSize,
                       const QColor& backColour, float xFraction, float yFraction, int buttonSet,
                       const QColor& textColour, int iconId);

    int DoModal();
    // Shows the box modeless; it has painted itself when this returns.
    void Create();

    // The text's lines: split at line feeds (a final one adds no line), and
    // each cut where it would be wider than `maxWidth` in `font`: between
    // words, or anywhere in a word (a file's path) longer than the width.
    static QStringList SplitLines(const QString& text);
    static QStringList WrapLines(const QString& text, const QFont& font, int maxWidth);
    // The wrapped lines, at most `maxLines` of them, so that the box stays on
    // the screen: when there are more, each word (a file's path) longer than
    // three lines is cut in its middle, and what is still too long loses
    // lines from its middle; the start and the end (the reason) stay.
    static QStringList FitLines(const QString& text, const QFont& font, int maxWidth, int maxLines);
    // The text's font: the dialog font at its normal size for font size 3,
    // a third larger for size 4, in the caller's face.
    static QFont TextFontOf(const QString& fontFace, int fontSize, const QFont& dialogFont);
    static int TextLeft(int iconId) { return iconId == 0 ? 25 : 50; }

    QPushButton* Button(int id) const;
    const QString& Text() const { return m_strText; }
    int IconId() const { return m_nIconId; }
    // The lines as the box shows them.
    const QStringList& Lines() const { return m_lines; }
    int LineHeight() const { return m_nLineHeight; }
    int PaintCount() const { return m_nPaintCount; }
    const QFont& TextFont() const { return m_Font; }

protected:
    void paintEvent(QPaintEvent* event) override;

public slots:
    void OnOK();
    void OnCancel();
    void OnBnClickedYes();
    void OnBnClickedRetry();
    // Escape and window-close requests: they end the box with 2 only where button 2 is on.
    void reject() override;

private:
    void OnInitDialog();
    // The buttons of the set in a button box, in the platform's order.
    QWidget* MakeButtonRow();

    QString m_strText;
    QString m_strTitle;
    QStringList m_lines;
    QColor m_clrBack{212, 208, 200};
    QFont m_Font;
    int m_nButtonSet = 2;
    int m_nLineHeight = 0;
    QColor m_clrText{0, 0, 0};
    int m_nIconId = 0;
    int m_nPaintCount = 0;
    bool m_bInitialised = false;

    QPushButton* m_pOk;
    QPushButton* m_pYes;
    QPushButton* m_pRetry;
    QPushButton* m_pCancel;
};
