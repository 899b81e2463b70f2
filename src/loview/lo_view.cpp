#include "loview/lo_view.h"

#include "platform/fonts.h"

namespace vandor {

int loScaleForMap(int mapIndex)
{
    return mapIndex == 4 ? 45 : 180;
}

Tloview::Tloview(QWidget *parent) : QWidget(parent, Qt::Window)
{
    setObjectName(QStringLiteral("loview"));
    setWindowTitle(QStringLiteral("LO editor"));
    setFont(sansFont(11));
    move(300, 105);
    resize(785, 651);
}

void Tloview::updateLoScale(int mapIndex)
{
    loScaleX_ = loScaleForMap(mapIndex);
    loScaleY_ = loScaleX_;
}

} // namespace vandor
