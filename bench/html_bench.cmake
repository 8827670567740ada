# The HTML writer over the generated files: the list page of a million cards (time, and peak
# heap against the page's size) and the list table of 100,000 cards as the copy builds it.
add_executable(html_bench HtmlBench.cpp HeapCounter.cpp GeneratedCards.cpp)
target_link_libraries(html_bench PRIVATE export cardgen benchmark::benchmark)
