// XDG autostart entries.
#include "platform/os/Autostart.h"

#include "platform/base/Error.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QSaveFile>

namespace os {

namespace {

// Exec= quoting of the desktop-entry format: the path in double quotes, with the quote,
// backtick, dollar and backslash escaped, so a folder with spaces or shell characters starts.
QString quotedExec(const QString &path)
{
    QString q;
    for (QChar c : path) {
        if (c == u'"' || c == u'`' || c == u'$' || c == u'\\')
            q += u'\\';
        q += c;
    }
    // A literal '%' would be read as a field code.
    q.replace(u'%', QStringLiteral("%%"));
    // The value is unescaped as a string before the quoting is read: backslashes double.
    return QString(u'"' + q + u'"').replace(u'\\', QStringLiteral("\\\\"));
}

// Names are one file name: no path separators, no line breaks in the entry.
QString safeName(const QString &name)
{
    QString n = name;
    n.replace(u'/', u'_').replace(u'\n', u' ').replace(u'\r', u' ');
    return n;
}

} // namespace

QString autostartFile(const QString &name)
{
    QString config = qEnvironmentVariable("XDG_CONFIG_HOME");
    if (config.isEmpty() || !QDir::isAbsolutePath(config))
        config = QDir::homePath() + QStringLiteral("/.config");
    return config + QStringLiteral("/autostart/") + safeName(name) + QStringLiteral(".desktop");
}

void setStartWithSystem(const QString &name, bool enable, const QString &executablePath)
{
    const QString file = autostartFile(name);
    if (!enable) {
        QFile::remove(file);
        return;
    }
    const QFileInfo exe(executablePath.isEmpty() ? QCoreApplication::applicationFilePath() : executablePath);
    const QString text = QStringLiteral("[Desktop Entry]\nType=Application\nName=%1\nExec=%2\nPath=%3\n"
                                        "Terminal=false\nX-GNOME-Autostart-enabled=true\n")
                             .arg(safeName(name), quotedExec(exe.absoluteFilePath()), exe.absolutePath());
    QDir().mkpath(QFileInfo(file).absolutePath());
    QSaveFile out(file);
    if (!out.open(QIODevice::WriteOnly) || out.write(text.toUtf8()) < 0 || !out.commit())
        throw base::Error(QStringLiteral("Não foi possível gravar a inicialização automática em %1.").arg(file));
}

bool startsWithSystem(const QString &name) { return QFileInfo::exists(autostartFile(name)); }

void applyStartWithSystem(const QString &name, bool enable, const QString &executablePath)
{
    if (!enable) {
        setStartWithSystem(name, false);
        return;
    }
    if (!startsWithSystem(name))
        setStartWithSystem(name, true, executablePath);
}

} // namespace os
