// The small service messages: fixed element order, no blanks between elements.
#include "documents/nfe/MensagensServico.h"

#include "documents/dfe/FuncoesFiscais.h"

namespace nfe {

using namespace Qt::StringLiterals;

namespace {

const QString kNamespaceNFe = u"xmlns=\"http://www.portalfiscal.inf.br/nfe\""_s;

QString codigoAmbiente(dfe::TpcnTipoAmbiente tpAmb)
{
    return tpAmb == dfe::taProducao ? u"1"_s : u"2"_s;
}

} // namespace

QString TConsSitNFe::GerarXML() const
{
    return u"<consSitNFe "_s + kNamespaceNFe + u" versao=\""_s + Versao + u"\">"_s + u"<tpAmb>"_s +
           codigoAmbiente(tpAmb) + u"</tpAmb>"_s + u"<xServ>CONSULTAR</xServ>"_s + u"<chNFe>"_s + chNFe +
           u"</chNFe>"_s + u"</consSitNFe>"_s;
}

QString TConsSitNFe::ObterNomeArquivo() const
{
    return dfe::ChaveAcessoSemFormatacao(chNFe) + u"-ped-sit.xml"_s;
}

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
    return u"<ConsCad "_s + kNamespaceNFe + u" versao=\""_s + texto(Versao) + u"\">"_s + u"<infCons>"_s +
           u"<xServ>CONS-CAD</xServ>"_s + u"<UF>"_s + texto(UF) + u"</UF>"_s + documento + u"</infCons>"_s +
           u"</ConsCad>"_s;
}

} // namespace nfe
