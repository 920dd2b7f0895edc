/*
 * TAtomicFile drives a QSaveFile and keeps open_ true only while a temporary file exists, so
 * cancel(), the destructor and commit() each end that file once. Every failure goes through
 * fail(), which records a reason and cancels; after it write() returns false and finish() reports
 * that same reason. WriteFileAtomically chains open, write and commit and stops at the first step
 * that fails. A process-wide injected reason makes finish() fail after its real flush.
 */
#include "app/AtomicFile.h"

#include <QDir>

namespace {
// Shared by every TAtomicFile in the process; empty means no failure is injected.
QString injectedFailure;
}  // namespace

void SetAtomicWriteFailureForTests(const QString& reason) { injectedFailure = reason; }

TAtomicFile::TAtomicFile(const QString& path, TFileAccess access) : path_(path), file_(path), access_(access) {}

TAtomicFile::~TAtomicFile() {
  // After commit() open_ is false, so a committed file is never cancelled here.
  if (open_) file_.cancelWriting();
}

bool TAtomicFile::fail(const QString& reason) {
  // errorText() then always has a reason after its colon.
  reason_ = reason.isEmpty() ? QStringLiteral("unknown error") : reason;
  cancel();
  return false;
}

bool TAtomicFile::open() {
  reason_.clear();
  if (!file_.open(QIODevice::WriteOnly)) return fail(file_.errorString());
  open_ = true;
  // The temporary file, which becomes the target, before any byte goes in.
  if (access_ == TFileAccess::Private &&
      !file_.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner))
    return fail(file_.errorString());
  return true;
}

void TAtomicFile::cancel() {
  if (!open_) return;
  file_.cancelWriting();
  open_ = false;
}

bool TAtomicFile::finish() {
  // A call after a failed write keeps that write's reason instead of this fixed text.
  if (!open_) return fail(reason_.isEmpty() ? QStringLiteral("the file was not opened") : reason_);
  // The buffered tail goes out first; its failure (a full disk) shows in error(), which
  // QSaveFile::commit() alone may not report.
  const bool flushed = file_.flush();
  // Checked after the flush so the real flush still runs; fail() also discards the temporary file.
  if (!injectedFailure.isEmpty()) return fail(injectedFailure);
  if (!flushed || file_.error() != QFileDevice::NoError) return fail(file_.errorString());
  return true;
}

bool TAtomicFile::commit() {
  if (!finish()) return false;
  // Cleared before committing, so neither the destructor nor a later cancel() touches the file
  // whatever commit() returns.
  open_ = false;
  if (!file_.commit()) {
    reason_ = file_.errorString();
    if (reason_.isEmpty()) reason_ = QStringLiteral("unknown error");
    return false;
  }
  return true;
}

QString TAtomicFile::errorText() const {
  return QStringLiteral("Can't write the file \"%1\": %2").arg(QDir::toNativeSeparators(path_), reason_);
}

bool TAtomicFile::write(const QByteArray& bytes) {
  if (!open_) return false;
  // A short write counts as failure and closes the object, so later writes return false at once.
  if (file_.write(bytes) != bytes.size()) return fail(file_.errorString());
  return true;
}

bool WriteFileAtomically(const QString& path, const QByteArray& bytes, QString* error, TFileAccess access) {
  TAtomicFile f(path, access);
  if (f.open() && f.write(bytes) && f.commit()) return true;
  if (error) *error = f.errorText();
  return false;
}
