// The one writer of whole files: a failed write never leaves less than the old file.
#include "app/AtomicFile.h"
#include "app/Paths.h"

#include "app/SettingsStore.h"
#include "support/TempSettings.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <sys/stat.h>

namespace {

// An unreadable file yields the marker "<missing>", so comparing it against expected content fails
// visibly instead of matching an empty file.
QByteArray readFile(const QString& path) {
  QFile f(path);
  return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
}

// Writes directly, not through WriteFileAtomically, to set up the old file. An ASSERT failure here
// returns from this helper only, not from the calling test.
void writePlain(const QString& path, const QByteArray& bytes) {
  QFile f(path);
  ASSERT_TRUE(f.open(QIODevice::WriteOnly));
  ASSERT_EQ(f.write(bytes), bytes.size());
}

// Scoped injection: the constructor makes WriteFileAtomically fail with the given reason, and the
// destructor clears it even after a failed expectation, so later writes work normally.
struct InjectedFailure {
  explicit InjectedFailure(const QString& reason) { SetAtomicWriteFailureForTests(reason); }
  ~InjectedFailure() { SetAtomicWriteFailureForTests({}); }
};

// A tiny file system of its own (root may mount one); filled up to the last byte.
class FullDisk {
public:
  FullDisk() {
    // Stays unmounted when the temporary folder or the mount fails, for example without root;
    // callers check mounted() and skip.
    if (!dir_.isValid()) return;
    if (QProcess::execute("mount", {"-t", "tmpfs", "-o", "size=64k", "tmpfs", dir_.path()}) != 0) return;
    mounted_ = true;
  }
  ~FullDisk() {
    // The destructor body runs before the QTemporaryDir member is destroyed, so the unmount
    // happens before the folder is removed.
    if (mounted_) QProcess::execute("umount", {dir_.path()});
  }
  bool mounted() const { return mounted_; }
  QString path(const QString& name) const { return dir_.filePath(name); }
  // Takes every free block.
  void fill() const {
    QFile f(path("filler"));
    if (!f.open(QIODevice::WriteOnly | QIODevice::Unbuffered)) return;
    const QByteArray block(1024, 'x');
    // Writes 1 KiB blocks until one comes back short, which on the 64k file system means no block
    // is left; Unbuffered sends each write to the file system at once.
    while (f.write(block) == block.size()) {
    }
  }

private:
  QTemporaryDir dir_;
  bool mounted_ = false;
};

}  // namespace

TEST(AtomicFile, WritesTheWholeFileAndLeavesNothingBeside) {
  QTemporaryDir dir;
  const QString path = dir.filePath("a.txt");
  writePlain(path, "old");
  QString error;
  ASSERT_TRUE(WriteFileAtomically(path, "new text", &error)) << error.toStdString();
  EXPECT_EQ(readFile(path), "new text");
  // No other file is left in the folder beside a.txt.
  EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList{"a.txt"});
}

TEST(AtomicFile, AFailedFinalFlushKeepsTheOldFileAndNamesFileAndReason) {
  QTemporaryDir dir;
  const QString path = dir.filePath("a.txt");
  writePlain(path, "old");
  QString error;
  {
    InjectedFailure full("No space left on device");
    EXPECT_FALSE(WriteFileAtomically(path, "new text", &error));
  }
  // The message quotes the path and ends with the injected reason.
  EXPECT_EQ(error, "Can't write the file \"" + path + "\": No space left on device");
  EXPECT_EQ(readFile(path), "old");
  EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList{"a.txt"});
  // A missing folder is a failure of its own, reported the same way.
  EXPECT_FALSE(WriteFileAtomically(dir.filePath("no/such/b.txt"), "x", &error));
  EXPECT_TRUE(error.startsWith("Can't write the file \"" + dir.filePath("no/such/b.txt") + "\": "));
}

TEST(AtomicFile, ARealFullDiskKeepsTheOldFile) {
  FullDisk disk;
  if (!disk.mounted()) GTEST_SKIP() << "no small file system can be mounted here";
  const QString path = disk.path("settings.json");
  writePlain(path, "{\"old\": true}");
  disk.fill();
  QString error;
  // 100 bytes no longer fit after fill(), so this must fail with the real system error rather than
  // an injected one.
  EXPECT_FALSE(WriteFileAtomically(path, QByteArray(100, 'n'), &error));
  EXPECT_TRUE(error.endsWith("No space left on device")) << error.toStdString();
  EXPECT_EQ(readFile(path), "{\"old\": true}");
}

TEST(AtomicFile, TheSettingsStoreKeepsItsFileAndTellsWhyWhenItCannotSave) {
  TempSettings tmp;
  TRegistry reg;
  // WriteString saves the store file, so the injected failure below makes it return false.
  ASSERT_TRUE(reg.OpenKey("\\Servers\\00001", true));
  ASSERT_TRUE(reg.WriteString("HostName", "kept"));
  const QByteArray before = readFile(tmp.storeFile());
  // TakeSaveProblem hands back the pending problem and clears it; this first call shows none is
  // pending before the failure.
  EXPECT_TRUE(TRegistry::TakeSaveProblem().isEmpty());
  {
    InjectedFailure full("No space left on device");
    EXPECT_FALSE(reg.WriteString("HostName", "lost"));
  }
  EXPECT_EQ(readFile(tmp.storeFile()), before);
  EXPECT_EQ(TRegistry::TakeSaveProblem(),
            "Can't write the file \"" + tmp.storeFile() + "\": No space left on device");
  EXPECT_TRUE(TRegistry::TakeSaveProblem().isEmpty());  // told once
}

// Files that may hold the user's names, statements or secrets are readable by their owner
// alone, also when they replace a file others could read; exports keep the user's umask.
TEST(AtomicFile, PrivateFilesAreTheOwnersAlone) {
  QTemporaryDir dir;
  const QString path = dir.filePath("settings.json");
  QFile old(path);
  ASSERT_TRUE(old.open(QIODevice::WriteOnly));
  old.write("{}");
  old.close();
  // The old file is readable by group and others, to show that a Private write tightens the modes
  // even when it replaces such a file.
  ASSERT_TRUE(old.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadGroup |
                                 QFileDevice::ReadOther));
  ASSERT_TRUE(WriteFileAtomically(path, "{\"a\": 1}", nullptr, TFileAccess::Private));
  const auto others = QFileDevice::ReadGroup | QFileDevice::WriteGroup | QFileDevice::ReadOther |
                      QFileDevice::WriteOther;
  EXPECT_EQ(QFile::permissions(path) & others, QFileDevice::Permissions());
  EXPECT_TRUE(QFile::permissions(path) & QFileDevice::ReadOwner);

  const QString exported = dir.filePath("out.txt");
  // With umask 022 new files are readable by others; an export written under it keeps that bit,
  // unlike a Private write.
  const mode_t mask = ::umask(022);
  ASSERT_TRUE(WriteFileAtomically(exported, "x"));
  ::umask(mask);
  EXPECT_TRUE(QFile::permissions(exported) & QFileDevice::ReadOther);
}

// Folders the program makes for its files are the user's alone; folders that were there keep
// their modes.
TEST(AtomicFile, NewProgramFoldersAreTheOwnersAlone) {
  QTemporaryDir dir;
  // The parent is opened to others; only the folders CreateFolderPath creates should lack those
  // bits, and this one must keep them.
  ASSERT_TRUE(QFile::setPermissions(dir.path(), QFileDevice::ReadOwner | QFileDevice::WriteOwner |
                                                    QFileDevice::ExeOwner | QFileDevice::ReadOther |
                                                    QFileDevice::ExeOther));
  const QString folder = dir.filePath("Trellisa/SQLsave/");
  ASSERT_TRUE(CreateFolderPath(folder));
  const auto others = QFileDevice::ReadGroup | QFileDevice::WriteGroup | QFileDevice::ExeGroup |
                      QFileDevice::ReadOther | QFileDevice::WriteOther | QFileDevice::ExeOther;
  for (const QString& made : {dir.filePath("Trellisa"), dir.filePath("Trellisa/SQLsave")}) {
    EXPECT_EQ(QFile::permissions(made) & others, QFileDevice::Permissions()) << made.toStdString();
    EXPECT_TRUE(QFile::permissions(made) & QFileDevice::ExeOwner);
  }
  EXPECT_TRUE(QFile::permissions(dir.path()) & QFileDevice::ReadOther);
  // A second call on folders that already exist still succeeds.
  EXPECT_TRUE(CreateFolderPath(folder));
  ASSERT_TRUE(CreateFolder(dir.filePath("Trellisa/Layouts")));
  EXPECT_EQ(QFile::permissions(dir.filePath("Trellisa/Layouts")) & others, QFileDevice::Permissions());
}
