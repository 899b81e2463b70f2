// Zoom and pan without the pop-up menu: Ctrl + wheel steps as the pop-up items do (limits,
// messages) and keeps the map point under the pointer; the plain wheel scrolls; "+" / "-" and
// Ctrl++ / Ctrl+- on the map run the pop-up items, which show these keys; the middle button drags
// the view and is never a click on the map.

#include "test_selection_fixture.h"

#include <QWheelEvent>

using namespace selection_test;

class ZoomInputTest : public QObject, public Fixture {
    Q_OBJECT
private slots:
    void initTestCase() { writeWorkspace(); }
    void init() { createWindows(); }
    void cleanup()
    {
        QCOMPARE(prompter.unexpected(), 0);
        windows = EditorWindows();
    }

    void wheelZoomKeepsThePointUnderThePointer();
    void wheelZoomStopsAtTheLimitsWithTheirMessages();
    void plainWheelScrolls();
    void keysZoomAndThePopUpShowsThem();
    void middleDragPansAndMovesNothing();

private:
    QScrollArea *box() { return find<QScrollArea>("ScrollBox1"); }
    QPoint scroll() { return {box()->horizontalScrollBar()->value(), box()->verticalScrollBar()->value()}; }
    void scrollTo(QPoint p)
    {
        box()->horizontalScrollBar()->setValue(p.x());
        box()->verticalScrollBar()->setValue(p.y());
    }
    // Wheel notches at viewport position `at`, sent to the map under it with Ctrl held, else to
    // the viewport (a wheel event sent by a program does not travel up to the parents).
    void wheel(QPoint at, int notches, Qt::KeyboardModifiers modifiers = Qt::ControlModifier)
    {
        QWidget *target =
            modifiers & Qt::ControlModifier ? static_cast<QWidget *>(image()) : box()->viewport();
        const QPoint local = target->mapFrom(box()->viewport(), at);
        QWheelEvent event(local, target->mapToGlobal(local), QPoint(), QPoint(0, 120 * notches), Qt::NoButton,
                          modifiers, Qt::NoScrollPhase, false);
        QApplication::sendEvent(target, &event);
    }
    // A mouse event at a place on the screen: the map under it may have scrolled since.
    void mouse(QEvent::Type type, QPoint global, Qt::MouseButton button, Qt::MouseButtons held)
    {
        QMouseEvent event(type, image()->mapFromGlobal(global), global, button, held, Qt::NoModifier);
        QApplication::sendEvent(image(), &event);
    }
};

void ZoomInputTest::wheelZoomKeepsThePointUnderThePointer()
{
    QVERIFY(showAndLoad());
    QCOMPARE(state().viewWidth, 4000);
    scrollTo({1000, 800});
    const QPoint at(200, 150); // view pixel (1200, 950): bitmap pixel (120, 95) of the 400 x 300 map
    wheel(at, 1);
    QCOMPARE(state().zoomLevel, 2048);
    QCOMPARE(state().viewWidth, 8000);
    QCOMPARE(find<QLabel>("Label3")->text(), QString("Zoom    : 2.00"));
    QCOMPARE(scroll(), QPoint(2400 - 200, 1900 - 150));
    wheel(at, -1);
    QCOMPARE(state().zoomLevel, 1024);
    QCOMPARE(scroll(), QPoint(1000, 800));
    wheel(at, -1);
    QCOMPARE(state().zoomLevel, 512);
    QCOMPARE(scroll(), QPoint(600 - 200, 475 - 150));
    // Two notches at once: two steps.
    wheel(at, 2);
    QCOMPARE(state().zoomLevel, 2048);
    QCOMPARE(scroll(), QPoint(2200, 1750));
    QVERIFY(prompter.messages().isEmpty());
}

void ZoomInputTest::wheelZoomStopsAtTheLimitsWithTheirMessages()
{
    QVERIFY(showAndLoad());
    const QPoint at(100, 100);
    wheel(at, 3);
    QCOMPARE(state().zoomLevel, 8192);
    QCOMPARE(state().viewWidth, 32000);
    QVERIFY(prompter.messages().isEmpty());
    const QPoint before = scroll();
    wheel(at, 1);
    QCOMPARE(prompter.messages(), QStringList{"Can not zoom in more.."});
    QCOMPARE(state().zoomLevel, 8192);
    QCOMPARE(state().viewWidth, 32000);
    QCOMPARE(scroll(), before);
    prompter.clear();
    wheel(at, -6);
    QCOMPARE(state().zoomLevel, 128);
    QCOMPARE(state().viewWidth, 500);
    QVERIFY(prompter.messages().isEmpty());
    wheel(at, -1);
    QCOMPARE(prompter.messages(), QStringList{"Can not zoom out more.."});
    QCOMPARE(state().zoomLevel, 128);
}

void ZoomInputTest::plainWheelScrolls()
{
    QVERIFY(showAndLoad());
    scrollTo({1000, 800});
    wheel({200, 150}, -1, Qt::NoModifier);
    QCOMPARE(state().zoomLevel, 1024);
    QVERIFY(scroll().y() > 800);
}

void ZoomInputTest::keysZoomAndThePopUpShowsThem()
{
    QCOMPARE(menuItem("ZoomIn1")->shortcut(), QKeySequence(Qt::Key_Plus));
    QCOMPARE(menuItem("ZoomOut1")->shortcut(), QKeySequence(Qt::Key_Minus));
    QVERIFY(menuItem("ZoomIn1")->shortcuts().contains(QKeySequence(Qt::CTRL | Qt::Key_Plus)));
    QVERIFY(menuItem("ZoomOut1")->shortcuts().contains(QKeySequence(Qt::CTRL | Qt::Key_Minus)));
    QVERIFY(showAndLoad());
    form().activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&form(), kWindowWaitMs));
    box()->setFocus();
    QTest::keyClick(box(), Qt::Key_Plus);
    QCOMPARE(state().zoomLevel, 2048);
    QTest::keyClick(box(), Qt::Key_Plus, Qt::ControlModifier);
    QCOMPARE(state().zoomLevel, 4096);
    QTest::keyClick(box(), Qt::Key_Minus);
    QCOMPARE(state().zoomLevel, 2048);
    QTest::keyClick(box(), Qt::Key_Minus, Qt::ControlModifier);
    QCOMPARE(state().zoomLevel, 1024);
    // Elsewhere the keys type as ever.
    auto *name = find<QLineEdit>("gstxt");
    name->setFocus();
    QTest::keyClick(name, Qt::Key_Plus);
    QCOMPARE(state().zoomLevel, 1024);
}

void ZoomInputTest::middleDragPansAndMovesNothing()
{
    QVERIFY(showAndLoad());
    clickList(0);
    QTest::mouseClick(find<QPushButton>("edLM"), Qt::LeftButton);
    QVERIFY(state().editMode);
    scrollTo({1000, 800});
    const auto bytes = recordBytes();
    const QString debug = find<QPlainTextEdit>("debugd")->toPlainText();
    const QPoint start = image()->mapToGlobal(QPoint(1300, 1000));
    mouse(QEvent::MouseButtonPress, start, Qt::MiddleButton, Qt::MiddleButton);
    // The map follows the pointer.
    mouse(QEvent::MouseMove, start + QPoint(-50, -30), Qt::NoButton, Qt::MiddleButton);
    QCOMPARE(scroll(), QPoint(1050, 830));
    mouse(QEvent::MouseMove, start + QPoint(-10, -10), Qt::NoButton, Qt::MiddleButton);
    QCOMPARE(scroll(), QPoint(1010, 810));
    mouse(QEvent::MouseButtonRelease, start + QPoint(-10, -10), Qt::MiddleButton, Qt::NoButton);
    // In edit mode any other press moves the landmark; the middle one moved nothing.
    QCOMPARE(recordBytes(), bytes);
    QCOMPARE(find<QPlainTextEdit>("debugd")->toPlainText(), debug);
    // After the release a move only moves the pointer.
    mouse(QEvent::MouseMove, start, Qt::NoButton, Qt::NoButton);
    QCOMPARE(scroll(), QPoint(1010, 810));
    // A left press still relocates, as stated.
    pressMap({1300, 1000});
    QVERIFY(recordBytes() != bytes);
}

QTEST_MAIN(ZoomInputTest)
#include "test_zoom_input.moc"
