// The main window over files and folders that are not what they seem: map pictures that do not
// hold all their pixels, and a working folder deleted while the editor runs.

#include <filesystem>
#include <fstream>

#include <QBuffer>
#include <QComboBox>
#include <QFocusEvent>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>

#include "mainwindow/editor_windows.h"
#include "mainwindow/main_window.h"
#include "platform/map_pictures.h"
#include "support/window_fixture.h"

using namespace vandor;
namespace fs = std::filesystem;

namespace {

constexpr int kWidth = 400;
constexpr int kHeight = 300;

QImage mapPicture(int seed)
{
    QImage img(kWidth, kHeight, QImage::Format_RGB32);
    for (int y = 0; y < kHeight; ++y)
        for (int x = 0; x < kWidth; ++x)
            img.setPixel(x, y,
                         qRgb((x * 7 + seed) % 200 + 20, (y * 5) % 200 + 30, (x + y + seed) % 180 + 40));
    return img;
}

void writeBytes(const fs::path &path, const QByteArray &bytes)
{
    std::ofstream(path, std::ios::binary | std::ios::trunc).write(bytes.constData(), bytes.size());
}

void put32(QByteArray &b, int at, quint32 v)
{
    for (int i = 0; i < 4; ++i)
        b[at + i] = static_cast<char>(v >> (8 * i));
}

// An uncompressed BMP of the picture, as the picture writer makes it (24 bits, rows bottom-up).
QByteArray plainBmp(const QImage &image)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "BMP");
    return bytes;
}

// A run-length coded 8-bit BMP of kWidth x kHeight, its 2-entry palette grey and white, with the
// stream given as bytes.
QByteArray rle8Bmp(const QByteArray &stream)
{
    QByteArray b(54 + 8, '\0');
    b[0] = 'B';
    b[1] = 'M';
    put32(b, 10, 54 + 8);
    put32(b, 14, 40);
    put32(b, 18, kWidth);
    put32(b, 22, kHeight);
    b[26] = 1; // planes
    b[28] = 8; // bits per pixel
    b[30] = 1; // RLE8
    put32(b, 34, static_cast<quint32>(stream.size()));
    b[46] = 2; // colours used
    b[54] = b[55] = b[56] = static_cast<char>(0x80);
    b[58] = b[59] = b[60] = static_cast<char>(0xFF);
    b += stream;
    put32(b, 2, static_cast<quint32>(b.size()));
    return b;
}

// Row y of the coded picture: 200 grey pixels then 200 white ones.
QByteArray rleRow()
{
    QByteArray row;
    row += QByteArray::fromHex("c800c801");
    return row;
}

QByteArray endOfRow()
{
    return QByteArray::fromHex("0000");
}
QByteArray endOfPicture()
{
    return QByteArray::fromHex("0001");
}

QByteArray rleRows(int rows)
{
    QByteArray s;
    for (int y = 0; y < rows; ++y)
        s += rleRow() + endOfRow();
    return s;
}

// A 24-bit BMP of `image` written byte by byte: rows bottom-up or (a negative height) top-down,
// each padded to whole 32-bit words, the pixel data `gap` bytes after the headers.
QByteArray bmp24(const QImage &image, bool topDown, int gap)
{
    const int w = image.width(), h = image.height();
    const int rowBytes = (w * 3 + 3) / 4 * 4;
    QByteArray b(54 + gap, '\0');
    b[0] = 'B';
    b[1] = 'M';
    put32(b, 10, static_cast<quint32>(54 + gap));
    put32(b, 14, 40);
    put32(b, 18, static_cast<quint32>(w));
    put32(b, 22, static_cast<quint32>(topDown ? -h : h));
    b[26] = 1;  // planes
    b[28] = 24; // bits per pixel
    for (int row = 0; row < h; ++row) {
        QByteArray line(rowBytes, '\0');
        const int y = topDown ? row : h - 1 - row;
        for (int x = 0; x < w; ++x) {
            const QRgb p = image.pixel(x, y);
            line[3 * x] = static_cast<char>(qBlue(p));
            line[3 * x + 1] = static_cast<char>(qGreen(p));
            line[3 * x + 2] = static_cast<char>(qRed(p));
        }
        b += line;
    }
    put32(b, 2, static_cast<quint32>(b.size()));
    return b;
}

QImage pattern(int w, int h)
{
    QImage img(w, h, QImage::Format_RGB32);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            img.setPixel(x, y, qRgb((x * 13 + y) & 0xFF, (y * 7 + x / 3) & 0xFF, (x ^ y) & 0xFF));
    return img;
}

} // namespace

class OutsideFilesTest : public QObject, public test_support::WindowFixture {
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();

    void picturesThatLackPixelsAreRefused_data();
    void picturesThatLackPixelsAreRefused();
    void aCompleteCompressedPictureLoads();
    void plainPicturesLoadAsThePictureReaderReadsThem_data();
    void plainPicturesLoadAsThePictureReaderReadsThem();
    void aDeletedWorkingFolderIsReportedNotFatal();

private:
    void load() { QTest::mouseClick(windows.form->findChild<QPushButton *>("loadpic"), Qt::LeftButton); }
};

void OutsideFilesTest::initTestCase()
{
    QVERIFY(enterFolder());
}

void OutsideFilesTest::init()
{
    writeBytes(folder / "Marne.bmp", plainBmp(mapPicture(0)));
    createWindows();
}

void OutsideFilesTest::cleanup()
{
    QCOMPARE(prompter.unexpected(), 0);
    windows = EditorWindows();
}

void OutsideFilesTest::picturesThatLackPixelsAreRefused_data()
{
    QTest::addColumn<QByteArray>("file");
    QTest::addColumn<QString>("reason");
    const QByteArray plain = plainBmp(mapPicture(50));
    const int rowBytes = kWidth * 3;
    QByteArray beyond = plain;
    put32(beyond, 10, static_cast<quint32>(plain.size() + 10));

    QTest::newRow("cut in its pixel data")
        << plain.left(54 + 150 * rowBytes)
        << QStringLiteral("the file holds 180000 of the 360000 bytes of pixel data");
    QTest::newRow("last byte missing")
        << plain.left(plain.size() - 1)
        << QStringLiteral("the file holds 359999 of the 360000 bytes of pixel data");
    QTest::newRow("pixel data beyond the end")
        << beyond
        << QStringLiteral(
               "the pixel data would start at byte 360064, beyond the end of the 360054-byte file");
    const QString rleReason =
        QStringLiteral("the compressed pixel data does not set every pixel of the 400 x 300 picture");
    QTest::newRow("RLE stream cut short") << rle8Bmp(rleRows(150)) << rleReason;
    QTest::newRow("RLE stream cut inside a literal run")
        << rle8Bmp(rleRows(299) + QByteArray::fromHex("0010") + QByteArray(4, '\1')) << rleReason;
    QTest::newRow("RLE end mark before the last row") << rle8Bmp(rleRows(10) + endOfPicture()) << rleReason;
    QTest::newRow("RLE skip over pixels")
        << rle8Bmp(QByteArray::fromHex("00020a00") + rleRows(300) + endOfPicture()) << rleReason;
    QTest::newRow("RLE row longer than the picture")
        << rle8Bmp(rleRows(299) + rleRow() + QByteArray::fromHex("0101") + endOfRow() + endOfPicture())
        << rleReason;
}

void OutsideFilesTest::picturesThatLackPixelsAreRefused()
{
    QFETCH(QByteArray, file);
    QFETCH(QString, reason);
    load();
    QCOMPARE(prompter.messages().size(), 0);
    QCOMPARE(windows.form->pictures().clean(), mapPicture(0));

    writeBytes(folder / "Marne.bmp", file);
    load();
    QCOMPARE(prompter.messages(),
             QStringList({QString::fromStdString((folder / "Marne.bmp").string()) + ": " + reason}));
    QCOMPARE(windows.form->pictures().clean(), mapPicture(0)); // the previous picture stays whole
}

void OutsideFilesTest::aCompleteCompressedPictureLoads()
{
    // Every row coded, with and without the end mark after the last one.
    for (const QByteArray &stream : {rleRows(300) + endOfPicture(), rleRows(300)}) {
        writeBytes(folder / "Marne.bmp", rle8Bmp(stream));
        load();
        QCOMPARE(prompter.messages().size(), 0);
        const QImage &clean = windows.form->pictures().clean();
        QCOMPARE(clean.size(), QSize(kWidth, kHeight));
        QCOMPARE(clean.pixel(0, 0), qRgb(0x80, 0x80, 0x80));
        QCOMPARE(clean.pixel(399, 299), qRgb(0xFF, 0xFF, 0xFF));
    }
}

void OutsideFilesTest::plainPicturesLoadAsThePictureReaderReadsThem_data()
{
    QTest::addColumn<int>("width");
    QTest::addColumn<int>("height");
    QTest::addColumn<bool>("topDown");
    QTest::addColumn<int>("gap");
    QTest::newRow("rows padded by one byte") << 401 << 7 << false << 0;
    QTest::newRow("top-down, rows padded by two bytes") << 402 << 5 << true << 0;
    QTest::newRow("pixel data after a gap") << 403 << 3 << false << 10;
    QTest::newRow("one pixel") << 1 << 1 << false << 0;
    // Above 8 MB decoded: the pictures and the working bitmap are mapped in huge pages.
    QTest::newRow("a large picture") << 2001 << 1100 << false << 0;
}

void OutsideFilesTest::plainPicturesLoadAsThePictureReaderReadsThem()
{
    QFETCH(int, width);
    QFETCH(int, height);
    QFETCH(bool, topDown);
    QFETCH(int, gap);
    const QByteArray file = bmp24(pattern(width, height), topDown, gap);
    writeBytes(folder / "Marne.bmp", file);
    QImage expected;
    QVERIFY(expected.loadFromData(file, "BMP"));
    QCOMPARE(expected, pattern(width, height));
    for (int round = 0; round < 2; ++round) { // the second load reuses the buffers of the first
        load();
        QCOMPARE(prompter.messages().size(), 0);
        QCOMPARE(windows.form->pictures().clean(), expected);
        QCOMPARE(windows.form->pictures().working().size(), expected.size());
        QCOMPARE(windows.form->pictures().working().bytesPerLine(), expected.bytesPerLine());
    }
}

void OutsideFilesTest::aDeletedWorkingFolderIsReportedNotFatal()
{
    // The working folder is a folder of its own, deleted while the windows are open; clicking
    // into the template box then runs the template scan, and a map load reads the list file.
#ifdef Q_OS_WIN
    QSKIP("Windows does not delete a folder that is a process's working folder");
#endif
    const fs::path work = folder / "work";
    fs::create_directory(work);
    fs::current_path(work);
    windows = createEditorWindows(folder, prompter);
    fs::remove(work);

    QComboBox *templates = windows.form->findChild<QComboBox *>("LMtemplate");
    QFocusEvent in(QEvent::FocusIn);
    QCoreApplication::sendEvent(templates, &in);
    const QString gone = QStringLiteral("The working folder cannot be read: No such file or directory");
    QCOMPARE(prompter.messages(), QStringList({gone}));
    QCOMPARE(templates->count(), 1);

    load();
    fs::current_path(folder);
    QCOMPARE(prompter.messages(), QStringList({gone, gone}));
    QCOMPARE(windows.form->pictures().clean(), mapPicture(0)); // the map itself loaded
}

QTEST_MAIN(OutsideFilesTest)
#include "test_outside_files.moc"
