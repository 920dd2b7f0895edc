#pragma once
// A report's pages as a PDF file (fonts embedded, text kept as text), written whole or not at
// all: a stopped or failed export leaves any earlier file of that name as it was.
#include <QString>

#include <functional>

namespace Reports {

class TReportRenderer;

// Pages from..to (from 0, inclusive; -1 for to: the last). step is called after each page with
// the pages done and returns false to stop. False with the error text (naming the file) when
// the file could not be written; false with an empty error when stopped.
bool WriteReportPdf(const TReportRenderer& renderer, const QString& path, const QString& title, QString* error,
                    const std::function<bool(int done)>& step = {}, int from = 0, int to = -1);

// The file name proposed for a report's PDF: the report's name + ".pdf", also when the name
// holds dots of its own ("q1.v2" gives "q1.v2.pdf").
QString ProposedPdfName(const QString& reportName);

}  // namespace Reports
