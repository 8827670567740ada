# The XML and JSON card files: saving, loading with peak memory, and numbered new cards.
add_executable(cardformats_bench CardFormatsBench.cpp)
target_link_libraries(cardformats_bench PRIVATE carddb cardgen benchmark::benchmark benchmark::benchmark_main)
