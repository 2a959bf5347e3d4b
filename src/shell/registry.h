#pragma once

#include <QString>
#include <QVariant>
#include <functional>
#include <optional>

// The roots of the Windows registry that the program reads under.
enum class RegistryRoot { LocalMachine, CurrentUser };

// Read access to the Windows registry. A text value reads as a QString, a
// double word as a number; other kinds come as whatever the platform gives.
// Where there is no registry every look-up finds nothing.
namespace Registry
{
std::optional<QVariant> read(RegistryRoot root, const QString& keyPath, const QString& valueName);

using Reader = std::function<std::optional<QVariant>(RegistryRoot, const QString&, const QString&)>;
// Test hook, process-wide: tests put a registry of their own in place of the
// machine's (and back with {}).
void replaceReaderForTests(Reader reader);
} // namespace Registry

// Reads one registry value into `value`. True when it was read; false, with
// `value` emptied, when the key or the value is missing. A double word comes
// as its decimal number; a value of another kind leaves `value` as it was.
bool readRegistryText(RegistryRoot root, const QString& keyPath, const QString& valueName, QString& value);
