# Counting, statistics, aggregation and cross tabulation on the generated file of 1,000,000
# cards with the four summary items.
add_executable(summary_bench SummaryBench.cpp)
target_link_libraries(summary_bench PRIVATE document cardgen benchmark::benchmark)
