#pragma once

#include <QColor>
#include <QDialog>
#include <QFont>
#include <QString>
#include <QStringList>

class QPushButton;

// The application's own message box: the caller chooses font face and size,
// colours, the position as fractions of the main window's client area, one of
// seven button sets (platform/UserReporter.h) and a system icon. Modal through
// DoModal, or modeless (please-wait) through Create.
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

    // The dialog template, in pixels (8 x 16 base units of its Courier New 10 font).
    static constexpr int kTemplateWidth = 258;
    static constexpr int kTemplateHeight = 86;
    static constexpr int kButtonWidth = 58;
    static constexpr int kButtonHeight = 24;
    // The height of caption and frame that the window size includes.
    static constexpr int kFrameHeight = 29;

    // Where OnInitDialog puts the box: x, y (main client coordinates) and the
    // window's size w x h, caption included; the buttons' row and columns in
    // the box's client coordinates.
    struct Layout {
        int x = 0, y = 0, w = 0, h = 0;
        int buttonRow = 0;
        int leftColumn = 0, centreColumn = 0, rightColumn = 0;
    };
    struct TextShape {
        int lineCount = 1;
        int longestLine = 0;   // index into the lines
        int longestLength = 0; // characters
    };

    explicit CUserMessageBox(QWidget* parent = nullptr);

    void SetParameters(const QString& text, const QString& title, const QString& fontFace, int fontSize,
                       const QColor& backColour, float xFraction, float yFraction, int buttonSet,
                       const QColor& textColour, int iconId);

    int DoModal();
    // Shows the box modeless; it has painted itself when this returns.
    void Create();

    // Pure parts of the algorithm, for the box and its tests.
    static QStringList SplitLines(const QString& text);
    static TextShape ShapeOf(const QStringList& lines);
    static int FontPixelHeight(int mainClientHeight, int fontSize);
    static Layout ComputeLayout(int textCx, int lineCy, const TextShape& shape, int mainW, int mainH,
                                float xFraction, float yFraction, int buttonSet);
    static int TextLeft(int iconId) { return iconId == 0 ? 25 : 50; }

    QPushButton* Button(int id) const;
    const QString& Text() const { return m_strText; }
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
    void PlaceButtons(const Layout& layout);

    QString m_strText;
    QString m_strTitle;
    float m_fXFraction = 0.25f;
    float m_fYFraction = 0.4f;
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
