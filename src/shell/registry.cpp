#include "shell/registry.h"

#ifdef Q_OS_WIN
#include <QSettings>
#endif

namespace
{
Registry::Reader& testReader()
{
    static Registry::Reader reader;
    return reader;
}

#ifdef Q_OS_WIN
QString rootName(RegistryRoot root)
{
    switch (root) {
    case RegistryRoot::LocalMachine:
        return QStringLiteral("HKEY_LOCAL_MACHINE");
    case RegistryRoot::CurrentUser:
        return QStringLiteral("HKEY_CURRENT_USER");
    }
    return {};
}
#endif
} // namespace

void Registry::replaceReaderForTests(Reader reader)
{
    testReader() = std::move(reader);
}

std::optional<QVariant> Registry::read(RegistryRoot root, const QString& keyPath, const QString& valueName)
{
    if (testReader())
        return testReader()(root, keyPath, valueName);
#ifdef Q_OS_WIN
    // Read access is enough, and unlike write access every user has it under
    // the local-machine root.
    QSettings key(rootName(root) + QLatin1Char('\\') + keyPath, QSettings::NativeFormat);
    if (!key.contains(valueName))
        return std::nullopt;
    return key.value(valueName);
#else
    Q_UNUSED(root)
    Q_UNUSED(keyPath)
    Q_UNUSED(valueName)
    return std::nullopt;
#endif
}

bool readRegistryText(RegistryRoot root, const QString& keyPath, const QString& valueName, QString& value)
{
    const std::optional<QVariant> read = Registry::read(root, keyPath, valueName);
    if (!read) {
        value.clear();
        return false;
    }
    switch (read->typeId()) {
    case QMetaType::QString: {
        // Text ends at its first zero character.
        const QString text = read->toString();
        const qsizetype end = text.indexOf(QChar(0));
        value = end < 0 ? text : text.left(end);
        break;
    }
    case QMetaType::Int:
    case QMetaType::UInt:
        // A double word is read as the unsigned number it holds.
        value = QString::number(read->toUInt());
        break;
    default:
        break;
    }
    return true;
}
