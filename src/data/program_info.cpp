/*
 * Produces the shared --help and --version output and scans the command line for them before the
 * program parses it. answerInfoOptions walks argv and, when it sees help or version, prints it and
 * returns exit code 0. It reports an unknown long option or a missing option value with
 * kUsageExitCode. Otherwise it returns nullopt so the program carries on.
 */
#include "data/program_info.h"

#include <QFile>
#include <QTextStream>
#include <cstdio>

#include "data/error_log.h"
#include "data/version.h"

namespace arv {

namespace {

// Qt's own options, which a window program accepts with one dash or two.
bool isQtOption(const QString& name)
{
    static const QStringList kQt{
        QStringLiteral("platform"),     QStringLiteral("platformpluginpath"), QStringLiteral("platformtheme"),
        QStringLiteral("plugin"),       QStringLiteral("qwindowgeometry"),    QStringLiteral("qwindowicon"),
        QStringLiteral("qwindowtitle"), QStringLiteral("reverse"),            QStringLiteral("session"),
        QStringLiteral("style"),        QStringLiteral("stylesheet"),         QStringLiteral("widgetcount"),
        QStringLiteral("display"),      QStringLiteral("geometry"),           QStringLiteral("title"),
        QStringLiteral("name"),         QStringLiteral("nograb"),             QStringLiteral("dograb")};
    return kQt.contains(name);
}

// Columns in a terminal: Chinese characters take two.
qsizetype displayWidth(const QString& text)
{
    qsizetype width = 0;
    // Code points from U+2E80 upward count as two columns.
    for (const QChar c : text) width += c.unicode() >= 0x2E80 ? 2 : 1;
    return width;
}

void print(FILE* stream, const QString& text)
{
    const QByteArray bytes = text.toUtf8();
    // The bytes are written raw as UTF-8 and flushed, so the output appears even if the program
    // exits at once.
    std::fwrite(bytes.constData(), 1, static_cast<size_t>(bytes.size()), stream);
    std::fflush(stream);
}

}  // namespace

QString versionLine(const QString& program)
{
    return program + QLatin1Char(' ') + QString::fromLatin1(programVersion());
}

QString helpText(const ProgramHelp& help)
{
    QString text = QStringLiteral("用法：") + help.program + QLatin1Char(' ') + help.usage + QStringLiteral("\n\n") +
                   help.about + QStringLiteral("\n\n选项：\n");
    QList<ProgramHelp::Option> options = help.options;
    // Help and version are always the last two options listed.
    options << ProgramHelp::Option{QStringLiteral("-h, --help"), QStringLiteral("显示本说明后退出")}
            << ProgramHelp::Option{QStringLiteral("-v, --version"), QStringLiteral("显示版本后退出")};
    qsizetype width = 0;
    // Each option's names are padded to the widest plus two columns, measured in display width so
    // Chinese text lines up: with a widest of 12 and names of width 8, six spaces follow.
    for (const auto& o : options) width = std::max(width, displayWidth(o.names));
    for (const auto& o : options)
        text += QStringLiteral("  ") + o.names + QString(width + 2 - displayWidth(o.names), QLatin1Char(' ')) + o.meaning +
                QLatin1Char('\n');
    if (help.qtOptions) text += QStringLiteral("  Qt 的标准选项（例如 -platform、-style）照常可用。\n");
    text += QStringLiteral("\n错误日志：%1\n  记录失败的操作：时间、操作、错误信息和出错的 SQL 语句（不含语句中的数据）。\n"
                           "  位置：$XDG_STATE_HOME/arvimo/errors.log，未设置 XDG_STATE_HOME 时为 ~/.local/state/arvimo/errors.log。\n")
                .arg(errorLogPath());
    text += QStringLiteral("\n退出状态：\n") + help.exitCodes;
    // The text always ends with a newline, even when exitCodes lacks one.
    if (!text.endsWith(QLatin1Char('\n'))) text += QLatin1Char('\n');
    return text;
}

std::optional<int> answerInfoOptions(int argc, char* argv[], const ProgramHelp& help)
{
    bool skipValue = false;
    QString valueOf;  // the option whose value comes next
    for (int i = 1; i < argc; ++i) {
        const QString arg = QFile::decodeName(argv[i]);
        // The value of the preceding option is skipped even if it looks like an option, such as
        // --help.
        if (skipValue) {
            skipValue = false;
            continue;
        }
        // After the command, every argument is the command's own.
        if (help.checksOwnOptions && !arg.startsWith(QLatin1Char('-'))) break;
        if (arg == QLatin1String("--help") || arg == QLatin1String("-h")) {
            print(stdout, helpText(help));
            return 0;
        }
        if (arg == QLatin1String("--version") || arg == QLatin1String("-v")) {
            print(stdout, versionLine(help.program) + QLatin1Char('\n'));
            return 0;
        }
        // Single-dash arguments other than -h and -v, and a bare "--", are left to the program.
        if (!arg.startsWith(QLatin1String("--")) || arg == QLatin1String("--")) continue;
        // The part before '=' names the option: "--port=5432" gives "--port".
        const QString name = arg.section(QLatin1Char('='), 0, 0);
        bool known = false;
        for (const auto& o : help.options) {
            if (o.names.section(QLatin1Char(' '), 0, 0) != name) continue;
            known = true;
            // The value is expected in the next argument only when none was attached with '='.
            skipValue = o.takesValue && !arg.contains(QLatin1Char('='));
            valueOf = name;
        }
        if (!known && help.qtOptions && isQtOption(name.mid(2))) known = true;
        // Programs that check their own options receive unknown options untouched.
        if (!known && !help.checksOwnOptions) {
            print(stderr, QStringLiteral("%1：未知的选项 %2\n用 %1 --help 查看用法。\n").arg(help.program, arg));
            return kUsageExitCode;
        }
    }
    // An option that needs a value was the last argument.
    if (skipValue) {
        print(stderr, QStringLiteral("%1：选项 %2 缺少值\n用 %1 --help 查看用法。\n").arg(help.program, valueOf));
        return kUsageExitCode;
    }
    return std::nullopt;
}

}  // namespace arv
