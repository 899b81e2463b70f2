#pragma once

#include <QWidget>

namespace vandor {

// The About window: a notice in a group box, nothing that acts. Created hidden, shown on demand,
// hidden again by its close box.
class Tcopyright : public QWidget {
    Q_OBJECT
public:
    explicit Tcopyright(QWidget *parent = nullptr);
};

} // namespace vandor
