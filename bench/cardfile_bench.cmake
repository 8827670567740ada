# The seeded card-file generator, and the card files' reading, writing and bulk operations.
add_library(cardgen STATIC CardFileGenerator.cpp BenchFolder.cpp)
target_include_directories(cardgen PUBLIC ${CMAKE_CURRENT_SOURCE_DIR})
target_link_libraries(cardgen PUBLIC platform_core)
add_executable(cardfile_bench CardFileBench.cpp)
target_link_libraries(cardfile_bench PRIVATE carddb cardgen benchmark::benchmark benchmark::benchmark_main)
