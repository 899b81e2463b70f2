# Where tools/windows/build-qt keeps its Qt for MinGW-w64, and the stamp of the recipe that made
# it (sourced by build-qt and find-qt; needs $top, the project's folder).
qt_cache=${VANDOR_QT_MINGW:-$HOME/.cache/vandor/qt6-mingw-6.4.2}
# The recipe is the build script with its patch: a change to either builds again.
qt_recipe_stamp=$(cat "$top/tools/windows/build-qt" "$top/tools/windows/qt-mingw-without-wintab-and-opengl.patch" |
                  sha256sum | cut -d' ' -f1)
