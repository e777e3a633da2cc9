#pragma once

#include <QAbstractButton>
#include <QPixmap>
#include <QString>

// An owner-drawn command button showing one of four images named by its
// caption in capitals followed by U (up), D (down), F (focused) or X
// (disabled), e.g. "EXITU.bmp". The button takes the size of its up image; a
// disabled button without an X image shows its up image. Without any image
// the caption is drawn on a plain face so the button stays usable.
class CBitmapButton : public QAbstractButton {
    Q_OBJECT
public:
    enum class Face { Up, Down, Focused, Disabled };

    CBitmapButton(int id, const QString& caption, QWidget* parent = nullptr);

    int Id() const { return m_id; }
    QString Caption() const { return text(); }

    // Loads the four images named by the caption from the image folder; true when the up image exists.
    bool AutoLoad();
    // Loads the images of the given file stems (without folder and extension), e.g. for a pen-drive button.
    bool LoadBitmaps(const QString& up, const QString& down, const QString& focused,
                     const QString& disabled = {});

    // The face the button shows in its present state.
    Face CurrentFace() const;
    const QPixmap& Image(Face face) const;

    // The image file name of a caption and face: "ViewTrends", Up -> "VIEWTRENDSU.bmp".
    static QString ImageFileName(const QString& caption, Face face);
    // Where AutoLoad looks for the images.
    static void SetImageFolder(const QString& folder);
    static QString ImageFolder();

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QPixmap LoadImage(const QString& stem) const;

    int m_id;
    QPixmap m_images[4];
};
