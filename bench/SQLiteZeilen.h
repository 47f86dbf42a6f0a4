// The SQLite peers' side of a query: every row's columns copied out, as the
// windows build their result rows from what they read.
#pragma once

#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <string>

namespace adrbench {

// Runs sql on db and copies the first `spalten` columns of every row;
// returns the number of rows.
inline long zeilenKopieren(sqlite3* db, const std::string& sql, int spalten)
{
    sqlite3_stmt* st = nullptr;
    sqlite3_prepare_v2(db, sql.c_str(), -1, &st, nullptr);
    long n = 0;
    while (sqlite3_step(st) == SQLITE_ROW) {
        for (int c = 0; c < spalten; ++c) {
            const unsigned char* t = sqlite3_column_text(st, c);
            std::string kopie(reinterpret_cast<const char*>(t), std::size_t(sqlite3_column_bytes(st, c)));
            benchmark::DoNotOptimize(kopie.data());
        }
        ++n;
    }
    sqlite3_finalize(st);
    return n;
}

} // namespace adrbench
