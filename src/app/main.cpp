#include <QApplication>

#include "common/file_io.h"
#include "mainwindow/editor_windows.h"
#include "objects/object_types.h"
#include "platform/controls.h"
#include "platform/prompter.h"

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Vandor Land Mark Editor"));
    // A save beyond a file-size limit must fail with a message, not end the program.
    vandor::ignoreFileSizeSignal();

    vandor::loNames(); // the object type table, before any window
    vandor::QtPrompter prompter;
    vandor::EditorWindows windows = vandor::createEditorWindows(vandor::exeFolder(), prompter);
    prompter.setParent(windows.form.get());
    windows.form->show();
    return app.exec();
}
