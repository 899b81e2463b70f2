#include "mainwindow/map_pictures.h"

#include <utility>

#include <QImageReader>

#include "platform/controls.h"

namespace vandor {

Result<void> MapPictures::load(const std::filesystem::path &path)
{
    const QString name = nativePath(path);
    QImageReader reader(name);
    // The reader reuses the buffer of an image of the same size and format.
    if (!reader.read(&spare_)) {
        const QString why = reader.errorString();
        spare_ = QImage();
        return Error{path.string(), why.toStdString()};
    }
    if (spare_.format() != QImage::Format_RGB32)
        spare_ = spare_.convertToFormat(QImage::Format_RGB32);
    std::swap(clean_, spare_);
    return {};
}

} // namespace vandor
