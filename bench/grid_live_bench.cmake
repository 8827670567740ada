# The live grid at a million rows: full repaints, jumps, steps and scrolls with what each draws.
add_executable(grid_live_bench GridLiveBench.cpp ListLikeGrid.cpp)
target_link_libraries(grid_live_bench PRIVATE grid benchmark::benchmark)
