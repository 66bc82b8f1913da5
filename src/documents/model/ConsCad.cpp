#include "documents/model/ConsCad.h"

namespace docfiscal {

using namespace Qt::StringLiterals;

QString TConsCad::GerarXML() const
{
    // The document typed by the user goes into the text escaped, so that it can never add
    // elements of its own to the request.
    const auto texto = [](const QString &valor) { return valor.toHtmlEscaped(); };
    QString documento;
    if (!IE.isEmpty())
        documento = u"<IE>"_s + texto(IE) + u"</IE>"_s;
    else if (!CNPJ.isEmpty())
        documento = u"<CNPJ>"_s + texto(CNPJ) + u"</CNPJ>"_s;
    else
        documento = u"<CPF>"_s + texto(CPF) + u"</CPF>"_s;
    return u"<ConsCad xmlns=\"http://www.portalfiscal.inf.br/nfe\" versao=\""_s + texto(Versao) + u"\">"_s +
           u"<infCons>"_s + u"<xServ>CONS-CAD</xServ>"_s + u"<UF>"_s + texto(UF) + u"</UF>"_s + documento +
           u"</infCons>"_s + u"</ConsCad>"_s;
}

} // namespace docfiscal
