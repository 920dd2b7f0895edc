#pragma once
// A filter condition in one expression, for the tables of filter cases.
#include "grid/RowFilter.h"

inline TFilterCondition cond(const QString& column, TFilterOp op, const QString& value = {}, QStringList values = {}) {
  TFilterCondition c;
  c.column = column;
  c.op = op;
  c.value = value;
  c.values = std::move(values);
  return c;
}
