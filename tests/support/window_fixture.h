#pragma once

// The editor's windows as the window tests set them up: a temporary folder that is both the
// program's folder and the working directory, the windows over it, and a scripted prompter that
// answers their dialogs. A test writes its files into `folder`, then opens the windows with
// createWindows() (again in each test that needs fresh ones).

#include <filesystem>

#include <QString>
#include <QTemporaryDir>
#include <QTest>
#include <QtGlobal>

#include "mainwindow/editor_windows.h"
#include "support/scripted_prompter.h"

namespace vandor::test_support {

class WindowFixture {
public:
    // Makes the temporary folder the working directory; false when the folder could not be made.
    bool enterFolder()
    {
        if (!dir.isValid())
            return false;
        folder = std::filesystem::path(dir.path().toStdString());
        std::filesystem::current_path(folder);
        return true;
    }

    // New windows over `folder`, with a prompter that has shown nothing yet.
    void createWindows()
    {
        prompter = ScriptedPrompter();
        windows = createEditorWindows(folder, prompter);
    }

    // The end of a test whose questions and dialogs were all planned: the windows close, then the
    // test fails if one of them had no answer queued or a queued answer was left unused.
    void closePlannedWindows()
    {
        const int unexpected = prompter.unexpected();
        const int pending = prompter.pendingAnswers();
        windows = EditorWindows();
        QCOMPARE(unexpected, 0);
        QCOMPARE(pending, 0);
    }

    // A control of the main window by its object name; a missing one ends the test program.
    template <class T> T *find(const char *name)
    {
        T *w = windows.form->findChild<T *>(QString::fromLatin1(name));
        if (!w)
            qFatal("no control %s", name);
        return w;
    }

    QTemporaryDir dir;
    std::filesystem::path folder;
    ScriptedPrompter prompter;
    EditorWindows windows; // declared last: closed before the prompter it uses
};

} // namespace vandor::test_support
