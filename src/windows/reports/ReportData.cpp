/*
 * Forwards each report accessor to the referenced query, which must outlive this object.
 */
#include "windows/reports/ReportData.h"

#include "db/MyQuery.h"

int TQueryReportData::columnCount() const { return query_.FieldCount(); }
QString TQueryReportData::columnName(int column) const { return query_.FieldName(column); }
int TQueryReportData::rowCount() const { return query_.rowCount(); }
QString TQueryReportData::cellText(int row, int column) const { return query_.cellText(row, column); }
