# The commands of the comparison with other tools (compare.sh): the job on one card file (load,
# sort or keep, save) and the writer of the generated card files.
add_executable(cardjob CardJob.cpp)
target_link_libraries(cardjob PRIVATE carddb)
if(QUELT_BENCH AND NOT QUELT_SANITIZE)
  add_executable(cardfile_gen CardFileGen.cpp)
  target_link_libraries(cardfile_gen PRIVATE cardgen)
endif()
# The job refuses files that it cannot write back without losing data, those it cannot follow
# within a second (four under the sanitizers, as the tests' CPU-time bounds allow).
if(QUELT_SANITIZE)
  set(at_once 4000)
else()
  set(at_once 1000)
endif()
add_test(NAME cardjob_refuses_lossy_files
  COMMAND sh ${CMAKE_SOURCE_DIR}/tests/bench/cardjob_test.sh $<TARGET_FILE:cardjob>
          ${CMAKE_SOURCE_DIR}/tests/fixtures ${at_once})
set_tests_properties(cardjob_refuses_lossy_files PROPERTIES TIMEOUT 120)
if(QUELT_OPEN_RECORD)
  set_tests_properties(cardjob_refuses_lossy_files PROPERTIES FIXTURES_REQUIRED open_record
                       ENVIRONMENT "${QUELT_OPEN_RECORD_ENV}")
endif()
