# Word translation of 1,000 cards against a dictd of this machine serving a generated dictionary.
add_executable(dictionary_bench DictionaryBench.cpp)
target_link_libraries(dictionary_bench PRIVATE document benchmark::benchmark)
