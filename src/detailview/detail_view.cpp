#include "detailview/detail_view.h"

#include "platform/fonts.h"

namespace vandor {

Tloeditor::Tloeditor(QWidget *parent) : QWidget(parent, Qt::Window)
{
    setObjectName(QStringLiteral("loeditor"));
    setWindowTitle(QStringLiteral("loeditor"));
    setFont(sansFont(11));
    move(350, 183);
    resize(586, 555);
}

} // namespace vandor
