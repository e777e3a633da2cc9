#pragma once

#include <QAbstractButton>
#include <QPixmap>
#include <QString>

// A push-like check box that shows one image (a numbered bitmap such as
// "IDB_191.bmp" from the button image folder): raised while clear, sunken
// while checked, greyed while disabled. Without the image it shows its
// caption. The box takes the image's size.
class BitmapCheckBox : public QAbstractButton {
    Q_OBJECT
public:
    BitmapCheckBox(int id, int bitmapId, const QString& caption, QWidget* parent = nullptr);

    int Id() const { return m_id; }
    bool HasImage() const { return !m_image.isNull(); }
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    int m_id;
    QPixmap m_image;
};
