# Each fuzz target runs for a bounded time over its seed corpus. What it finds goes to a fresh
# directory in this build tree, never into the source tree.
set(KESTRANE_FUZZ_SECONDS 20 CACHE STRING "How long each fuzz target runs in the tests")
foreach(run "fuzz_inifile;ini" "fuzz_description;description")
  list(GET run 0 fuzzer)
  list(GET run 1 corpus)
  add_test(NAME ${fuzzer}
    COMMAND ${CMAKE_COMMAND}
      -DFUZZER=${KESTRANE_FUZZ_BUILD_DIR}/${fuzzer}
      -DSEEDS=${CMAKE_CURRENT_LIST_DIR}/corpus/${corpus}
      -DDICT=${CMAKE_CURRENT_LIST_DIR}/ini.dict
      -DWORK=${CMAKE_BINARY_DIR}/fuzz-runs/${fuzzer}
      -DSECONDS=${KESTRANE_FUZZ_SECONDS}
      -P ${CMAKE_CURRENT_LIST_DIR}/runfuzzer.cmake)
  set_tests_properties(${fuzzer} PROPERTIES TIMEOUT 300 LABELS fuzz)
endforeach()
