#pragma once
// The files of a design named N in a folder F:
//   F + N + ".dbd"   INI text: [General] with the design's settings, [Tables] with fifteen
//                    lines per table (six-digit position + key name; only the order counts)
//   F + N + ".dbc"   one line per link: id1 ":" column1 ":" id2 ":" column2, CR LF
//   F + N + ".table." + host + "." + database + "." + table + ".dbt"
//                    the table's column rows in the in-memory table's stream form
// All texts are Windows-1252.
#include "designer/Design.h"

#include <QString>
#include <functional>

// ProgramFolder() + "Designs/".
QString DesignsFolder();

// Whether a design name can name files: not empty, no "/", no control characters.
bool IsValidDesignName(const QString& name, QString* error = nullptr);

// The table file names of a design's tables, in table order: N + ".table." + host + "." +
// database + "." + table + ".dbt", "/" and control characters in the three names made "_";
// a name already given to an earlier table (letter case ignored) gets "." + TableIdentifier
// before ".dbt".
QStringList TableFileNames(const TDesign& design);

struct TDesignLoadResult {
  enum TOutcome {
    Loaded,         // everything read, the settings complete
    NoLinkFile,     // tables read; the link file is missing, so the load ended there
    SettingsMissing,  // everything read, but a [General] value was missing ("ERROR")
    Stopped,        // a file could not be read or is damaged: the load stopped there
  };
  TOutcome outcome = Loaded;
  QString error;  // Stopped: the file's name and the fault
  // Whether the design on disk was not read whole: saving over its files would lose data.
  bool incomplete() const { return outcome == SettingsMissing || outcome == Stopped; }
};

// Fills an empty design from its design file. Table files are looked for in the design file's
// folder; the link file there too, under the Name read from the design file. What was read
// before a fault stays in the design; a table whose file is damaged is left out whole.
TDesignLoadResult LoadDesign(const QString& designFile, TDesign& design);

// What a save writes for a password: the text for the file (empty when it went to the
// keyring). Arguments: user, host, port, password.
using TPasswordSaver = std::function<QString(const QString&, const QString&, const QString&, const QString&)>;

// Writes the design under basePath (folder + Name, without extension): the design file (other
// sections of an existing one kept, [General] keys changed in place, [Tables] written anew at
// the end), every table file and the link file. Nothing is written when a text cannot be
// stored (a character outside Windows-1252, a line break, ":" in a link's source column) or
// when the existing design file cannot be read; files are replaced only after all of them were
// written. False with *error naming the file or the table and column.
bool SaveDesign(const TDesign& design, const QString& basePath, QString* error,
                const TPasswordSaver& passwords = nullptr);

// New design: creates the designs folder when missing and writes the design file with the six
// [General] values. Outcomes for the caller's messages.
enum class TNewDesignResult { Created, NoFolder, Exists, WriteFailed };
TNewDesignResult CreateDesignFile(const QString& folder, const TDesign& design, QString* error = nullptr,
                                  const TPasswordSaver& passwords = nullptr);
