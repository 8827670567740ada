# The commands of the comparison with other tools (compare.sh): the job on one card file (load,
# sort or keep, save) and the writer of the generated card files.
add_executable(cardjob CardJob.cpp)
target_link_libraries(cardjob PRIVATE carddb)
if(QUELT_BENCH)
  add_executable(cardfile_gen CardFileGen.cpp)
  target_link_libraries(cardfile_gen PRIVATE cardgen)
endif()
# The job refuses files that it cannot write back without losing data.
add_test(NAME cardjob_refuses_lossy_files
  COMMAND sh ${CMAKE_SOURCE_DIR}/tests/bench/cardjob_test.sh $<TARGET_FILE:cardjob>
          ${CMAKE_SOURCE_DIR}/tests/fixtures)
set_tests_properties(cardjob_refuses_lossy_files PROPERTIES TIMEOUT 120)
