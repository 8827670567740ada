# Numbers and dates: the expression evaluator and the date-text normaliser.
add_executable(numbers_bench NumbersBench.cpp)
target_link_libraries(numbers_bench PRIVATE carddb benchmark::benchmark)
