# Runs one libFuzzer target for SECONDS over the SEEDS corpus, in a fresh WORK directory.
foreach(variable FUZZER SEEDS DICT WORK SECONDS)
  if(NOT DEFINED ${variable})
    message(FATAL_ERROR "runfuzzer.cmake needs -D${variable}=...")
  endif()
endforeach()
if(NOT EXISTS ${FUZZER})
  message(FATAL_ERROR "No fuzz target at ${FUZZER}: build target kestrane_fuzzers in the fuzz build first")
endif()

file(REMOVE_RECURSE ${WORK})
file(MAKE_DIRECTORY ${WORK}/corpus)
execute_process(
  COMMAND ${FUZZER} ${WORK}/corpus ${SEEDS} -dict=${DICT} -max_total_time=${SECONDS} -timeout=5
          -rss_limit_mb=2048 -artifact_prefix=${WORK}/ -print_final_stats=1
  WORKING_DIRECTORY ${WORK}
  RESULT_VARIABLE result)
if(NOT result EQUAL 0)
  message(FATAL_ERROR "${FUZZER} failed (exit ${result}); the failing input is kept in ${WORK}")
endif()
