// TNFeW: the item's tax group (IPI, II, PIS, COFINS and their ST forms, ISSQN, the destination
// state's ICMS), the returned-tax group and the item observations.
#include "documents/model/NFeW.h"

#include "documents/dfe/FuncoesFiscais.h"
#include "documents/dfe/TrechosXml.h"
#include "documents/model/UtilNFe.h"

using namespace dfe;

namespace docfiscal {

using namespace Qt::StringLiterals;

namespace {


// Compares with != 0, so a negative amount counts as filled here, unlike in the "> 0" tests used
// elsewhere in the tax groups. An empty list gives true.
bool zero(std::initializer_list<Currency> valores)
{
    for (const Currency &v : valores)
        if (v != 0)
            return false;
    return true;
}

} // namespace

// Splits the item into service and goods, since ISSQN and ICMS exclude each other in this group.
// PIS, COFINS and their ST forms follow for both. The order of the calls is the order of the
// elements in the XML, so a call moved here moves its group in the output. The item is not const
// because gerarIPI may fill in its framing code.
void TNFeW::gerarImposto(TDetCollectionItem &item)
{
    const TImposto &imp = item.Imposto;
    Gerador.wGrupo(u"imposto"_s, u"M01"_s);
    Gerador.wCampo(tcDe2, u"M02"_s, u"vTotTrib"_s, 1, 15, 0, imp.vTotTrib);
    // The ISSQN tax situation alone makes the item a service. The service list code does so only
    // above 3.00: with 3.10 a filled cListServ is enough, with exactly 3.00 it is not.
    const bool servico = imp.ISSQN.cSitTrib != ISSQNcSitTribVazio ||
                         (NFe.infNFe.Versao > 3.00 && !imp.ISSQN.cListServ.isEmpty());
    if (servico) {
        // A service carries IPI only from layout 3.00 on, and then ahead of ISSQN; goods get it in
        // every layout.
        if (versaoMinima(ve300))
            gerarIPI(item);
        gerarISSQN(imp.ISSQN);
    } else {
        gerarICMS(item);
        gerarIPI(item);
        // A CFOP starting with 3 asks for the import group even when its amounts are zero: an item
        // with CFOP 3102 and no duty passes this condition, one with 5102 does not.
        if (opcional(u"II"_s, imp.II.vBc > 0 || imp.II.vDespAdu > 0 || imp.II.vII > 0 || imp.II.vIOF > 0 ||
                                  item.Prod.CFOP.startsWith(u'3')))
            gerarII(imp.II);
    }
    gerarPIS(imp.PIS);
    gerarPISST(imp.PISST);
    gerarCOFINS(imp.COFINS);
    gerarCOFINSST(imp.COFINSST);
    // The share percentage alone decides; amounts filled in without pICMSInterPart do not make the
    // condition true.
    if (opcional(u"ICMSUFDest"_s, imp.ICMSUFDest.pICMSInterPart > 0))
        gerarICMSUFDest(imp.ICMSUFDest);
    Gerador.wGrupo(u"/imposto"_s);
}

// Writes the common fields and then exactly one inner group, IPITrib or IPINT, according to the
// CST. The generic framing code is stored in the item itself, so code that reads the note
// afterwards sees 999 where it was empty.
void TNFeW::gerarIPI(TDetCollectionItem &item)
{
    TIPI &ipi = item.Imposto.IPI;
    const bool tributado = ipi.CST == ipi00 || ipi.CST == ipi49 || ipi.CST == ipi50 || ipi.CST == ipi99;
    // Only CST 00 with no framing code and five zero amounts counts as an IPI nobody filled in.
    // CST 50 with the same zeros is still written. The test has to come before cEnq receives its
    // 999, which would make it false.
    const bool vazio =
        tributado && ipi.cEnq.isEmpty() && ipi.CST == ipi00 && zero({ipi.vBC, ipi.qUnid, ipi.vUnid, ipi.pIPI, ipi.vIPI});
    if (!opcional(u"IPI"_s, !m_nfce && !vazio))
        return;
    Gerador.wGrupo(u"IPI"_s, u"O01"_s);
    // A note without a framing code is written and kept with the generic one.
    if (ipi.cEnq.isEmpty())
        ipi.cEnq = u"999"_s;
    campos(CamposIPI(), ipi);
    if (!tributado) {
        Gerador.wGrupo(u"IPINT"_s, u"O08"_s);
        campos(CamposIPINT(), ipi);
        Gerador.wGrupo(u"/IPINT"_s);
    } else {
        // The sums only ask whether either member of a pair is filled. A vBC of 100 with a qUnid
        // of 2 raises the alert, and the group is still written after it.
        if (ipi.vBC + ipi.pIPI > 0 && ipi.vUnid + ipi.qUnid > 0)
            Gerador.wAlerta(u"O07"_s, u"IPITrib"_s, u"IPI Tributável"_s,
                            u"As TAG <vBC> e <pIPI> não podem ser informadas em conjunto com as TAG <qUnid> e <vUnid>"_s);
        Gerador.wGrupo(u"IPITrib"_s, u"O07"_s);
        campos(CamposIPITrib(), ipi);
        Gerador.wGrupo(u"/IPITrib"_s);
    }
    Gerador.wGrupo(u"/IPI"_s);
}

void TNFeW::gerarII(const TII &ii)
{
    Gerador.wGrupo(u"II"_s, u"P01"_s);
    campos(CamposII(), ii);
    Gerador.wGrupo(u"/II"_s);
}

void TNFeW::gerarPIS(const TPIS &pis)
{
    // A document read has the group only when it had it: a group of zeros would be tax data made up.
    const bool mantem = (pis.CST >= pis04 && pis.CST <= pis09) || pis.CST == pis49 || pis.CST == pis99;
    // Model 55 asks for the group whatever the amounts. For another model, CST 01 with zeros fails
    // the condition, while CST 06 with zeros passes because mantem covers it.
    if (!opcional(u"PIS"_s, NFe.Ide.modelo == 55 || !zero({pis.vBC, pis.pPIS, pis.vPIS, pis.qBCProd, pis.vAliqProd}) ||
                                mantem))
        return;
    QString grupo, id;
    TGrupoPisCofins variante;
    // The chain relies on the enumerators being declared in CST order and on the tests running
    // upwards: 02 gives PISAliq, 03 PISQtde, 06 PISNT, and whatever comes after 09, such as 49 or
    // 99, PISOutr. A new CST placed out of order would land in the wrong group.
    if (pis.CST <= pis02) { grupo = u"PISAliq"_s; id = u"Q02"_s; variante = gpcAliq; }
    else if (pis.CST == pis03) { grupo = u"PISQtde"_s; id = u"Q03"_s; variante = gpcQtde; }
    else if (pis.CST <= pis09) { grupo = u"PISNT"_s; id = u"Q04"_s; variante = gpcNT; }
    else { grupo = u"PISOutr"_s; id = u"Q05"_s; variante = gpcOutr; }
    // Only PISOutr is checked for both forms at once, as the other variants are each tied to one
    // form or to none. The alert does not stop the group from being written.
    if (variante == gpcOutr && pis.pPIS + pis.vBC > 0 && pis.vAliqProd + pis.qBCProd > 0)
        Gerador.wAlerta(u"Q05"_s, u"PISOutr"_s, u"Grupo PIS outras operações"_s,
                        u"As TAG <vBC> e <pPIS> não podem ser informadas em conjunto com as TAG <qBCProd> e <vAliqProd>"_s);
    Gerador.wGrupo(u"PIS"_s, u"Q01"_s);
    Gerador.wGrupo(grupo, id);
    campos(CamposPISVariante(variante), pis);
    Gerador.wGrupo(u'/' + grupo);
    Gerador.wGrupo(u"/PIS"_s);
}

// Follows the same steps as gerarPIS but on the COFINS enumeration and field table, so a change to
// the rules of one normally has to be carried over to the other.
void TNFeW::gerarCOFINS(const TCOFINS &c)
{
    const bool mantem = (c.CST >= cof04 && c.CST <= cof09) || c.CST == cof49 || c.CST == cof99;
    if (!opcional(u"COFINS"_s, NFe.Ide.modelo == 55 || !zero({c.vBC, c.pCOFINS, c.vCOFINS, c.qBCProd, c.vAliqProd}) ||
                                   mantem))
        return;
    QString grupo, id;
    TGrupoPisCofins variante;
    // As with PIS, the ranges depend on the declaration order of the enumerators: 01 and 02 go by
    // rate, 03 by quantity, 04 to 09 untaxed, the rest to COFINSOutr.
    if (c.CST <= cof02) { grupo = u"COFINSAliq"_s; id = u"S02"_s; variante = gpcAliq; }
    else if (c.CST == cof03) { grupo = u"COFINSQtde"_s; id = u"S03"_s; variante = gpcQtde; }
    else if (c.CST <= cof09) { grupo = u"COFINSNT"_s; id = u"S04"_s; variante = gpcNT; }
    else { grupo = u"COFINSOutr"_s; id = u"S05"_s; variante = gpcOutr; }
    // The conflict alert names the COFINS group (the PIS text was a copy slip).
    if (variante == gpcOutr && c.pCOFINS + c.vBC > 0 && c.vAliqProd + c.qBCProd > 0)
        Gerador.wAlerta(u"S05"_s, u"COFINSOutr"_s, u"Grupo COFINS outras operações"_s,
                        u"As TAG <vBC> e <pCOFINS> não podem ser informadas em conjunto com as TAG <qBCProd> e <vAliqProd>"_s);
    Gerador.wGrupo(u"COFINS"_s, u"S01"_s);
    Gerador.wGrupo(grupo, id);
    campos(CamposCOFINSVariante(variante), c);
    Gerador.wGrupo(u'/' + grupo);
    Gerador.wGrupo(u"/COFINS"_s);
}

// Both forms filled: one alert and one group in the unit form, so that the XML stays valid.
void TNFeW::gerarPISST(const TPISST &p)
{
    if (!opcional(u"PISST"_s, p.vBc > 0 || p.pPis > 0 || p.qBCProd > 0 || p.vAliqProd > 0 || p.vPIS > 0))
        return;
    const bool aliquota = p.pPis + p.vBc > 0;
    const bool unidade = p.vAliqProd + p.qBCProd > 0;
    if (aliquota && unidade)
        Gerador.wAlerta(u"R01"_s, u"PISST"_s, u"Grupo PIS outras operações"_s,
                        u"As TAG <vBC> e <pPIS> não podem ser informadas em conjunto com as TAG <qBCProd> e <vAliqProd>"_s);
    // A tax value alone does not make a group in a document built here: a vPIS of 5.00 without
    // base, rate or quantity passes the test above and ends here. A document read goes on, to keep
    // what it had.
    if (!aliquota && !unidade && !lido())
        return;
    Gerador.wGrupo(u"PISST"_s, u"R01"_s);
    campos(CamposPISST(), p);
    Gerador.wGrupo(u"/PISST"_s);
}

// Mirrors gerarPISST: one alert when both forms are filled, and no group for a built document in
// which only vCOFINS has a value.
void TNFeW::gerarCOFINSST(const TCOFINSST &c)
{
    if (!opcional(u"COFINSST"_s, c.vBC > 0 || c.pCOFINS > 0 || c.qBCProd > 0 || c.vAliqProd > 0 || c.vCOFINS > 0))
        return;
    const bool aliquota = c.pCOFINS + c.vBC > 0;
    const bool unidade = c.vAliqProd + c.qBCProd > 0;
    if (aliquota && unidade)
        Gerador.wAlerta(u"T01"_s, u"COFINSST"_s, u"Grupo de COFINS Substituição Tributária"_s,
                        u"As TAG <vBC> e <pCOFINS> não podem ser informadas em conjunto com as TAG <qBCProd> e <vAliqProd>"_s);
    if (!aliquota && !unidade && !lido())
        return;
    Gerador.wGrupo(u"COFINSST"_s, u"T01"_s);
    campos(CamposCOFINSST(), c);
    Gerador.wGrupo(u"/COFINSST"_s);
}

void TNFeW::gerarISSQN(const TISSQN &s)
{
    // The municipality code or the service list code is enough, so a service with zero amounts
    // still passes the condition.
    if (!opcional(u"ISSQN"_s, s.vBC > 0 || s.vAliq > 0 || s.vISSQN > 0 || s.cMunFG >= 1 || !s.cListServ.isEmpty()))
        return;
    Gerador.wGrupo(u"ISSQN"_s, u"U01"_s);
    campos(CamposISSQN(), s);
    Gerador.wGrupo(u"/ISSQN"_s);
}

void TNFeW::gerarICMSUFDest(const TICMSUFDest &u)
{
    Gerador.wGrupo(u"ICMSUFDest"_s, u"NA01"_s);
    campos(CamposICMSUFDest(), u);
    Gerador.wGrupo(u"/ICMSUFDest"_s);
}

// Takes its data from the item, not from its Imposto member, and has no test of its own:
// gerarDetItem calls it only after checking pDevol.
void TNFeW::gerarImpostoDevol(const TDetCollectionItem &item)
{
    Gerador.wGrupo(u"impostoDevol"_s, u"U50"_s);
    campos(CamposImpostoDevol(), item);
    // This IPI element shares its tag with the one of gerarIPI but sits under impostoDevol and has
    // its own field table.
    Gerador.wGrupo(u"IPI"_s, u"U60"_s);
    campos(CamposIPIDevol(), item);
    Gerador.wGrupo(u"/IPI"_s);
    Gerador.wGrupo(u"/impostoDevol"_s);
}

void TNFeW::gerarObsItem(const TDetCollectionItem &item)
{
    if (!opcional(u"obsItem"_s, !item.obsCont.xTexto.isEmpty() || !item.obsFisco.xTexto.isEmpty()))
        return;
    Gerador.wGrupo(u"obsItem"_s, u"VA01"_s);
    // Holds a reference to the observation, not a copy, which is sound because the item outlives
    // the loop.
    struct Obs { const TobsItem &obs; bool fisco; const char *tag; const char *idGrupo; const char *idCampo; };
    for (const Obs &o : {Obs{item.obsCont, false, "obsCont", "VA02", "VA03"}, Obs{item.obsFisco, true, "obsFisco", "VA05", "VA06"}}) {
        // The outer group opens when either text is present, so the one without text must be
        // skipped here.
        if (o.obs.xTexto.isEmpty())
            continue;
        const QString tag = QString::fromLatin1(o.tag);
        // The field's name is an attribute of the group.
        Gerador.wGrupo(tag + u" xCampo=\""_s + EscaparAtributoXML(o.obs.xCampo) + u'"', QString::fromLatin1(o.idGrupo));
        alertaXCampo(QString::fromLatin1(o.idCampo), o.obs.xCampo);
        campos(CamposObsItem(o.fisco), o.obs);
        // The closing tag takes the bare name, since the opening one also carried the xCampo
        // attribute.
        Gerador.wGrupo(u'/' + tag);
    }
    Gerador.wGrupo(u"/obsItem"_s);
}

// Measures the trimmed name, so 20 characters pass and 21 raise the alert, with blanks around them
// not counted. It only reports: the attribute has already been written as given.
void TNFeW::alertaXCampo(const QString &id, const QString &xCampo)
{
    const QString t = xCampo.trimmed();
    if (t.size() > 20)
        Gerador.wAlerta(id, u"xCampo"_s, u"Identificação do Campo"_s, u"Tamanho maior que o máximo permitido"_s);
    else if (t.isEmpty())
        Gerador.wAlerta(id, u"xCampo"_s, u"Identificação do Campo"_s, u"Nenhum valor informado"_s);
}

} // namespace docfiscal
