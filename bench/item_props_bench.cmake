# The item property sheet at a million cards: a step to another item, the copy taken before
# the sheet, taking the cards' values as choices, and the preview of a referenced file shown.
# Runs offscreen.
add_executable(item_props_bench ItemPropsBench.cpp BenchViews.cpp GeneratedCards.cpp)
target_link_libraries(item_props_bench PRIVATE views cardgen benchmark::benchmark)
