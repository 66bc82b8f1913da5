// The small service messages: fixed element order, no blanks between elements.
#include "documents/nfe/MensagensServico.h"

#include "documents/dfe/FuncoesFiscais.h"

namespace nfe {

using namespace Qt::StringLiterals;

namespace {

// Builds the protocol query's XML by joining text, and names its file after the bare access key.
const QString kNamespaceNFe = u"xmlns=\"http://www.portalfiscal.inf.br/nfe\""_s;

// Whatever is not taProducao becomes 2, so a message left at its default goes out as homologation.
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

// Formatting in chNFe is stripped here for the name, while GerarXML writes chNFe as it stands.
QString TConsSitNFe::ObterNomeArquivo() const
{
    return dfe::ChaveAcessoSemFormatacao(chNFe) + u"-ped-sit.xml"_s;
}

} // namespace nfe
