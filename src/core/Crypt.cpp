// The data module's face of the reversible scrambler (platform/security/Embaralhador.h).
#include "core/Dados.h"

#include "platform/security/Embaralhador.h"

namespace core {

QString TDados::Crypt(const QString &Action, const QString &Src)
{
    if (Src.isEmpty())
        return {};
    if (Action == QLatin1String("C"))
        return security::embaralha(Src);
    if (Action == QLatin1String("D"))
        return security::desembaralha(Src);
    return {};
}

bool TDados::EhTextoCrypt(const QString &texto)
{
    return security::ehTextoEmbaralhado(texto);
}

} // namespace core
