# Find, filters, sorting, the card index, distinct values and replace over a million cards.
add_executable(find_bench FindBench.cpp HeapCounter.cpp)
target_link_libraries(find_bench PRIVATE carddb cardgen benchmark::benchmark)
