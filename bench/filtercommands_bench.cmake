# The sort, filter and mark commands on the generated file of 1,000,000 cards with the list
# open, each with its undo snapshot: a sort, removing duplicates, marking every card, discarding,
# deleting the marked cards, extracting every card (with its peak heap) and a saved filter of
# three conditions.
add_executable(filtercommands_bench FilterCommandsBench.cpp HeapCounter.cpp)
target_link_libraries(filtercommands_bench PRIVATE views cardgen benchmark::benchmark)
