# The card form's commands at a million cards: cutting and pasting back 100,000 cards selected
# in the pane or the list, and one next-card step with every view brought up to date. Runs
# offscreen.
add_executable(cardform_commands_bench CardFormCommandsBench.cpp BenchViews.cpp GeneratedCards.cpp)
target_link_libraries(cardform_commands_bench PRIVATE views cardgen benchmark::benchmark)
