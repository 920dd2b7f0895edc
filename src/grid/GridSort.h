#pragma once
// Sorting the rows of a fetched result on the client: the rows themselves stay where they are,
// a vector of row numbers is put in order.
// - numbers (integers, DECIMAL, FLOAT/DOUBLE, BIT, YEAR) and TIME by value;
// - dates and date-times by their text (the server sends them as YYYY-MM-DD hh:mm:ss, which
//   sorts as the values do);
// - binary columns by their bytes; texts by their characters, ASCII letters case-insensitively;
// - NULL before every value; equal values keep the server's order (in both directions).
#include "db/MyQuery.h"

#include <vector>

enum class TSortKind { Number, Time, Text, Bytes };

TSortKind SortKindOf(const TMyField& field);
// The value of a TIME text ("-838:59:59.5") in seconds.
double TimeSeconds(QByteArrayView text);

// Puts rows (row numbers of query) in the order of column; descending reverses the order of the
// values (NULL last then), ties keep their order in rows.
void SortRows(std::vector<int>& rows, const TMyQuery& query, int column, bool descending);
