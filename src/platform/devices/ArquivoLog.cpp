// Device drivers' log files.
#include "platform/devices/ArquivoLog.h"

#include "platform/base/Log.h"

#include <QFileInfo>

namespace devices {

void gravaLog(const QString &arquivo, const QString &linha)
{
    if (arquivo.trimmed().isEmpty())
        return;
    const QFileInfo info(arquivo);
    // The file name is a fixed text inside the log's date pattern.
    QString nome = info.fileName();
    nome.replace(u'\'', QStringLiteral("''"));
    base::Log(info.absolutePath(), u'\'' + nome + u'\'', QStringLiteral("dd/mm/yyyy hh:nn:ss' - '")).write(linha);
}

} // namespace devices
