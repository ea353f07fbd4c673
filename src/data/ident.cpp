/*
 * Quotes SQL identifiers and checks account-set names, both whether a name may be given to a new
 * set and whether an existing database counts as one.
 */
#include "data/ident.h"

namespace arv {

QString quoteIdentifier(const QString& name)
{
    QString inner = name;
    inner.replace(QLatin1Char('"'), QStringLiteral("\"\""));
    return QLatin1Char('"') + inner + QLatin1Char('"');
}

QString accountSetNameProblem(const QString& name)
{
    if (name.isEmpty()) return QStringLiteral("帐套名称不能为空！");
    if (name.toUtf8().size() > 63) return QStringLiteral("帐套名称太长（最多 63 字节）！");
    // The loop walks UTF-16 units, so a character outside the Basic Multilingual Plane is refused
    // through its surrogate halves.
    for (const QChar ch : name) {
        const bool ok = ch.isLetterOrNumber() || ch == QLatin1Char('_') || ch == QLatin1Char('-');
        if (!ok || ch.isSurrogate())
            return QStringLiteral("帐套名称只能包含文字、数字、下划线和减号！");
    }
    return {};
}

bool isAccountSetName(const QString& name)
{
    const QString prefix = QStringLiteral("种植业");
    const int at = int(name.indexOf(prefix));
    if (at >= 0) {
        // Another occurrence further on may still be followed by a character.
        for (int i = at; i >= 0; i = int(name.indexOf(prefix, i + 1)))
            if (i + prefix.size() < name.size()) return true;
    }
    return name.contains(QLatin1String("tilwen"), Qt::CaseInsensitive);
}

}  // namespace arv
