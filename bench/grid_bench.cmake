# The grid's model at the list's size: a million rows of twelve items filled, read, drawn, written.
add_executable(grid_bench GridBench.cpp)
target_link_libraries(grid_bench PRIVATE grid benchmark::benchmark)
