# The card form over a million cards: showing another card, and laying the form out again at
# every resize step. Runs offscreen.
add_executable(cardform_bench CardFormBench.cpp BenchViews.cpp GeneratedCards.cpp)
target_link_libraries(cardform_bench PRIVATE views cardgen benchmark::benchmark)
