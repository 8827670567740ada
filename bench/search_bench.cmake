# Search and replace over a million cards, offscreen: a rare word found, the views following a
# match, replace through its command with the undo snapshot, the filter dialog's value list.
add_executable(search_bench SearchBench.cpp)
target_link_libraries(search_bench PRIVATE views cardgen benchmark::benchmark)
