#pragma once

#include <QString>

class ImportProcess;

// An old Access database where the program's database belongs: the user is
// asked whether to bring it across, naming what it holds. On Yes the old
// file is kept untouched beside the new one under a clear name
// (qtv.mdb.access97), its tables are converted into a new database under
// the old name, and the user reads what came across. On No, or on any
// failure, every file stays as it was and the user is told so.
namespace AccessConversion
{
enum class Outcome { Converted, Declined, Failed };
Outcome offer(const QString& path, const ImportProcess& importer);

// The name the old file is kept under: qtv.mdb.access97 for an Access 97
// file, qtv.mdb.access2000 for a later one, numbered when taken.
QString keptName(const QString& path, const QString& format);
} // namespace AccessConversion
