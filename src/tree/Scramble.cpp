/*
 * Scrambles a text by exclusive-or of each character pair with the two bytes of kScrambleKey,
 * padding odd lengths with a leading blank. The same pairwise step undoes it, and trimming then
 * drops the pad.
 */
#include "tree/Scramble.h"

namespace {

QString XorPairs(QString text) {
  const quint16 low = kScrambleKey & 0xFF;
  const quint16 high = kScrambleKey >> 8;
  for (qsizetype i = 0; i + 1 < text.size(); i += 2) {
    text[i] = QChar(quint16(text[i].unicode() ^ low));
    text[i + 1] = QChar(quint16(text[i + 1].unicode() ^ high));
  }
  return text;
}

// Blanks and control characters (everything up to the blank) at both ends.
QString TrimControls(const QString& text) {
  qsizetype begin = 0;
  qsizetype end = text.size();
  while (begin < end && text[begin].unicode() <= 0x20) ++begin;
  while (end > begin && text[end - 1].unicode() <= 0x20) --end;
  return text.mid(begin, end - begin);
}

}  // namespace

QString ScrambleText(const QString& text) {
  QString padded = text;
  // For example, "abc" becomes " abc", two full pairs; UnscrambleText trims that blank off again.
  if (padded.size() % 2 != 0) padded.prepend(QLatin1Char(' '));
  return XorPairs(padded);
}

QString UnscrambleText(const QString& text) { return TrimControls(XorPairs(text)); }
