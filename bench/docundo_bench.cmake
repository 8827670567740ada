# One level of undo: the snapshot of 100,000 cards and the cost of an undo at two file sizes.
add_executable(docundo_bench DocUndoBench.cpp HeapCounter.cpp)
target_link_libraries(docundo_bench PRIVATE document benchmark::benchmark)
