#pragma once
// The one way the program writes a file it keeps or hands to the user: the file is either the
// old one, untouched, or the whole new one. The bytes go to a temporary file beside the target,
// which replaces the target only after every byte has reached it.
//
//   TAtomicFile f(path);
//   if (!f.open()) return fail(f.errorText());
//   f.device().write(bytes);                  // or a QTextStream / QXmlStreamWriter on it
//   if (!f.commit()) return fail(f.errorText());
//
// errorText() names the file and gives the system's reason, e.g.
//   Can't write the file "/home/u/out.xls": No space left on device
//
// A file that may hold names, statements or secrets of the user (settings, hidden tables,
// saved SQL, layouts, designs, report templates) is written TFileAccess::Private: readable
// and writable by its owner alone (mode 600), also when it replaces a file that others could
// read. Other files (exports) follow the user's umask.
//
// commit() pushes the buffered bytes out and checks for a write error before the temporary
// file replaces the target (a buffered write whose final flush fails must never be taken for
// a success and leave an empty file in the target's place).
#include <QSaveFile>
#include <QString>

enum class TFileAccess { Shared, Private };

class TAtomicFile {
public:
  explicit TAtomicFile(const QString& path, TFileAccess access = TFileAccess::Shared);
  ~TAtomicFile();  // a file not committed is thrown away; the target stays as it was
  TAtomicFile(const TAtomicFile&) = delete;
  TAtomicFile& operator=(const TAtomicFile&) = delete;

  bool open();
  QIODevice& device() { return file_; }
  // Writes all the bytes; false (with the reason kept) when they do not all go in.
  bool write(const QByteArray& bytes);
  // Pushes the buffered bytes out and checks that every byte was written, without replacing
  // the target yet (several files that must be replaced together check all before any commits).
  bool finish();
  // finish(), then the temporary file replaces the target.
  bool commit();
  void cancel();

  QString path() const { return path_; }
  QString reason() const { return reason_; }  // the system's text alone ("" when all went well)
  QString errorText() const;                  // the file and the reason

private:
  bool fail(const QString& reason);
  QString path_;
  QSaveFile file_;
  QString reason_;
  TFileAccess access_;
  bool open_ = false;
};

// Writes the bytes as the whole new content of path. On failure, false with errorText() of
// the failed write in *error; the old file is left whole.
bool WriteFileAtomically(const QString& path, const QByteArray& bytes, QString* error = nullptr,
                         TFileAccess access = TFileAccess::Shared);

// Tests: every commit fails, as a full disk makes the final flush fail, with the given reason
// (e.g. "No space left on device") until it is set back to "".
void SetAtomicWriteFailureForTests(const QString& reason);
