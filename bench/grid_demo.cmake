# A demo grid of a million rows to try by hand, or to play a scripted session with screenshots.
find_package(Qt6 REQUIRED COMPONENTS Test)
add_executable(grid_demo GridDemo.cpp ListLikeGrid.cpp)
target_link_libraries(grid_demo PRIVATE grid Qt6::Test)
