# The formula engine: full recalculations, linked items, the values of an aggregate item.
add_executable(calc_bench CalcBench.cpp GeneratedCards.cpp)
target_link_libraries(calc_bench PRIVATE carddb cardgen benchmark::benchmark benchmark::benchmark_main)
