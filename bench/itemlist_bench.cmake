# The item list pane at a million cards: the fill, a jump to the last card with its repaint,
# select all, the selected rows, a search step that finds nothing; and the list's sum of a
# heading-selected column. Runs offscreen.
add_executable(itemlist_bench ItemListBench.cpp BenchViews.cpp GeneratedCards.cpp)
target_link_libraries(itemlist_bench PRIVATE views cardgen benchmark::benchmark)
