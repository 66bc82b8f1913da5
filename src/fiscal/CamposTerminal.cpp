// The terminal row of this computer and its number columns.
#include "fiscal/CamposTerminal.h"

#include "core/CamposDataset.h"
#include "core/Dados.h"
#include "platform/base/Error.h"

namespace fiscal {

// Reopens the shared terminal query for this computer's name and reads whole numbers from text
// columns, where the two readers differ only on bad text: with padrao 5, "12a" raises in the
// strict one and gives 5 in the other.
db::Query &posicionaTerminal(core::TDados &dados)
{
    db::Query &terminal = dados.qryTerminal;
    // Closed first so that open runs the select again with the name bound below.
    terminal.close();
    terminal.paramByName(QStringLiteral("nome")).setAsString(dados.nometerminal);
    terminal.open();
    return terminal;
}

int inteiroDaColuna(db::Dataset &ds, const char *coluna, int padrao)
{
    const QString texto = core::campo(ds, coluna).asString().trimmed();
    if (texto.isEmpty())
        return padrao;
    bool ok = false;
    const int valor = texto.toInt(&ok);
    if (!ok)
        throw base::Error(QStringLiteral("\"%1\" não é um valor inteiro válido (%2).").arg(texto, QLatin1String(coluna)));
    return valor;
}

int inteiroOuPadrao(db::Dataset &ds, const char *coluna, int padrao)
{
    bool ok = false;
    const int valor = core::campo(ds, coluna).asString().trimmed().toInt(&ok);
    // Empty text also fails toInt, so it needs no separate test here.
    return ok ? valor : padrao;
}

} // namespace fiscal
