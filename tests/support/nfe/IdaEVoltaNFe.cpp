// Reading and writing back a published NF-e, over the round trip shared by every document kind.
#include "support/nfe/IdaEVoltaNFe.h"

#include "documents/dfe/FusoHorario.h"
#include "documents/model/NFeR.h"
#include "documents/model/NFeW.h"

using namespace dfe;

using namespace docfiscal;
using namespace Qt::StringLiterals;

namespace idavolta {

// Binds the shared sample and comparison code to the NF-e, and sends a text through TNFeR into a
// TNFe and out again through TNFeW. The sample description and the two schema validators are built
// on first use and then shared by all callers.
const Amostras &amostrasNFe()
{
    static const Amostras nfe{"FISCAL_SAMPLES_DIR", u"nfe"_s, {u"NFe"_s, u"nfeProc"_s}};
    return nfe;
}

QString pastaAmostras() { return amostrasNFe().pasta(); }
bool ehNFe(const QString &xml) { return amostrasNFe().ehDoTipo(xml); }
QStringList amostras() { return amostrasNFe().lista(); }
QString lerAmostra(const QString &nome) { return amostrasNFe().ler(nome); }

Escrita reescrever(const QString &fonte)
{
    // A copy, not a reference: TimeZoneConfNFe() gives the shared setting itself, which is changed
    // for both the reading and the writing and put back afterwards, so later tests find it as it
    // was.
    const TTimeZoneConf anterior = TimeZoneConfNFe();
    TimeZoneConfNFe().ModoDeteccao = tzPCN; // the documents carry their state's offset
    TNFe nfe;
    TNFeR leitor(nfe);
    leitor.Leitor.Arquivo = fonte;
    leitor.LerXml();
    TNFeW escritor(nfe);
    escritor.Gerador.Opcoes.RetirarAcentos = false;
    escritor.Gerador.Opcoes.RetirarEspacos = false;
    escritor.GerarXml();
    TimeZoneConfNFe() = anterior;
    // The alerts go back with the text, so a test can check both.
    return {escritor.Gerador.ArquivoFormatoXML, escritor.Gerador.ListaDeAlertas};
}

const esquemas::Validador &esquemaProc()
{
    static const esquemas::Validador validador(esquemas::pastaEsquemas() + u"/nfe-pl010/procNFe_v4.00.xsd"_s);
    return validador;
}

const esquemas::Validador &esquemaNFe()
{
    static const esquemas::Validador validador(esquemas::pastaEsquemas() + u"/nfe-pl010/nfe_v4.00.xsd"_s);
    return validador;
}

QStringList elementos(const QString &xml) { return elementos(xml, u"http://www.portalfiscal.inf.br/nfe"_s); }

} // namespace idavolta
