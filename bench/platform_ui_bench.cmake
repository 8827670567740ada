# The windows layer: text drawn and measured through CDC, and a list box without data.
add_executable(platform_ui_bench PlatformUiBench.cpp)
target_link_libraries(platform_ui_bench PRIVATE platform_ui benchmark::benchmark)
