/*
 * FindEra relies on the table being ordered newest first: it returns the first era whose start is
 * not after the date.
 */
#include "Era.h"

#include "Codec932.h"

const Era* GetEras(int& count) {
    static const Era kEras[] = {
        {SJ("令和"), 2019, 5, 1, 2018, 'R'},
        {SJ("平成"), 1989, 1, 8, 1988, 'H'},
        {SJ("昭和"), 1926, 12, 25, 1925, 'S'},
        {SJ("大正"), 1912, 7, 30, 1911, 'T'},
        {SJ("明治"), 1868, 1, 25, 1867, 'M'},
    };
    count = static_cast<int>(sizeof kEras / sizeof kEras[0]);
    return kEras;
}

const Era* FindEra(int year, int month, int day) {
    // The key packs a date into one comparable number. 2019-04-30 gives 20190430, which is below
    // 20190501, so the result is the era that starts in 1989.
    auto key = [](long long y, int m, int d) { return y * 10000 + m * 100 + d; };
    int count = 0;
    const Era* eras = GetEras(count);
    for (int i = 0; i < count; ++i) {
        if (key(year, month, day) >= key(eras[i].firstYear, eras[i].firstMonth, eras[i].firstDay)) return &eras[i];
    }
    return nullptr;
}
