# The commands of the comparison with other tools (compare.sh): the job on one card file (load,
# sort or keep, save) and the writer of the generated card files.
add_executable(cardjob CardJob.cpp)
target_link_libraries(cardjob PRIVATE carddb)
add_executable(cardfile_gen CardFileGen.cpp)
target_link_libraries(cardfile_gen PRIVATE cardgen)
