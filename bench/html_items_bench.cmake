# HTML items of the card form on the browser engine: a card change that shows three 10 KB items
# (target: within 200 ms), and the write-back of five items with nothing typed (no round trip).
add_executable(html_items_bench HtmlItemsBench.cpp)
target_link_libraries(html_items_bench PRIVATE views cardgen benchmark::benchmark)
