# The sort, filter and mark commands on the generated file of 1,000,000 cards, each with its
# undo snapshot: a sort, removing duplicates, discarding, deleting the marked cards, extracting
# every card (with its peak heap), a saved filter of three conditions, and marking every card
# with the list open.
add_executable(filtercommands_bench FilterCommandsBench.cpp HeapCounter.cpp)
target_link_libraries(filtercommands_bench PRIVATE views cardgen benchmark::benchmark)
