# Runs a fuzzer for SECONDS on a corpus in the build tree, seeded with the
# files that match the glob SEEDS.
file(MAKE_DIRECTORY ${CORPUS})
file(GLOB_RECURSE seeds ${SEEDS})
foreach(seed ${seeds})
  file(COPY ${seed} DESTINATION ${CORPUS})
endforeach()
execute_process(
  COMMAND ${FUZZER} -max_total_time=${SECONDS} -timeout=10 -rss_limit_mb=2048 -print_final_stats=1 ${CORPUS}
  RESULT_VARIABLE status)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "the fuzzer failed (${status})")
endif()
