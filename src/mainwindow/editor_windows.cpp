#include "mainwindow/editor_windows.h"

namespace vandor {

EditorWindows createEditorWindows(const std::filesystem::path &programFolder, Prompter &prompter)
{
    EditorWindows w;
    w.form = std::make_unique<TForm1>(programFolder, prompter);
    w.loview = std::make_unique<Tloview>();
    w.about = std::make_unique<Tcopyright>();
    w.loeditor = std::make_unique<Tloeditor>();
    for (QWidget *secondary : {static_cast<QWidget *>(w.loview.get()), static_cast<QWidget *>(w.about.get()),
                               static_cast<QWidget *>(w.loeditor.get())})
        secondary->setAttribute(Qt::WA_QuitOnClose, false);
    w.form->setLoView(w.loview.get());
    w.form->setAboutWindow(w.about.get());
    return w;
}

} // namespace vandor
