# The value conversions, serial numbers and the reference-file replacement on the generated file
# of 1,000,000 cards, each through the document's message map with its dialog, its undo snapshot
# and the card form's answer to the hint. Runs offscreen.
add_executable(conversions_bench ConversionsBench.cpp)
target_link_libraries(conversions_bench PRIVATE views cardgen benchmark::benchmark)
