// The CF-e cancellation writer.
#include "documents/model/CFeCancW.h"

#include "documents/model/CFeCampos.h"
#include "documents/dfe/TrechosXml.h"
#include "documents/model/CFeTexto.h"
#include "documents/dfe/FuncoesFiscais.h"
#include "documents/model/UtilNFe.h"

using namespace dfe;

namespace docfiscal {

using namespace Qt::StringLiterals;

// Writes the CFeCanc tree from top to bottom into Gerador, in the full or the application form.
// GerarXml stores the choice before it calls the group methods, which consult it through
// completo(). The application form keeps the cancelled key and the software house's
// identification, while the issuer and total groups are written without content. Alerts do not
// stop the writing; they only decide the result.
TCFeCancW::TCFeCancW(TCFeCanc &cfeCanc) : CFeCanc(cfeCanc)
{
    Gerador.FIgnorarTagNivel = u"|?xml version|CFe xmlns|infCFe versao|obsCont|obsFisco|"_s;
}

QString TCFeCancW::ObterNomeArquivo() const
{
    return ChaveAcessoSemFormatacao(CFeCanc.infCFe.ID) + u"-can-cfe.xml"_s;
}

bool TCFeCancW::GerarXml(bool apenasTagsAplicacao)
{
    ApenasTagsAplicacao = apenasTagsAplicacao;
    IniciarComDeclaracaoUTF8(Gerador);

    Gerador.wGrupo(u"CFeCanc"_s);
    gerarInfCFe();
    gerarIde();
    gerarEmit();
    gerarDest();
    gerarTotal();
    gerarInfAdic();
    // Closes the group that gerarInfCFe left open, so the groups between are its children and the
    // signature its sibling.
    Gerador.wGrupo(u"/infCFe"_s);
    GerarAssinaturaCFe(Gerador, CFeCanc.signature, Opcoes.GerarTagAssinatura, CFeCanc.infCFe.ID);
    Gerador.wGrupo(u"/CFeCanc"_s);
    return Gerador.ListaDeAlertas.isEmpty();
}

void TCFeCancW::gerarInfCFe()
{
    const cfecanc::TInfCFe &inf = CFeCanc.infCFe;
    QString atributos;
    if (completo()) {
        const QString chave = ChaveAcessoSemFormatacao(inf.ID);
        // Two fixed decimals: 0.1 is written as "0.10".
        atributos += u" versao=\""_s + QString::number(inf.versao, 'f', 2) + u'"';
        // An empty key gives an empty Id, not a lone prefix.
        atributos += u" Id=\""_s + (chave.isEmpty() ? QString() : u"CFe"_s + chave) + u'"';
    }
    atributos += u" chCanc=\""_s + EscaparAtributoXML(inf.chCanc.trimmed()) + u'"';
    Gerador.wGrupo(u"infCFe"_s + atributos);
    // These fields must precede ide, because the reader looks for them only in the text before it.
    if (completo())
        wCampos(Gerador, CamposCFeCancInfCFe(), inf, inf.versao);
}

void TCFeCancW::gerarIde()
{
    const cfecanc::Tide &ide = CFeCanc.ide;
    const double versao = CFeCanc.infCFe.versao;
    Gerador.wGrupo(u"ide"_s, u"B01"_s);
    if (completo())
        wCampos(Gerador, CamposCFeCancIde(), ide, versao);
    Gerador.wCampoCNPJCPF(u"B10"_s, u"B10"_s, ide.CNPJ, true, true);
    wCampos(Gerador, CamposCFeCancIdeAC(completo()), ide, versao);
    Gerador.wGrupo(u"/ide"_s);
}

void TCFeCancW::gerarEmit()
{
    const cfecanc::TEmit &e = CFeCanc.Emit;
    const double versao = CFeCanc.infCFe.versao;
    Gerador.wGrupo(u"emit"_s, u"C01"_s);
    if (completo()) {
        Gerador.wCampoCNPJCPF(u"C02"_s, u"C02"_s, e.CNPJ, true, true);
        wCampos(Gerador, CamposCFeCancEmitNome(), e, versao);
        // The number is adjusted in a copy, so writing does not alter the model.
        cfecanc::TenderEmit escrito = e.EnderEmit;
        escrito.nro = CompletarZerosEsquerda3(Opcoes.AjustarTagNro, escrito.nro.trimmed());
        Gerador.wGrupo(u"enderEmit"_s, u"C05"_s);
        wCampos(Gerador, CamposCFeCancEnderEmit(), escrito, versao);
        Gerador.wGrupo(u"/enderEmit"_s);
        wCampos(Gerador, CamposCFeCancEmitFiscal(), e, versao);
    }
    Gerador.wGrupo(u"/emit"_s);
}

void TCFeCancW::gerarDest()
{
    Gerador.wGrupo(u"dest"_s, u"E01"_s);
    // Layout 0.06 carries the buyer's document in both forms, 0.07 only in the full one.
    // PreencherDaVenda leaves the version at 0, so a request written without setting it includes
    // the document.
    if (CFeCanc.infCFe.versao < 0.07 || completo())
        Gerador.wCampoCNPJCPF(u"E02"_s, u"E03"_s, CFeCanc.Dest.CNPJCPF, false, true);
    Gerador.wGrupo(u"/dest"_s);
}

void TCFeCancW::gerarTotal()
{
    Gerador.wGrupo(u"total"_s, u"W01"_s);
    if (completo())
        Gerador.wCampo(tcDe2, u"W11"_s, u"vCFe"_s, 1, 15, 1, CFeCanc.Total.vCFe, u"Valor Total do CF-e"_s);
    Gerador.wGrupo(u"/total"_s);
}

void TCFeCancW::gerarInfAdic()
{
    const cfe::TobsFiscoCollection &lista = CFeCanc.InfAdic.obsFisco;
    // With no notes the group is left out; with notes, the application form writes it without
    // them.
    if (lista.Count() == 0)
        return;
    Gerador.wGrupo(u"infAdic"_s, u"Z01"_s);
    // The group's level ID follows the layout version; its field alerts keep Z04.
    if (completo())
        GerarObsFiscoCFe(Gerador, lista, u"Z03"_s, u"Z04"_s, CFeCanc.infCFe.versao >= 0.08 ? u"ZA02"_s : u"Z04"_s,
                         u"Z05"_s);
    Gerador.wGrupo(u"/infAdic"_s);
}

} // namespace docfiscal
