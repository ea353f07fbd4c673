#pragma once
#include <QByteArray>
#include <QList>
#include <QString>

namespace arv {

// A Windows-style profile file. Section and key names compare case-insensitively
// and trimmed, first match wins; values are kept verbatim (a backslash is just
// a character). Reads UTF-8 (with or without BOM) or GB18030, writes back in
// the encoding it read. Comments and unknown lines survive a write.
class IniFile {
public:
    enum class Encoding { Utf8, Gb18030 };

    // A missing file reads as empty and returns true; an unreadable one returns false.
    bool load(const QString& path, QString* error = nullptr);
    void parse(const QByteArray& bytes);
    QByteArray toBytes() const;
    // Atomic save; false with a reason when the file could not be written.
    bool save(const QString& path, QString* error = nullptr) const;

    QString value(const QString& section, const QString& key, const QString& fallback = {}) const;
    bool contains(const QString& section, const QString& key) const;
    void setValue(const QString& section, const QString& key, const QString& value);
    void remove(const QString& section, const QString& key);

    Encoding encoding() const { return m_encoding; }
    void setEncoding(Encoding e) { m_encoding = e; }

private:
    struct Line {
        enum Kind { Section, Entry, Other } kind = Other;
        QString text;  // the line as read (for Other and Section)
        QString name;  // section name or key
        QString value;
    };
    int findSection(const QString& section) const;
    int findEntry(const QString& section, const QString& key) const;

    QList<Line> m_lines;
    Encoding m_encoding = Encoding::Utf8;
    bool m_bom = false;
};

}  // namespace arv
