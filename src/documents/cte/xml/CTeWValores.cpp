// TCTeW: the value of the service with its components, and the taxes: the ICMS situation groups,
// the destination state's share and the federal taxes.
#include "documents/cte/xml/CTeW.h"

#include "documents/dfe/FuncoesFiscais.h"

using namespace dfe;

namespace cte {

using namespace Qt::StringLiterals;

namespace {

bool positivo(const base::Currency &valor)
{
    return valor > base::Currency();
}

} // namespace

void TCTeW::gerarVPrest()
{
    Gerador.wGrupo(u"vPrest"_s, u"#208"_s);
    campos(CamposVPrest(), CTe.vPrest);
    gerarComp(CTe.vPrest.Comp);
    Gerador.wGrupo(u"/vPrest"_s);
}

void TCTeW::gerarComp(const TCompCollection &componentes)
{
    // A component without a name or a value says nothing: it is left out without a word.
    for (const auto *comp : itens(componentes)) {
        if (!opcional(u"Comp"_s, !TrimFiscal(comp->xNome).isEmpty() && !comp->vComp.isZero()))
            continue;
        Gerador.wGrupo(u"Comp"_s, u"#211"_s);
        campos(CamposComp(), *comp);
        Gerador.wGrupo(u"/Comp"_s);
    }
}

void TCTeW::gerarImp()
{
    const TImp &imp = CTe.imp;
    Gerador.wGrupo(u"imp"_s, u"#214"_s);
    gerarICMS();
    campos(CamposImp(), imp);
    gerarICMSUFFim();
    if (ModeloDF == moCTeOS && v3())
        gerarInfTribFed();
    Gerador.wGrupo(u"/imp"_s);
}

void TCTeW::gerarICMS()
{
    const TICMS &icms = CTe.imp.ICMS;
    const auto grupo = [this](const QString &tag, const QString &id, const auto &tabela, const auto &valores) {
        Gerador.wGrupo(tag, id);
        campos(tabela, valores);
        Gerador.wGrupo(u'/' + tag);
    };
    Gerador.wGrupo(u"ICMS"_s, u"#215"_s);
    switch (icms.SituTrib) {
    case cst00: grupo(u"ICMS00"_s, u"#216"_s, CamposICMS00(), icms.ICMS00); break;
    case cst20: grupo(u"ICMS20"_s, u"#221"_s, CamposICMS20(), icms.ICMS20); break;
    case cst40:
    case cst41:
    case cst51: grupo(u"ICMS45"_s, u"#227"_s, CamposICMS45(), icms.ICMS45); break;
    case cst60: grupo(u"ICMS60"_s, u"#229"_s, CamposICMS60(), icms.ICMS60); break;
    case cst90: grupo(u"ICMS90"_s, u"#235"_s, CamposICMS90(), icms.ICMS90); break;
    case cstICMSOutraUF: grupo(u"ICMSOutraUF"_s, u"#242"_s, CamposICMSOutraUF(), icms.ICMSOutraUF); break;
    case cstICMSSN: grupo(u"ICMSSN"_s, u"#248"_s, CamposICMSSN(), icms.ICMSSN); break;
    default: break; // no group of the layout: ICMS stays empty
    }
    Gerador.wGrupo(u"/ICMS"_s);
}

void TCTeW::gerarICMSUFFim()
{
    const TICMSUFFim &uf = CTe.imp.ICMSUFFim;
    const TIde &ide = CTe.ide;
    // The interstate service to a taker outside the ICMS owes the destination's share even when
    // no value was computed; the interstate rate alone does not make the group.
    const bool valores = !uf.vBCUFFim.isZero() || !uf.pFCPUFFim.isZero() || !uf.pICMSUFFim.isZero() ||
                         !uf.vFCPUFFim.isZero() || !uf.vICMSUFFim.isZero() || !uf.vICMSUFIni.isZero();
    const bool naoContribuinte = ide.UFIni != ide.UFFim && ide.indIEToma == inNaoContribuinte;
    if (!opcional(u"ICMSUFFim"_s, valores || naoContribuinte))
        return;
    Gerador.wGrupo(u"ICMSUFFim"_s, u"#248a"_s);
    campos(CamposICMSUFFim(), uf);
    Gerador.wGrupo(u"/ICMSUFFim"_s);
}

void TCTeW::gerarInfTribFed()
{
    const TinfTribFed &trib = CTe.imp.infTribFed;
    // A passenger service owes INSS unless its taker is a person in Brazil.
    const bool pessoaNoBrasil =
        SomenteNumeros(TrimFiscal(CTe.toma.CNPJCPF)).size() != 14 && CTe.toma.enderToma.cPais == 1058;
    const bool inss =
        !pessoaNoBrasil && (CTe.ide.tpServ == tsTranspPessoas || CTe.ide.tpServ == tsExcessoBagagem);
    if (!opcional(u"infTribFed"_s, positivo(trib.vPIS) || positivo(trib.vCOFINS) || positivo(trib.vIR) ||
                                       positivo(trib.vINSS) || inss || positivo(trib.vCSLL)))
        return;
    using U = TUsoCampo<TinfTribFed>;
    Gerador.wGrupo(u"infTribFed"_s, u"#125"_s);
    campos(SelecaoCampos(CamposInfTribFed(),
                         {U{u"vPIS"}, U{u"vCOFINS"}, U{u"vIR"}, U{.tag = u"vINSS", .ocorrencias = inss ? 1 : 0},
                          U{u"vCSLL"}}),
           trib);
    Gerador.wGrupo(u"/infTribFed"_s);
}

} // namespace cte
