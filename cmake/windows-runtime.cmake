# A Windows program finds the DLLs it loads in its own folder, and Qt finds its plugins there too
# (platforms/, styles/). So that the Windows programs run under Wine straight from the build tree,
# their folders get copies of Qt's DLLs, the plugins they use and the MinGW runtime DLLs that Qt's
# DLLs import (our own programs link that runtime statically). Nothing is installed anywhere else.

# The files for one folder: `qt_modules` (Core, Gui, ...) and the plugins named as "kind/name".
function(vandor_windows_runtime folder)
  cmake_parse_arguments(ARG "" "" "QT_MODULES;PLUGINS" ${ARGN})
  foreach(module ${ARG_QT_MODULES})
    get_target_property(dll Qt6::${module} IMPORTED_LOCATION_RELEASE)
    if(NOT dll)
      get_target_property(dll Qt6::${module} IMPORTED_LOCATION)
    endif()
    file(COPY ${dll} DESTINATION ${folder})
  endforeach()
  foreach(plugin ${ARG_PLUGINS})
    get_filename_component(kind ${plugin} DIRECTORY)
    set(file ${QT6_INSTALL_PREFIX}/${QT6_INSTALL_PLUGINS}/${plugin}.dll)
    if(NOT EXISTS ${file})
      message(FATAL_ERROR "Qt's plugin ${plugin} is missing: ${file}")
    endif()
    file(COPY ${file} DESTINATION ${folder}/${kind})
  endforeach()
  foreach(runtime libstdc++-6.dll libgcc_s_seh-1.dll libwinpthread-1.dll)
    execute_process(COMMAND ${CMAKE_CXX_COMPILER} -print-file-name=${runtime}
                    OUTPUT_VARIABLE file OUTPUT_STRIP_TRAILING_WHITESPACE)
    if(NOT IS_ABSOLUTE "${file}" OR NOT EXISTS "${file}")
      message(FATAL_ERROR "the compiler does not know ${runtime}")
    endif()
    file(COPY ${file} DESTINATION ${folder})
  endforeach()
endfunction()
