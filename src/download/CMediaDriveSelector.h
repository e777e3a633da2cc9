#pragma once

#include <QWidget>

// The "Media Drive" page: a member of the Configure sheet that is never one of
// its tabs, so it has no controls and its file is neither read nor written.
class CMediaDriveSelector : public QWidget {
    Q_OBJECT
public:
    explicit CMediaDriveSelector(QWidget* parent = nullptr);
};
