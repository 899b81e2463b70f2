# Runs a Qt Test program of the Windows build under the emulator (Wine) for ctest:
#   cmake -DEMULATOR=wine -DPROGRAM=test_x.exe -DLOG=/path/test_x.txt -P run-qt-test-windows.cmake
# Two things differ from a run on Windows itself. Wine keeps the Unix environment's QT_* variables
# from Windows programs, so the platform plugin is chosen on the command line (offscreen). And Qt
# Test on Windows writes its report to the debugger rather than to standard output when no console
# is attached, as under Wine: the report goes to a file, printed here for ctest.
file(REMOVE ${LOG})
execute_process(COMMAND ${EMULATOR} ${PROGRAM} -platform offscreen -o Z:${LOG},txt RESULT_VARIABLE status)
if(EXISTS ${LOG})
  file(READ ${LOG} report)
  message(NOTICE "${report}")
endif()
if(NOT status EQUAL 0)
  message(FATAL_ERROR "${PROGRAM} ended with ${status}")
endif()
