# The TAB table file of the million-card file, and a 50 MB RTF template (one picture group and
# one marker) filled, with the heap at its peak.
add_executable(plain_exports_bench PlainExportsBench.cpp HeapCounter.cpp GeneratedCards.cpp)
target_link_libraries(plain_exports_bench PRIVATE export cardgen benchmark::benchmark)
