# Japanese text: folded find and compare, encoding converters.
add_executable(text_bench TextBench.cpp)
target_link_libraries(text_bench PRIVATE foundation benchmark::benchmark)
