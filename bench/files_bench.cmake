# Files and markup: a million lines through the stream file, the XML tree of a reply.
add_executable(files_bench FilesBench.cpp)
target_link_libraries(files_bench PRIVATE foundation benchmark::benchmark)
