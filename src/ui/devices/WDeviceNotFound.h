#pragma once

#include <QWidget>

// The home screen's panel while no module has been found yet: a turning ring, the heading and two
// hints that help local discovery. It keeps no state and takes no input.
class WDeviceNotFound final : public QWidget {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(WDeviceNotFound)

public:
    explicit WDeviceNotFound(QWidget* parent = nullptr);
};
