#include "data/dberror.h"

#include <QDebug>

bool skipOnDbError(const std::function<void()>& step)
{
    try {
        step();
        return true;
    } catch (const DbError& e) {
        qWarning().noquote()
            << QStringLiteral("skipped after database error %1: %2").arg(e.number()).arg(e.description());
        return false;
    }
}
