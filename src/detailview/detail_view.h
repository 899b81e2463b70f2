#pragma once

#include <QWidget>

namespace vandor {

// The map detail viewer ("loeditor"): a magnified square of the map around the selected landmark
// with the LO file's objects. Created hidden at start-up; its picture arrives with the LO view.
class Tloeditor : public QWidget {
    Q_OBJECT
public:
    explicit Tloeditor(QWidget *parent = nullptr);
};

} // namespace vandor
