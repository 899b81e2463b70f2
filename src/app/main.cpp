#include <QApplication>
#include <QTimer>

#include "common/file_io.h"
#include "mainwindow/editor_windows.h"
#include "mainwindow/window_settings.h"
#include "objects/object_types.h"
#include "platform/controls.h"
#include "platform/prompter.h"
#include "platform/recovery_store.h"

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
    // The places, choices and files of the last run; written again as the program ends.
    auto *settings = new vandor::WindowSettings(vandor::WindowSettings::defaultFile(), *windows.form);
    settings->restore();
    QObject::connect(&app, &QApplication::aboutToQuit, settings, &vandor::WindowSettings::save);
    windows.form->show();
    // Unsaved changes are kept in the user's data folder while the editor runs; what a run that
    // did not end cleanly left there is offered once the window shows.
    vandor::startCrashRecovery(windows, vandor::RecoveryStore::defaultFolder(), prompter);
    QTimer::singleShot(0, windows.recovery.get(), &vandor::CrashRecovery::offerStaleCopies);
    return app.exec();
}
