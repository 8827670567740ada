# The settings record in either form, copies of card data that carries it, referenced choices.
add_executable(settings_bench SettingsBench.cpp)
target_link_libraries(settings_bench PRIVATE carddb cardgen benchmark::benchmark benchmark::benchmark_main)
