# Run after a GoogleTest program is built: lists its tests and writes one ctest entry per test
# suite, which runs the suite's tests in one process. A window test program starts a QApplication,
# so one process per fixture costs a fraction of one per test.
#   cmake -DPROGRAM=<test program> -DOUTPUT=<ctest file to write> -P fixturetests.cmake
foreach(variable PROGRAM OUTPUT)
  if(NOT DEFINED ${variable})
    message(FATAL_ERROR "fixturetests.cmake needs -D${variable}=...")
  endif()
endforeach()

execute_process(COMMAND ${PROGRAM} --gtest_list_tests
  OUTPUT_FILE ${OUTPUT}.listing ERROR_VARIABLE errors RESULT_VARIABLE result TIMEOUT 60)
if(NOT result EQUAL 0)
  message(FATAL_ERROR "${PROGRAM} --gtest_list_tests failed (${result}): ${errors}")
endif()
# A suite's line starts in the first column ("Suite." or "Prefix/Suite.  # TypeParam = ..."); its
# tests follow, indented.
file(STRINGS ${OUTPUT}.listing suites REGEX "^[^ ]")
file(REMOVE ${OUTPUT}.listing)

set(tests "")
foreach(line IN LISTS suites)
  string(REGEX REPLACE "\\..*" "" suite "${line}")
  # Only the failures and the summary are printed, so that a failing fixture's output is short.
  string(APPEND tests
    "add_test([==[${suite}.*]==] [==[${PROGRAM}]==] [==[--gtest_filter=${suite}.*]==] --gtest_brief=1)\n"
    "set_tests_properties([==[${suite}.*]==] PROPERTIES ENVIRONMENT QT_QPA_PLATFORM=offscreen TIMEOUT 300)\n")
endforeach()
file(WRITE ${OUTPUT} "${tests}")
