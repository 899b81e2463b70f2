#pragma once

#include <QWidget>

namespace vandor {

// Feet of LO object offset per pixel of the LO view's picture: 45 on the fifth map (Island, drawn
// at a larger scale), 180 on the others.
int loScaleForMap(int mapIndex);

// The LO view window ("LO editor"). Created hidden at start-up; the object list, the map square
// and the object moves arrive with the LO file reader.
class Tloview : public QWidget {
    Q_OBJECT
public:
    explicit Tloview(QWidget *parent = nullptr);

    // The scale the map load and the square size control keep up to date.
    void updateLoScale(int mapIndex);
    int loScaleX() const { return loScaleX_; }
    int loScaleY() const { return loScaleY_; }

private:
    int loScaleX_ = 0;
    int loScaleY_ = 0;
};

} // namespace vandor
