# The edit history at a million cards: opening the dialog in each order, a typed character
# selecting its line, and the heap the open list holds per line. Runs offscreen.
add_executable(edithistory_bench EditHistoryBench.cpp HeapCounter.cpp GeneratedCards.cpp)
target_link_libraries(edithistory_bench PRIVATE views cardgen benchmark::benchmark)
