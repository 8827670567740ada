# Image previews: a 12-megapixel JPEG fitted into a 300 by 300 tile, a camera JPEG's thumbnail
# in a small tile, and a picture shown again from the previews' cache.
add_executable(image_bench ImageBench.cpp)
target_link_libraries(image_bench PRIVATE richcontent benchmark::benchmark)
target_include_directories(image_bench PRIVATE ${CMAKE_SOURCE_DIR}/tests/support)
