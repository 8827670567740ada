# The list view at a million cards: the fill against the file's load, jumps, steps, an edit's
# end, the date and time written into a cell, range copy and heading selection, fitting every
# column.
add_executable(listview_bench ListViewBench.cpp HeapCounter.cpp)
target_link_libraries(listview_bench PRIVATE views cardgen benchmark::benchmark)

# A small address book as a list to try by hand, or a scripted session saving screenshots.
add_executable(listview_demo ListViewDemo.cpp)
target_link_libraries(listview_demo PRIVATE views)
