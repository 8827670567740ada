# Printing list pages of the generated card files: pagination to the last page, the whole run
# into a PDF file, the preview's first page, a step and its last page, and the heap they need.
add_executable(print_bench PrintBench.cpp HeapCounter.cpp)
target_link_libraries(print_bench PRIVATE printing cardgen benchmark::benchmark)
