/*
 * Keeps a profile file as a list of lines, each tagged as a section header, a key entry or other,
 * so comments and unknown lines are written back untouched. parse fills the list from bytes, and
 * load does so from a file. The lookups scan from the first matching section, setValue and remove
 * edit the list in place, and toBytes and save write it back in the encoding and BOM state the
 * parse recorded.
 */
#include "data/ini_file.h"

#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QStringDecoder>
#include <QStringEncoder>

#include <cerrno>
#include <unistd.h>

namespace arv {

namespace {
bool sameName(const QString& a, const QString& b)
{
    // For example, " Main " matches "main".
    return QString::compare(a.trimmed(), b.trimmed(), Qt::CaseInsensitive) == 0;
}
}  // namespace

bool IniFile::load(const QString& path, QString* error)
{
    m_lines.clear();
    QFile f(path);
    // The list is left empty, while the encoding and BOM flag keep their previous values.
    if (!f.exists()) return true;
    if (!f.open(QIODevice::ReadOnly)) {
        if (error) {
            if (QFileInfo(path).isDir()) *error = QStringLiteral("“%1”是一个文件夹").arg(path);
            else if (f.error() == QFileDevice::PermissionsError ||
                     (::access(QFile::encodeName(path).constData(), R_OK) != 0 && errno == EACCES))
                *error = QStringLiteral("没有读取“%1”的权限").arg(path);
            else *error = QStringLiteral("无法读取“%1”：%2").arg(path, f.errorString());
        }
        return false;
    }
    const QByteArray bytes = f.readAll();
    // A read error after opening is reported rather than parsing a partial file.
    if (f.error() != QFileDevice::NoError) {
        if (error) *error = QStringLiteral("无法读取“%1”：%2").arg(path, f.errorString());
        return false;
    }
    parse(bytes);
    return true;
}

void IniFile::parse(const QByteArray& raw)
{
    m_lines.clear();
    QByteArray bytes = raw;
    // The BOM is remembered so that toBytes can put it back.
    m_bom = bytes.startsWith("\xEF\xBB\xBF");
    if (m_bom) bytes.remove(0, 3);
    QString text;
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    text = utf8.decode(bytes);
    // Any invalid UTF-8 sequence sends the whole file to the GB18030 decoder.
    if (utf8.hasError()) {
        // Not UTF-8: a file written on Chinese Windows, in its ANSI code page.
        QStringDecoder gb("GB18030");
        text = gb.decode(bytes);
        m_encoding = Encoding::Gb18030;
    } else {
        m_encoding = Encoding::Utf8;
    }
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    QStringList lines = text.split(QLatin1Char('\n'));
    // A final line break leaves an empty last piece; dropping it keeps a rewrite from adding a
    // blank line.
    if (!lines.isEmpty() && lines.last().isEmpty()) lines.removeLast();
    for (const QString& l : lines) {
        Line line;
        line.text = l;
        const QString t = l.trimmed();
        if (t.startsWith(QLatin1Char('[')) && t.endsWith(QLatin1Char(']'))) {
            line.kind = Line::Section;
            line.name = t.mid(1, t.size() - 2).trimmed();
        } else if (!t.startsWith(QLatin1Char(';')) && t.contains(QLatin1Char('='))) {
            const int eq = int(t.indexOf(QLatin1Char('=')));
            line.kind = Line::Entry;
            line.name = t.left(eq).trimmed();
            line.value = t.mid(eq + 1).trimmed();
        }
        m_lines << line;
    }
}

QByteArray IniFile::toBytes() const
{
    QString text;
    for (const Line& l : m_lines) {
        // Entries are rebuilt from name and value, so the spacing around '=' is not kept. Every
        // line ends in CRLF.
        text += l.kind == Line::Entry ? l.name + QLatin1Char('=') + l.value : l.text;
        text += QStringLiteral("\r\n");
    }
    // GB18030 output is written without a BOM.
    if (m_encoding == Encoding::Gb18030) {
        QStringEncoder gb("GB18030");
        return gb.encode(text);
    }
    QByteArray out = text.toUtf8();
    if (m_bom) out.prepend("\xEF\xBB\xBF");
    return out;
}

bool IniFile::save(const QString& path, QString* error) const
{
    // QSaveFile writes to a temporary file and replaces the target only on commit, so a failed
    // write leaves the old file as it was.
    QSaveFile f(path);
    if (!f.open(QIODevice::WriteOnly)) {
        if (error) *error = f.errorString();
        return false;
    }
    const QByteArray bytes = toBytes();
    if (f.write(bytes) != bytes.size() || !f.commit()) {
        if (error) *error = f.errorString();
        return false;
    }
    return true;
}

int IniFile::findSection(const QString& section) const
{
    for (int i = 0; i < m_lines.size(); ++i)
        if (m_lines[i].kind == Line::Section && sameName(m_lines[i].name, section)) return i;
    return -1;
}

int IniFile::findEntry(const QString& section, const QString& key) const
{
    const int s = findSection(section);
    if (s < 0) return -1;
    // The scan stops at the next section header, so a key is looked up only within the first
    // section of that name.
    for (int i = s + 1; i < m_lines.size() && m_lines[i].kind != Line::Section; ++i)
        if (m_lines[i].kind == Line::Entry && sameName(m_lines[i].name, key)) return i;
    return -1;
}

QString IniFile::value(const QString& section, const QString& key, const QString& fallback) const
{
    const int i = findEntry(section, key);
    return i < 0 ? fallback : m_lines[i].value;
}

bool IniFile::contains(const QString& section, const QString& key) const
{
    return findEntry(section, key) >= 0;
}

void IniFile::setValue(const QString& section, const QString& key, const QString& value)
{
    const int e = findEntry(section, key);
    if (e >= 0) {
        m_lines[e].value = value;
        return;
    }
    Line entry;
    entry.kind = Line::Entry;
    entry.name = key;
    entry.value = value;
    int s = findSection(section);
    if (s < 0) {
        Line head;
        head.kind = Line::Section;
        head.name = section;
        head.text = QLatin1Char('[') + section + QLatin1Char(']');
        m_lines << head << entry;
        return;
    }
    // After the section's last entry, before blank lines that separate it from the next.
    int at = s + 1;
    for (int i = s + 1; i < m_lines.size() && m_lines[i].kind != Line::Section; ++i)
        if (m_lines[i].kind == Line::Entry || !m_lines[i].text.trimmed().isEmpty()) at = i + 1;
    m_lines.insert(at, entry);
}

void IniFile::remove(const QString& section, const QString& key)
{
    // Each pass removes the first match and looks again, so duplicate keys in that section all go.
    for (int e = findEntry(section, key); e >= 0; e = findEntry(section, key)) m_lines.removeAt(e);
}

}  // namespace arv
