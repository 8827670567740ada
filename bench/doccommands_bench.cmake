# The document's card and item commands on generated files of 10,000 and 1,000,000 cards, with
# their undo snapshot: one-card changes, the card form's write-back, 10,000 new cards in one
# command, 100,000 selected cards deleted, and the item commands with the width table. Runs
# offscreen.
add_executable(doccommands_bench DocCommandsBench.cpp)
target_link_libraries(doccommands_bench PRIVATE views cardgen benchmark::benchmark)
