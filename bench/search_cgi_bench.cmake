# The search-CGI generator over the generated files: both files for a million cards with two
# choice items, and the generated program (run with perl) searching 10,000 cards.
add_executable(search_cgi_bench SearchCgiBench.cpp GeneratedCards.cpp)
target_link_libraries(search_cgi_bench PRIVATE export cardgen benchmark::benchmark)
