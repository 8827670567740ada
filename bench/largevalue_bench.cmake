# A card file with one 50 MB value (one line, or 5 million short lines) opened in the card form
# and in the list, offscreen: wall time and the peak memory against the file's size.
add_executable(largevalue_bench LargeValueBench.cpp)
target_link_libraries(largevalue_bench PRIVATE views benchmark::benchmark)
