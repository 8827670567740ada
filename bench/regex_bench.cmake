# Regular-expression tests and replaces over a million short card values.
add_executable(regex_bench RegExpBench.cpp)
target_link_libraries(regex_bench PRIVATE carddb benchmark::benchmark benchmark::benchmark_main)
