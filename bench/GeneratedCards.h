#pragma once
// The generated card files that benchmarks read whole into card data.
#include <string>

class CQueltData;

// The run's folder (BenchFolder), with the card core's host set so that it asks no questions.
std::string CardBenchFolder();
// The path of the generated file of this many cards, written once per run.
std::string GeneratedCardFile(int cards);
// The generated file of this many cards, written and read once per run.
CQueltData& GeneratedCards(int cards);
