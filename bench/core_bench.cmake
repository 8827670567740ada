# The core on one large file in one run: load, save, find, filter, duplicates, sort,
# recalculation, undo snapshot and peak memory (see CoreBench.cpp).
add_executable(core_bench CoreBench.cpp)
target_link_libraries(core_bench PRIVATE carddb cardgen benchmark::benchmark)
