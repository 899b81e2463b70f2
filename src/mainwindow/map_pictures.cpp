#include "mainwindow/map_pictures.h"

#include <cstring>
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

void MapPictures::restore()
{
    if (clean_.isNull()) {
        working_ = QImage();
        return;
    }
    if (working_.size() != clean_.size() || working_.format() != clean_.format() || !working_.isDetached())
        working_ = QImage(clean_.size(), clean_.format());
    if (working_.bytesPerLine() == clean_.bytesPerLine()) {
        std::memcpy(working_.bits(), clean_.constBits(), static_cast<std::size_t>(clean_.sizeInBytes()));
    } else {
        for (int y = 0; y < clean_.height(); ++y)
            std::memcpy(working_.scanLine(y), clean_.constScanLine(y),
                        static_cast<std::size_t>(clean_.bytesPerLine()));
    }
}

} // namespace vandor
