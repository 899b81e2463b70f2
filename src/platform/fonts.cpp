/*
 * Builds fonts by family name, with a style hint that guides Qt to a similar face when that family
 * is not installed.
 */
#include "platform/fonts.h"

namespace vandor {

QFont sansFont(int pixelSize)
{
    QFont font(QStringLiteral("Liberation Sans"));
    font.setStyleHint(QFont::SansSerif);
    font.setPixelSize(pixelSize);
    return font;
}

QFont fixedFont(int pixelSize)
{
    QFont font(QStringLiteral("Liberation Mono"));
    font.setStyleHint(QFont::Monospace);
    font.setFixedPitch(true);
    font.setPixelSize(pixelSize);
    return font;
}

} // namespace vandor
