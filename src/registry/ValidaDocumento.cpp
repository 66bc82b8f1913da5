// CPF, CNPJ and state registration through the check-digit rules of fiscalutil.
#include "registry/ValidaDocumento.h"

#include "platform/fiscalutil/Documento.h"
#include "platform/fiscalutil/InscricaoEstadual.h"

namespace registry {

// Strips the punctuation from a document number, rejects it when nothing is left, and passes the
// rest to the fiscalutil check for its kind. An empty result means valid; otherwise the text is
// the message to show, quoting the value as typed.
QString validaDocumento(Documento tipo, const QString &valor, const QString &uf)
{
    const QString nome = tipo == Documento::CPF ? QStringLiteral("CPF")
                         : tipo == Documento::CNPJ ? QStringLiteral("CNPJ")
                                                   : QStringLiteral("Inscrição Estadual");
    QString limpo = valor.trimmed();
    limpo.remove(QLatin1Char('.')).remove(QLatin1Char('/')).remove(QLatin1Char('-'));
    // Trimmed again because removing punctuation can expose blanks: "- -" becomes a single space.
    if (limpo.trimmed().isEmpty())
        return nome + QStringLiteral(" não pode ser vazio.");
    bool ok = false;
    switch (tipo) {
    case Documento::CPF:
        // The length is tested first, so cpfValido only receives 11 characters.
        ok = limpo.size() == 11 && fiscalutil::cpfValido(limpo);
        break;
    case Documento::CNPJ:
        ok = limpo.size() == 14 && fiscalutil::cnpjValido(limpo);
        break;
    case Documento::IE:
        ok = fiscalutil::ieValida(limpo, uf);
        break;
    }
    if (ok)
        return {};
    return nome + (tipo == Documento::IE ? QStringLiteral(" inválida: ") : QStringLiteral(" inválido: ")) + valor.trimmed();
}

} // namespace registry
